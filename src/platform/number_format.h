// Number formatting for the output text: integers and reals written as the
// program's output shows them, without library calls, and the short copies
// that assemble a line.
#ifndef ZUV_PLATFORM_NUMBER_FORMAT_H_
#define ZUV_PLATFORM_NUMBER_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zuv {

// The longest text FormatReal can produce: a sign, 309 integer digits, the
// point and two decimals.
inline constexpr std::size_t kMaxRealText = 320;

// Writes `value` with exactly two decimals into `out` and returns the
// length. The magnitude is rounded half away from zero at the second decimal,
// as decided by its exact binary value; then every digit after the eleventh
// significant one is written as 0. A negative value that rounds to zero is
// "-0.00"; negative zero is "0.00".
std::size_t FormatReal(double value, char* out);

// "00" to "99", for writing digits two at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Writes the decimal digits of `value`, below 100000, to `out` and returns
// how many. The digits after the first one or two come from the fraction of
// value / 10^4 (or / 100) in 32-bit fixed point, two at a time, each pair
// the integer part of the fraction times 100; the scale 2^32 / 10^4 rounded
// up errs too little to move a digit below 100000 (a unit test writes them
// all).
[[gnu::always_inline]] inline std::size_t WriteSmallDecimal(unsigned value,
                                                        char* out) {
  auto pair = [](std::uint64_t below100) { return kDigitPairs + 2 * below100; };
  auto nextPair = [](std::uint64_t& fixed) {
    fixed = (fixed & 0xffffffffu) * 100u;
    return fixed >> 32;
  };
  if (value < 100) {
    if (value < 10) {
      out[0] = static_cast<char>('0' + value);
      return 1;
    }
    std::memcpy(out, pair(value), 2);
    return 2;
  }
  if (value < 10000) {
    std::uint64_t fixed = std::uint64_t{value} * 42949673u;  // 2^32 / 100
    std::uint64_t high = fixed >> 32;
    std::size_t size = 2;
    if (high < 10) {
      out[0] = static_cast<char>('0' + high);
      size = 1;
    } else {
      std::memcpy(out, pair(high), 2);
    }
    std::memcpy(out + size, pair(nextPair(fixed)), 2);
    return size + 2;
  }
  std::uint64_t fixed = std::uint64_t{value} * 429497u;  // 2^32 / 10^4
  out[0] = static_cast<char>('0' + (fixed >> 32));
  std::memcpy(out + 1, pair(nextPair(fixed)), 2);
  std::memcpy(out + 3, pair(nextPair(fixed)), 2);
  return 5;
}

// Copies `size` bytes. The short copies that make up most lines (labels,
// names, units, digits) become a few overlapping moves of fixed width
// instead of a call to the library.
[[gnu::always_inline]] inline void CopyBytes(char* to, const char* from,
                                             std::size_t size) {
  if (size >= 8) {
    if (size > 64) {
      std::memcpy(to, from, size);
    } else if (size > 32) {
      std::memcpy(to, from, 32);
      std::memcpy(to + size - 32, from + size - 32, 32);
    } else if (size > 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + size - 16, from + size - 16, 16);
    } else {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    }
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

// Writes the decimal digits of `value` so that they end just before `end`;
// returns where they start.
char* DigitsBefore(char* end, std::uint64_t value);

}  // namespace zuv

#endif  // ZUV_PLATFORM_NUMBER_FORMAT_H_
