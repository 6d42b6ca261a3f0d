#include "platform/text_output.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/fatal.h"

namespace zuv {
namespace {

// Writes the decimal digits of `value` ending just before `end`, two at a
// time; returns the start of the digits.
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

TextOutput::TextOutput(OutputStream& stream, std::string_view name,
                       Flushing flushing)
    : stream_(stream),
      name_(name),
      flushing_(flushing),
      buffer_(new char[kCapacity]) {}

TextOutput& TextOutput::TextInPieces(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kCapacity) Flush();
    std::size_t n = kCapacity - used_;
    if (n > text.size()) n = text.size();
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
  return *this;
}

TextOutput& TextOutput::Integer(std::int64_t value, int width) {
  char text[24];
  char* end = text + sizeof text;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  char* start = DigitsBefore(end, magnitude);
  if (value < 0) *--start = '-';
  auto length = static_cast<std::size_t>(end - start);
  std::size_t blanks =
      width > 0 && static_cast<std::size_t>(width) > length
          ? static_cast<std::size_t>(width) - length
          : 0;
  if (blanks + length <= kCapacity - used_) {
    char* at = buffer_.get() + used_;
    for (std::size_t i = 0; i < blanks; ++i) at[i] = ' ';
    CopyBytes(at + blanks, start, length);
    used_ += blanks + length;
    return *this;
  }
  for (std::size_t i = 0; i < blanks; ++i) Char(' ');
  return Text(std::string_view(start, length));
}

TextOutput& TextOutput::Real(double value) {
  if (kCapacity - used_ >= kMaxRealText) {
    used_ += FormatReal(value, buffer_.get() + used_);
    return *this;
  }
  char text[kMaxRealText];
  return Text(std::string_view(text, FormatReal(value, text)));
}

TextOutput& TextOutput::Boolean(bool value) {
  return Text(value ? "TRUE" : "FALSE");
}

void TextOutput::Flush() {
  if (used_ == 0) return;
  lineOpenWritten_ = lineOpen();
  int code = stream_.Write(buffer_.get(), used_);
  used_ = 0;
  if (code != 0) Failed(code);
}

void TextOutput::Close() {
  Flush();
  int code = stream_.Close();
  if (code == 0) return;
  failed_ = true;
  if (name_.empty()) Fail(code, kStdoutFailed);
  Fail(code, code == kDiskFull ? kDiskFullText : kCloseFailed, name_);
}

void TextOutput::Salvage() noexcept {
  if (failed_ || used_ == 0) return;
  lineOpenWritten_ = lineOpen();
  stream_.Write(buffer_.get(), used_);
  used_ = 0;
}

void TextOutput::Failed(int code) {
  failed_ = true;
  used_ = 0;
  if (name_.empty()) Fail(code, kStdoutFailed);
  Fail(code, code == kDiskFull ? kDiskFullText : kWriteFailed, name_);
}

}  // namespace zuv
