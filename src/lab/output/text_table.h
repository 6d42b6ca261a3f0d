// The pieces of zuvlab's text reports: tables of columns padded to a width
// (their numbers are the text printer's, in printer.h), and the titles of a
// report's sections, so that every table reads the same.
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

enum class Align { kLeft, kRight };

// A column of a text table: its width, its side, its title. A title may sit
// in a width of its own (titleWidth, when not 0).
struct Column {
  std::size_t width = 0;
  Align align = Align::kRight;
  std::string_view title = {};
  std::size_t titleWidth = 0;
};

// A table of the text reports: each cell padded to its column, its numbers
// rounded by the text printer. A row holds as many cells as were given.
// Cells are always apart: one that fills its column, or follows a cell
// wider than its own, is led by a blank and shifts the rest of its line.
class TextTable {
 public:
  explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

  // The line of the columns' titles, the first one's replaced by `first`
  // when given, without blanks at its end.
  std::string Header(std::string_view first = {}) const;

  class Row {
   public:
    // A text as given (escape scenario bytes first).
    Row& Text(std::string_view text);
    // A number to `decimals` places ("-" for none) and what follows it.
    Row& Number(double value, int decimals = 2, std::string_view after = {});
    Row& Whole(double value) { return Number(value, 0); }
    // A figure of a run as the text printer shows it.
    Row& Figure(double value, stats::FigureKind kind, bool whole);
    // Text after the columns, as it stands.
    Row& Append(std::string_view text) {
      line_ += text;
      return *this;
    }
    // The line, ended; without the blanks at its end when `trim`.
    std::string Line(bool trim = false) const;

   private:
    friend class TextTable;
    explicit Row(const TextTable& table) : table_(table) {}
    const TextTable& table_;
    std::string line_;
    std::size_t next_ = 0;
  };
  Row Start() const { return Row(*this); }

 private:
  std::vector<Column> columns_;
};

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
