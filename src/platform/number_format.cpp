#include "platform/number_format.h"

#include <array>
#include <bit>

namespace zuv {

char* DigitsBefore(char* end, std::uint64_t value) {
  while (value >= 100) {
    std::uint64_t pair = value % 100;
    value /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * pair, 2);
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

namespace {

// The decimal digits of m * 2^e for e > 10, where the product exceeds 64
// bits: a little-endian number in base 10^9, doubled e times.
std::size_t BigIntegerDigits(std::uint64_t m, int e, char* out) {
  constexpr std::uint32_t kBase = 1000000000;
  std::array<std::uint32_t, 40> limbs{};
  std::size_t used = 0;
  while (m != 0) {
    limbs[used++] = static_cast<std::uint32_t>(m % kBase);
    m /= kBase;
  }
  while (e > 0) {
    int shift = e < 29 ? e : 29;
    e -= shift;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      std::uint64_t v = (static_cast<std::uint64_t>(limbs[i]) << shift) + carry;
      limbs[i] = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry != 0) {
      limbs[used++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }
  char top[12];
  char* start = DigitsBefore(top + sizeof top, limbs[used - 1]);
  std::size_t length = static_cast<std::size_t>(top + sizeof top - start);
  std::memcpy(out, start, length);
  for (std::size_t i = used - 1; i-- > 0;) {
    std::uint32_t limb = limbs[i];
    for (int d = 8; d >= 0; --d) {
      out[length + static_cast<std::size_t>(d)] =
          static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
    length += 9;
  }
  return length;
}

}  // namespace

std::size_t FormatReal(double value, char* out) {
  // |value| = m * 2^e exactly, with m below 2^53, from the bits of the
  // double: an exponent field of 0 holds 0 and the subnormal numbers, one
  // of 0x7FF the infinities and the NaNs.
  auto bits = std::bit_cast<std::uint64_t>(value);
  auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  std::size_t length = 0;
  if (biased == 0x7FF && m != 0) {
    std::memcpy(out, "nan", 3);
    return 3;
  }
  if (value < 0) out[length++] = '-';
  if (biased == 0x7FF) {
    std::memcpy(out + length, "inf", 3);
    return length + 3;
  }
  int e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }

  char digits[kMaxRealText];
  std::size_t count = 0;  // digits of the integer part
  unsigned decimals = 0;  // the two decimals, 0..99
  if (m == 0) {
    digits[count++] = '0';
  } else if (e < 0) {
    // Thousandths, truncated: m * 1000 stays below 2^63.
    int shift = -e;
    std::uint64_t thousandths = shift >= 64 ? 0 : (m * 1000) >> shift;
    std::uint64_t hundredths = thousandths / 10 + (thousandths % 10 >= 5);
    decimals = static_cast<unsigned>(hundredths % 100);
    if (hundredths < 100000000000) {
      // Nine integer digits or fewer: nothing to cut to eleven significant
      // digits, so the text is made in place.
      char text[16];
      char* end = text + sizeof text;
      *--end = static_cast<char>('0' + decimals % 10);
      *--end = static_cast<char>('0' + decimals / 10);
      *--end = '.';
      char* start = DigitsBefore(end, hundredths / 100);
      auto size = static_cast<std::size_t>(text + sizeof text - start);
      CopyBytes(out + length, start, size);
      return length + size;
    }
    char* end = digits + sizeof digits;
    char* start = DigitsBefore(end, hundredths / 100);
    count = static_cast<std::size_t>(end - start);
    std::memmove(digits, start, count);
  } else if (e <= 10) {
    char* end = digits + sizeof digits;
    char* start = DigitsBefore(end, m << e);
    count = static_cast<std::size_t>(end - start);
    std::memmove(digits, start, count);
  } else {
    count = BigIntegerDigits(m, e, digits);
  }

  // At most eleven significant digits; the rest are written as 0.
  constexpr std::size_t kSignificant = 11;
  bool integerZero = count == 1 && digits[0] == '0';
  if (!integerZero) {
    for (std::size_t i = kSignificant; i < count; ++i) digits[i] = '0';
    if (count >= kSignificant) {
      decimals = 0;
    } else if (count == kSignificant - 1) {
      decimals -= decimals % 10;
    }
  }
  std::memcpy(out + length, digits, count);
  length += count;
  out[length++] = '.';
  out[length++] = static_cast<char>('0' + decimals / 10);
  out[length++] = static_cast<char>('0' + decimals % 10);
  return length;
}

}  // namespace zuv
