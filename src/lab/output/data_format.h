// The pieces of zuvlab's data output for scripts: a CSV field quoted as
// RFC 4180 asks and read back, a JSON string that stays valid UTF-8
// whatever the bytes (the printers' numbers are in printer.h).
#ifndef ZUV_LAB_OUTPUT_DATA_FORMAT_H_
#define ZUV_LAB_OUTPUT_DATA_FORMAT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lab/output/printer.h"

namespace zuv::lab {

// The field as it goes into a CSV row: unchanged, or in double quotes with
// inner quotes doubled when it holds a comma, a quote, a CR or an LF.
std::string CsvField(std::string_view text);

// Splits one CSV record (RFC 4180) starting at `pos` in `text`, and moves
// `pos` past its line end. Returns false when the record is cut short (a
// quoted field that does not close, or no line end at all).
bool ReadCsvRecord(std::string_view text, std::size_t& pos,
                   std::vector<std::string>& fields);

// The JSON string literal, quotes included: each byte is taken as one
// Latin-1 character (bytes from 0x80 become two-byte UTF-8), '"' and '\'
// are escaped, and control characters are written as \n, \t ... or \u00XX.
std::string JsonString(std::string_view bytes);

// A JSON array of seeds: "[1, 35295, 63200]".
std::string JsonSeeds(const std::vector<std::uint16_t>& seeds);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_DATA_FORMAT_H_
