#include "lab/output/text_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

// Appends the text filled with blanks to `width` on the other side; a
// longer text stays whole. A cell that would touch the one before it (a
// number as wide as its column, or after a text wider than its own) is set
// one blank further, so that no two cells ever run together.
void AppendCell(std::string& line, std::string_view text, std::size_t width, Align align) {
  std::string cell(std::max(width, text.size()), ' ');
  auto at = align == Align::kLeft ? cell.begin()
                                  : cell.end() - static_cast<std::ptrdiff_t>(text.size());
  std::copy(text.begin(), text.end(), at);
  if (!line.empty() && line.back() != ' ' && !cell.empty() && cell.front() != ' ') {
    line += ' ';
  }
  line += cell;
}

}  // namespace

std::string TextTable::Header(std::string_view first) const {
  std::string line;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const Column& column = columns_[c];
    AppendCell(line, c == 0 && !first.empty() ? first : column.title,
               column.titleWidth ? column.titleWidth : column.width, column.align);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

TextTable::Row& TextTable::Row::Text(std::string_view text) {
  const Column& column = table_.columns_.at(next_++);
  AppendCell(line_, text, column.width, column.align);
  return *this;
}

TextTable::Row& TextTable::Row::Number(double value, int decimals, std::string_view after) {
  std::string text = PrinterFor(Format::kText).Number(value, decimals);
  // The suffix joins the number before padding, so it counts towards the column's width; a value
  // that is not finite goes without it.
  if (std::isfinite(value)) text += after;
  return Text(text);
}

TextTable::Row& TextTable::Row::Figure(double value, stats::FigureKind kind, bool whole) {
  return Text(PrinterFor(Format::kText).Figure(value, kind, whole));
}

std::string TextTable::Row::Line(bool trim) const {
  std::string line = line_;
  while (trim && !line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

std::string SeedLines(const std::vector<std::uint16_t>& seeds, std::size_t first,
                      std::size_t stride) {
  constexpr std::size_t kPerLine = 10;
  constexpr std::size_t kWidth = 7;
  // The text is made in place: room for every number at its widest, cut to
  // what was written at the end.
  std::string out((seeds.size() + seeds.size() / kPerLine + 1) * 21 + 2, ' ');
  char* at = out.data();
  // A number right-aligned in kWidth columns (wider when it needs more).
  auto put = [&at](std::size_t value) {
    char digits[20];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto size = static_cast<std::size_t>(end - digits);
    if (size < kWidth) {
      std::memset(at, ' ', kWidth - size);
      at += kWidth - size;
    }
    std::memcpy(at, digits, size);
    at += size;
  };
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    if (k % kPerLine == 0) {
      put(first + k * stride);
      *at++ = ':';
    }
    put(seeds[k]);
    // A line ends after its tenth seed or after the last one; testing both together gives exactly
    // ten seeds a single line end.
    if (k % kPerLine == kPerLine - 1 || k + 1 == seeds.size()) *at++ = '\n';
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

std::string SpanLine(const RunSpan& span) {
  // An end time of 0 still counts as given, because until is optional; a warm-up of 0 means none.
  if (!span.until && span.warmup == 0) return {};
  std::string line = "Beh";
  if (span.until) line += " do casu " + std::to_string(*span.until) + " s";
  if (span.warmup > 0) {
    if (span.until) line += ',';
    line += " ukazovatele od casu " + std::to_string(span.warmup) + " s (zahrievanie)";
  }
  return line + "\n";
}

std::string ServiceTitle(const stats::ServiceLabel& label) {
  std::string title = "Sluzba ";
  title += std::to_string(label.code);
  (title += ' ') += Visible(label.name);
  ((title += " (") += Visible(label.unit)) += ')';
  return title;
}

std::string ResourceTitle(const stats::ResourceLabel& label) {
  std::string title = "Zdroj ";
  title += std::to_string(label.code);
  (title += ' ') += Visible(label.name);
  // A negative service marks a resource tied to no service, and the bracket is left out.
  if (label.service >= 0) (title += " (sluzba ") += std::to_string(label.service) + ")";
  return title;
}

}  // namespace zuv::lab
