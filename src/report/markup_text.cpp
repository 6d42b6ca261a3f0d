/*
 * Turns texts and numbers into strings ready for markup. Escaping works byte by byte on UTF-8;
 * numbers go through std::to_chars, which ignores the locale, so the decimal mark is a point.
 * NumberText gives exact or trimmed decimals, while ShownFigure keeps a fixed number of places and
 * ShownEstimate joins two of its results. Non-finite numbers come out as zero, except a
 * half-width, which is left out.
 */
#include "report/markup_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zuv::report {

void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // This break leaves the switch only, so the byte is dropped and the loop goes on.
        if (byte < 0x20 || byte == 0x7F) break;
        // A C1 control character is U+0080 to U+009F: C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) < 0xA0) {
          // Skips the second byte too, since a lone one would be invalid UTF-8; C2 A0, the
          // no-break space, is kept.
          ++i;
          break;
        }
        out += c;
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

namespace {

std::string Trimmed(std::string text) {
  // Without this test "100" would lose its zeros; "2.00" becomes "2" and "-0.00" becomes "0".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

}  // namespace

std::string NumberText(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  char buffer[400];
  if (decimals < 0) {
    if (value == 0) return "0";
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  }
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                              std::chars_format::fixed, decimals);
  // The digits did not fit the buffer; the exact form, which takes no decimals, is used instead.
  if (result.ec != std::errc()) return NumberText(value);
  return Trimmed(std::string(buffer, result.ptr));
}

std::string ShownFigure(double value, bool percent) {
  const int decimals = percent ? 1 : 2;
  const double shown = percent ? value * 100 : value;
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::isfinite(shown) ? shown : 0,
                              std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return NumberText(shown);
  std::string text(buffer, result.ptr);
  // Only a negative value rounded to zero, "-0.0" or "-0.00", has nothing but sign, zeros and
  // point.
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return text;
}

std::string ShownEstimate(double mean, double halfWidth, bool percent) {
  std::string text = ShownFigure(mean, percent);
  if (std::isfinite(halfWidth)) {
    text += " \xc2\xb1 ";
    text += ShownFigure(halfWidth, percent);
  }
  if (percent) text += " %";
  return text;
}

}  // namespace zuv::report
