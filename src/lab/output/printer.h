// zuvlab's three output formats and the one way each writes a value: the
// text reports for a reader, CSV (RFC 4180) and JSON for scripts. Every
// command writes its numbers and the scenario's bytes through a Printer,
// so the rounding and escaping rules below are the only ones; the shapes
// built of them are a text table (text_table.h), a CSV record and a JSON
// document (data_format.h).
#ifndef ZUV_LAB_PRINTER_H_
#define ZUV_LAB_PRINTER_H_

#include <string>
#include <string_view>

#include "stats/run_figures.h"

namespace zuv::lab {

enum class Format { kText, kCsv, kJson };

// Parses "text", "csv" or "json"; throws UsageError.
Format ParseFormat(const std::string& text);

class Printer {
 public:
  virtual ~Printer() = default;

  virtual Format format() const = 0;
  // A number. Text rounds it to `decimals` (half away from zero as the C
  // library's %f decides, on its exact binary value) and shows "-" where
  // there is no value (NaN); the data formats keep every digit, the
  // shortest text that reads back as the same double, with no value empty
  // in CSV and null in JSON. A zero is written without a sign.
  virtual std::string Number(double value, int decimals = 2) const = 0;
  // A figure of a run: text shows a share as a per cent, a figure that is
  // `whole` without decimals and any other to two places; the data formats
  // write it as Number does, a share as its fraction.
  virtual std::string Figure(double value, stats::FigureKind kind, bool whole) const = 0;
  // Bytes from a scenario or the command line: text shows their control
  // bytes escaped, CSV quotes the field where it must, JSON writes a string
  // literal.
  virtual std::string Text(std::string_view bytes) const = 0;
};

// The printer of a format; it lives as long as the program.
const Printer& PrinterFor(Format format);

}  // namespace zuv::lab

#endif  // ZUV_LAB_PRINTER_H_
