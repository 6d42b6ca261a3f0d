/*
 * Turns raw bytes and doubles into text for markup. Escaping works byte by byte and needs no state
 * between bytes, while numbers go through std::to_chars, which ignores the locale and so always
 * writes a decimal point.
 */
#include "report/markup_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zuv::report {

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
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
        // This break leaves the switch, not the loop: the byte is dropped and the text goes on.
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) break;
        if (byte < 0x80) {
          out += c;
        } else {
          // Two UTF-8 bytes, the top two bits and then the low six: 0xE1 becomes 0xC3 0xA1.
          out += static_cast<char>(0xC0 | (byte >> 6));
          out += static_cast<char>(0x80 | (byte & 0x3F));
        }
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
  // Without a point the zeros are part of the number: "100" must stay "100", while "2.50" becomes
  // "2.5".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // Rounding can leave a bare sign: -0.001 to two places is "-0.00", trimmed to "-0".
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
  // If the fixed form does not fit the buffer, the shortest exact form is used instead.
  if (result.ec != std::errc()) return NumberText(value);
  return Trimmed(std::string(buffer, result.ptr));
}

std::string ShownFigure(double value, bool percent) {
  return percent ? NumberText(value * 100, 1) : NumberText(value, 2);
}

}  // namespace zuv::report
