// The pieces of zuvlab's data output for scripts: a CSV field quoted as
// RFC 4180 asks and read back, a CSV record, a JSON string that stays valid
// UTF-8 whatever the bytes, and the nesting of a JSON document (their
// numbers are the printers', in printer.h).
#ifndef ZUV_LAB_OUTPUT_DATA_FORMAT_H_
#define ZUV_LAB_OUTPUT_DATA_FORMAT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "lab/output/printer.h"
#include "stats/run_figures.h"

namespace zuv::lab {

// The field as it goes into a CSV row: unchanged, or in double quotes with
// inner quotes doubled when it holds a comma, a quote, a CR or an LF.
std::string CsvField(std::string_view text);

// Splits one CSV record (RFC 4180) starting at `pos` in `text`, and moves
// `pos` past its line end. Returns false when the record is cut short (a
// quoted field that does not close, or no line end at all).
bool ReadCsvRecord(std::string_view text, std::size_t& pos,
                   std::vector<std::string>& fields);

// The JSON string literal, quotes included: UTF-8 text as it is (a
// scenario's names are, lab/experiment/scenario_run.h), any other text each
// byte as one Latin-1 character (bytes from 0x80 become two-byte UTF-8);
// '"' and '\' are escaped, and control characters are written as \n, \t
// ... or \u00XX.
std::string JsonString(std::string_view bytes);

// One CSV record, its fields added in order. Field(key, ...) takes the key
// of the field that a JSON object would give it, so that one description
// of a record's fields serves both (CsvRow ignores it).
class CsvRow {
 public:
  // A field as it stands (a key, a name of the program's own).
  CsvRow& Plain(std::string_view text);
  // Bytes from a scenario or the command line, quoted where they must be.
  CsvRow& Text(std::string_view bytes) { return Plain(CsvField(bytes)); }
  CsvRow& Number(double value);
  CsvRow& Count(std::int64_t value) { return Plain(std::to_string(value)); }
  CsvRow& Field(std::string_view /*key*/, double value) { return Number(value); }
  CsvRow& Field(std::string_view /*key*/, bool value) {
    return Plain(value ? "true" : "false");
  }
  // The record with its line end.
  std::string Line() const { return line_ + "\n"; }

 private:
  std::string line_;
  bool first_ = true;
};

// A JSON document written as it goes. An object or an array keeps its
// members on its line, after ", ", until Wrap puts each further member on a
// line of its own at an indent; a non-empty one given a closing indent
// closes on a line of its own there. A value goes after the Key given last
// in an object, or as the next element of an array.
class JsonWriter {
 public:
  static constexpr int kSameLine = -1;

  JsonWriter& Object(int closeIndent = kSameLine) { return Open('{', closeIndent); }
  JsonWriter& Array(int closeIndent = kSameLine) { return Open('[', closeIndent); }
  JsonWriter& Wrap(int indent);
  JsonWriter& End();

  JsonWriter& Key(std::string_view key);
  JsonWriter& Number(double value);
  JsonWriter& Count(std::int64_t value) { return Value(std::to_string(value)); }
  JsonWriter& Text(std::string_view bytes) { return Value(JsonString(bytes)); }
  JsonWriter& Bool(bool value) { return Value(value ? "true" : "false"); }
  JsonWriter& Null() { return Value("null"); }
  // A whole number, or null where there is none.
  JsonWriter& Count(std::optional<std::int64_t> value) {
    return value ? Count(*value) : Null();
  }
  template <typename T>
  JsonWriter& Field(std::string_view key, T value) {
    Key(key);
    if constexpr (std::is_same_v<T, bool>) return Bool(value);
    else return Number(value);
  }
  // An array of whole numbers on one line: "[1, 35295, 63200]".
  template <typename Whole>
  JsonWriter& Counts(const std::vector<Whole>& values) {
    Array();
    for (Whole value : values) Count(static_cast<std::int64_t>(value));
    return End();
  }

  // The document, with a line end.
  std::string Take() { return std::move(out_) + "\n"; }

 private:
  struct Level {
    char close;
    int closeIndent;
    int indent = kSameLine;
    bool empty = true;
  };
  JsonWriter& Open(char bracket, int closeIndent);
  JsonWriter& Value(std::string_view text);
  void NextMember();

  std::string out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

// The labels of a service (code, name, unit) or of a resource (code, name,
// service) as the first fields of a record: JsonLabel opens the object and
// leaves it open for the figures.
JsonWriter& JsonLabel(JsonWriter& json, const stats::ServiceLabel& label);
JsonWriter& JsonLabel(JsonWriter& json, const stats::ResourceLabel& label);
CsvRow& CsvLabel(CsvRow& row, const stats::ServiceLabel& label);
CsvRow& CsvLabel(CsvRow& row, const stats::ResourceLabel& label);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_DATA_FORMAT_H_
