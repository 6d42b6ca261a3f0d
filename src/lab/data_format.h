// The pieces of zuvlab's data output for scripts: a CSV field quoted as
// RFC 4180 asks, a JSON string that stays valid UTF-8 whatever the bytes,
// and numbers written so that they read back as the same double.
#ifndef ZUV_LAB_DATA_FORMAT_H_
#define ZUV_LAB_DATA_FORMAT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The shortest text that reads back as the same double ("3", "0.1",
// "1e+300"); an empty text for NaN and infinities, so that a CSV field is
// empty where there is no value.
std::string DataNumber(double value);

// The same for JSON: NaN and infinities become null.
std::string JsonNumber(double value);

// A JSON array of seeds: "[1, 35295, 63200]".
std::string JsonSeeds(const std::vector<std::uint16_t>& seeds);

}  // namespace zuv::lab

#endif  // ZUV_LAB_DATA_FORMAT_H_
