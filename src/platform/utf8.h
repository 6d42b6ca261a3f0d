// UTF-8 in scenario bytes: where a well-formed sequence starts, whether a
// whole text is UTF-8, and Latin-1 text (a byte a character, as zuv reads a
// scenario) written as UTF-8. Header-only: every room may use it.
#ifndef ZUV_PLATFORM_UTF8_H_
#define ZUV_PLATFORM_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zuv {

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at` (no overlong form, no surrogate, nothing above U+10FFFF),
// or 0 when none does there.
inline std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                             : lead >= 0xe0 && lead <= 0xef ? 3
                             : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  const unsigned char second = byte(at + 1);
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
      (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f)) {
    return 0;
  }
  return length;
}

// Whether every byte above 127 of `text` belongs to a well-formed sequence.
inline bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (std::size_t length = Utf8SequenceAt(text, at)) {
      at += length;
    } else {
      return false;
    }
  }
  return true;
}

// Each byte of `text` as the Latin-1 character it is, in UTF-8.
inline std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xc0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3f));
    }
  }
  return out;
}

// `text` as UTF-8: itself when it is UTF-8, else read as Latin-1.
inline std::string AsUtf8(std::string_view text) {
  return IsUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

// `text` without the start of a sequence that a cut left unfinished at its
// end (a name kept to its first bytes).
inline std::string_view WithoutCutSequence(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (byte < 0x80) break;
    if (byte >= 0xc0) {
      if (Utf8SequenceAt(text, text.size() - back) == 0) text.remove_suffix(back);
      break;
    }
  }
  return text;
}

}  // namespace zuv

#endif  // ZUV_PLATFORM_UTF8_H_
