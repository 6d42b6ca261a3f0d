/*
 * Turns text and numbers into CSV fields and JSON, and splits CSV text back into records. The JSON
 * writer appends to one string and keeps a stack of open brackets; a key sets a flag that the next
 * value or bracket clears, so the separator is written before the key and not again before its
 * value. Numbers are formatted by the printer of their format, then join the row or document as
 * plain text.
 */
#include "lab/output/data_format.h"

#include "platform/utf8.h"


namespace zuv::lab {

// Quotes only where a comma, quote or line break requires it, and doubles inner quotes: a"b
// becomes "a""b".
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Reads one record from `pos` and moves `pos` past its line break. Where the text ends before an
// unquoted line break it returns false and leaves `pos` alone, though `fields` may already hold
// part of the record.
bool ReadCsvRecord(std::string_view text, std::size_t& pos,
                   std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  bool quoted = false;
  std::size_t i = pos;
  while (i < text.size()) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          i += 2;
          continue;
        }
        quoted = false;
      } else {
        field += c;
      }
      ++i;
      continue;
    }
    // A quote opens a quoted stretch only while the field is empty; later, as in a"b, it is kept
    // as text.
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      fields.push_back(std::move(field));
      pos = i + (c == '\r' ? 2 : 1);
      return true;
    } else {
      field += c;
    }
    ++i;
  }
  return false;
}

std::string JsonString(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  const bool utf8 = IsUtf8(bytes);
  std::string out = "\"";
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else if (c < 0x80 || utf8) {
          out += static_cast<char>(c);
        } else {
          // When the bytes as a whole are not UTF-8, each high byte is taken as Latin-1 and
          // written as two: 0xe9 becomes 0xc3 0xa9.
          out += static_cast<char>(0xc0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
  }
  out += '"';
  return out;
}

CsvRow& CsvRow::Plain(std::string_view text) {
  if (!first_) line_ += ',';
  first_ = false;
  line_ += text;
  return *this;
}

CsvRow& CsvRow::Number(double value) {
  return Plain(PrinterFor(Format::kCsv).Number(value));
}

JsonWriter& JsonWriter::Number(double value) {
  return Value(PrinterFor(Format::kJson).Number(value));
}

void JsonWriter::NextMember() {
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  if (level.indent != kSameLine) {
    (out_ += '\n').append(static_cast<std::size_t>(level.indent), ' ');
  } else if (!level.empty) {
    out_ += ' ';
  }
  level.empty = false;
}

JsonWriter& JsonWriter::Open(char bracket, int closeIndent) {
  if (!afterKey_) NextMember();
  afterKey_ = false;
  out_ += bracket;
  levels_.push_back({bracket == '{' ? '}' : ']', closeIndent});
  return *this;
}

JsonWriter& JsonWriter::Wrap(int indent) {
  levels_.back().indent = indent;
  return *this;
}

// Needs an open level. An empty one closes right after its bracket, with no line break: {} or [].
JsonWriter& JsonWriter::End() {
  const Level level = levels_.back();
  levels_.pop_back();
  if (!level.empty && level.closeIndent != kSameLine) {
    (out_ += '\n').append(static_cast<std::size_t>(level.closeIndent), ' ');
  }
  out_ += level.close;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  NextMember();
  (out_ += JsonString(key)) += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view text) {
  if (!afterKey_) NextMember();
  afterKey_ = false;
  out_ += text;
  return *this;
}

// Leaves the object open, so the caller can add members and must call End().
JsonWriter& JsonLabel(JsonWriter& json, const stats::ServiceLabel& label) {
  json.Object().Key("code").Count(label.code);
  return json.Key("name").Text(label.name).Key("unit").Text(label.unit);
}

JsonWriter& JsonLabel(JsonWriter& json, const stats::ResourceLabel& label) {
  json.Object().Key("code").Count(label.code).Key("name").Text(label.name).Key("service");
  return label.service >= 0 ? json.Count(label.service) : json.Null();
}

CsvRow& CsvLabel(CsvRow& row, const stats::ServiceLabel& label) {
  return row.Count(label.code).Text(label.name).Text(label.unit);
}

CsvRow& CsvLabel(CsvRow& row, const stats::ResourceLabel& label) {
  row.Count(label.code).Text(label.name);
  // An empty field keeps the later columns in place.
  return label.service >= 0 ? row.Count(label.service) : row.Plain({});
}

}  // namespace zuv::lab
