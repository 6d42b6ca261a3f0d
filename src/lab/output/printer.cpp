/*
 * Turns numbers and bytes into text by the rules of the chosen format. Three stateless printers,
 * handed out by PrinterFor, delegate to the number functions here and to the escaping helpers for
 * text. CSV and JSON share DataNumber and differ only in how they write a missing value, while
 * text output rounds and scales.
 */
#include "lab/output/printer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "lab/cli/arguments.h"
#include "lab/output/data_format.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

std::string TextNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "-";
  // Negative zero compares equal to 0, so the assignment replaces it with a positive one.
  if (value == 0) value = 0;  // no "-0.00"
  // With a sign, a point and the terminator that makes 312 characters, which leaves room for 88
  // decimals; snprintf would cut off any more.
  char buffer[400];  // the largest double has 309 digits
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string DataNumber(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0) value = 0;  // no "-0"
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // to_chars cannot run out of room. It writes no terminator, hence the string built from
  // result.ptr.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string JsonNumber(double value) {
  // JSON has no literal for NaN or infinity, and an empty value would break the document.
  if (!std::isfinite(value)) return "null";
  return DataNumber(value);
}

class TextPrinter final : public Printer {
 public:
  Format format() const override { return Format::kText; }
  std::string Number(double value, int decimals) const override {
    return TextNumber(value, decimals);
  }
  std::string Figure(double value, stats::FigureKind kind, bool whole) const override {
    // Scaling comes before rounding: at a scale of 100, a share of 0.2534 prints as 25.34, not
    // 25.00.
    return TextNumber(value * stats::TextScale(kind), whole ? 0 : 2);
  }
  std::string Text(std::string_view bytes) const override { return Visible(bytes); }
};

class CsvPrinter final : public Printer {
 public:
  Format format() const override { return Format::kCsv; }
  std::string Number(double value, int) const override { return DataNumber(value); }
  std::string Figure(double value, stats::FigureKind, bool) const override {
    return DataNumber(value);
  }
  std::string Text(std::string_view bytes) const override { return CsvField(bytes); }
};

class JsonPrinter final : public Printer {
 public:
  Format format() const override { return Format::kJson; }
  std::string Number(double value, int) const override { return JsonNumber(value); }
  std::string Figure(double value, stats::FigureKind, bool) const override {
    return JsonNumber(value);
  }
  std::string Text(std::string_view bytes) const override { return JsonString(bytes); }
};

}  // namespace

// The match is exact, so "CSV" is refused as well.
Format ParseFormat(const std::string& text) {
  if (text == "text") return Format::kText;
  if (text == "csv") return Format::kCsv;
  if (text == "json") return Format::kJson;
  throw UsageError{"--format chce text, csv alebo json, nie '" + text + "'"};
}

const Printer& PrinterFor(Format format) {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const TextPrinter text;
  static const CsvPrinter csv;
  static const JsonPrinter json;
  switch (format) {
    case Format::kCsv:
      return csv;
    case Format::kJson:
      return json;
    case Format::kText:
      break;
  }
  return text;
}

}  // namespace zuv::lab
