/*
 * Reads integers and reals by a strict grammar in which the whole text has to match. The Read
 * functions skip leading blanks, take the sign and walk the characters, returning none at the
 * first one that does not fit. The Parse functions wrap them and turn none into 0, so only the
 * Read functions let a caller tell a bad text from a real zero.
 */
#include "scenario/parse_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zuv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only character 32 is skipped; a tab stays and makes the number malformed.
void SkipBlanks(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// Takes an optional sign off the front; true for "-".
bool TakeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) {
    return false;
  }
  bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

}  // namespace

std::optional<std::int32_t> ReadInteger(std::string_view text) {
  SkipBlanks(text);
  bool negative = TakeSign(text);
  if (text.empty()) return std::nullopt;

  if (text.front() == '$') {
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
      int digit = HexValue(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(digit);
      // Testing after each digit keeps the 64-bit value far from overflow, however long the text
      // is.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(value);
    // Unsigned negation wraps by definition: "-$1" gives FFFFFFFF, which is -1, and "-$FFFFFFFF"
    // gives 1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  std::uint64_t value = 0;
  // The negative side reaches one further: "-2147483648" is read, "2147483648" is not.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  // Negated in 64 bits, because 2147483648 itself does not fit in 32 signed bits.
  std::int64_t signedValue = negative ? -static_cast<std::int64_t>(value)
                                      : static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(signedValue);
}

std::optional<double> ReadReal(std::string_view text) {
  SkipBlanks(text);
  std::string_view number = text;  // what the conversion is given
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  // Digits on both sides of the point count together, so ".5" and "5." pass but "." and "+" do
  // not.
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponentDigits = 0;
    int exponent = 0;
    while (at < text.size() && IsDigit(text[at])) {
      exponent = exponent * 10 + (text[at] - '0');
      // The test inside the loop also keeps the exponent from overflowing on a long row of digits.
      // Leading zeros do no harm: "1E0063" passes.
      if (exponent > 63) return std::nullopt;
      ++at;
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;

  // The text is well formed; strtod rounds it correctly. The program never
  // changes the C locale, so the decimal point is ".".
  std::string terminated(number);
  errno = 0;
  double value = std::strtod(terminated.c_str(), nullptr);
  // ERANGE is also set when a value is too small; that result is kept, and only an overflow gives
  // none.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

std::int32_t ParseInteger(std::string_view text) {
  return ReadInteger(text).value_or(0);
}

double ParseReal(std::string_view text) { return ReadReal(text).value_or(0); }

}  // namespace zuv
