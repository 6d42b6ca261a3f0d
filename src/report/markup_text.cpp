#include "report/markup_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zuv::report {

namespace {

// The length of the UTF-8 sequence of a character from U+00A0 on that
// starts at `at`, or 0 when none does (a byte of Latin-1 then).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const unsigned lead = byte(at);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead == 0xC2) {
    length = 2;
    low = 0xA0;  // U+0080 to U+009F are control characters
  } else if (lead >= 0xC3 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

// Whether a lead byte at `at` starts a UTF-8 sequence that the text's end
// cuts short (a name cut to its first 20 bytes in mid-character).
bool CutAtEnd(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length <= text.size()) return false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80 ||
        static_cast<unsigned char>(text[i]) > 0xBF) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string AsUtf8(std::string_view text) {
  // A text with a character in UTF-8 is taken as UTF-8 where it is, as
  // Latin-1 elsewhere.
  bool utf8 = false;
  for (std::size_t i = 0; i < text.size() && !utf8; ++i) utf8 = Utf8Length(text, i) > 0;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += text[i];
      continue;
    }
    if (utf8) {
      if (const std::size_t length = Utf8Length(text, i)) {
        out.append(text.substr(i, length));
        i += length - 1;
        continue;
      }
      if (CutAtEnd(text, i)) break;
    }
    if (byte < 0xA0) continue;  // C1 control characters
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
  }
  return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : AsUtf8(text)) {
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
        if (byte < 0x20 || byte == 0x7F) break;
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
