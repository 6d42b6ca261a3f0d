/*
 * Formats table text: numbers with fixed decimals, cells padded with spaces, and titles built from
 * label codes and names. The functions share no state, so they can be called in any order.
 */
#include "lab/text_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/visible_text.h"

namespace zuv::lab {

std::string TextNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "-";
  if (value == 0) value = 0;  // no "-0.00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string AlignLeft(std::string_view text, std::size_t width) {
  // The width is a minimum: longer text comes back whole, never cut. "ab" at width 4 becomes "ab"
  // and two spaces; "abcde" stays five characters.
  std::string out(std::max(width, text.size()), ' ');
  std::copy(text.begin(), text.end(), out.begin());
  return out;
}

std::string AlignRight(std::string_view text, std::size_t width) {
  std::string out(std::max(width, text.size()), ' ');
  std::copy(text.begin(), text.end(), out.end() - static_cast<std::ptrdiff_t>(text.size()));
  return out;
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
  // A negative service code leaves the service part out; code 0 still prints.
  if (label.service >= 0) (title += " (sluzba ") += std::to_string(label.service) + ")";
  return title;
}

}  // namespace zuv::lab
