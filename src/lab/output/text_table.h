// The pieces of zuvlab's text reports (their numbers are the text
// printer's, in printer.h): columns padded to a width, and the titles of a report's sections, so that every
// table reads the same.
#ifndef ZUV_LAB_OUTPUT_TEXT_TABLE_H_
#define ZUV_LAB_OUTPUT_TEXT_TABLE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include <cstdint>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/output/printer.h"
#include "stats/run_figures.h"

namespace zuv::lab {

// The width of the first column, the words of a figure.
inline constexpr std::size_t kWordsWidth = 32;

// The text filled with blanks to `width`, on the right (AlignLeft) or on
// the left (AlignRight); a longer text stays whole.
std::string AlignLeft(std::string_view text, std::size_t width);
std::string AlignRight(std::string_view text, std::size_t width);

// The seeds of replications first, first + stride, ... ten to a line, each
// line led by the number of its first replication.
std::string SeedLines(const std::vector<std::uint16_t>& seeds, std::size_t first,
                      std::size_t stride);

// "Beh do casu T s, ukazovatele od casu W s (zahrievanie)\n", or the parts
// given; empty for the scenario's own run.
std::string SpanLine(const RunSpan& span);

// "Sluzba 1 Strihanie (ks)", "Zdroj 10 Jana (sluzba 1)"; the scenario's
// control bytes in them escaped.
std::string ServiceTitle(const stats::ServiceLabel& label);
std::string ResourceTitle(const stats::ResourceLabel& label);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_TEXT_TABLE_H_
