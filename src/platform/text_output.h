// TextOutput: the one place that turns values into the program's output
// bytes. Every line ends with CR LF; every write is checked, and a failure
// becomes the fatal error report at once (or at the flush that discovers it).
#ifndef ZUV_PLATFORM_TEXT_OUTPUT_H_
#define ZUV_PLATFORM_TEXT_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/platform.h"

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
// how many.
inline std::size_t WriteSmallDecimal(unsigned value, char* out) {
  std::size_t size = value < 10     ? 1
                     : value < 100   ? 2
                     : value < 1000  ? 3
                     : value < 10000 ? 4
                                     : 5;
  char* end = out + size;
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(end - 2, kDigitPairs + 2 * value, 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
  return size;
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

// The pieces of one line written one after the other into memory that has
// room for them all, without the checks of TextOutput: for the lines that a
// run writes by the thousand. See TextOutput::LineStart.
class LineText {
 public:
  explicit LineText(char* at) : at_(at) {}

  LineText& Text(std::string_view text) {
    CopyBytes(at_, text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  // Below 100000.
  LineText& Integer(unsigned value) {
    at_ += WriteSmallDecimal(value, at_);
    return *this;
  }
  // As TextOutput::Hundredths.
  LineText& Hundredths(std::uint16_t value) {
    at_ += WriteSmallDecimal(value / 100u, at_);
    at_[0] = '.';
    std::memcpy(at_ + 1, kDigitPairs + 2 * (value % 100u), 2);
    at_ += 3;
    return *this;
  }
  LineText& Real(double value) {
    at_ += FormatReal(value, at_);
    return *this;
  }

  char* end() const { return at_; }

 private:
  char* at_;
};

// Formats into a buffer and hands it to an OutputStream, which must outlive
// the TextOutput. A console output (flushing at every line end) shows each
// line at once; a file output writes in large blocks. Destroying a
// TextOutput does not flush it: after a failure nothing more is written.
class TextOutput {
 public:
  enum class Flushing { kWhenFull, kEveryLine };

  // `name` is the file's name for the failure report (empty for standard
  // output); it must outlive the TextOutput.
  TextOutput(OutputStream& stream, std::string_view name, Flushing flushing);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Text, Char and EndLine are inline: a line of the event log is made of a
  // dozen such pieces, most of them literals of known length.
  TextOutput& Text(std::string_view text) {
    std::size_t size = text.size();
    if (size > kCapacity - used_) return TextInPieces(text);
    CopyBytes(buffer_.get() + used_, text.data(), size);
    used_ += size;
    return *this;
  }
  TextOutput& Char(char c) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = c;
    return *this;
  }
  // Decimal, a minus sign when negative, no blanks.
  TextOutput& Integer(std::int64_t value) {
    // Clock values, codes and quantities have at most five digits.
    if (value >= 0 && value < 100000 && kCapacity - used_ >= 5) {
      used_ += WriteSmallDecimal(static_cast<unsigned>(value),
                                 buffer_.get() + used_);
      return *this;
    }
    return Integer(value, 0);
  }
  // Right-aligned in `width` characters, filled with blanks; never cut.
  TextOutput& Integer(std::int64_t value, int width);
  TextOutput& Real(double value);
  // `value` / 100 with two decimals, byte for byte as Real(value / 100.0)
  // writes it: the double nearest to a whole number of hundredths rounds to
  // exactly that number.
  TextOutput& Hundredths(std::uint16_t value) {
    if (kCapacity - used_ < 8) return Real(value / 100.0);
    char* at = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(LineText(at).Hundredths(value).end() - at);
    return *this;
  }
  TextOutput& Boolean(bool value);

  // A line of at most kLongLine characters before its line end, written
  // with a LineText: LineStart gives the place to write it, in the buffer
  // when that has room or else `spare` (kLongLine characters), and
  // LineFinish takes the line up to `end` and ends it. The bytes, and where
  // the blocks of a file end, are those of writing the same pieces one by
  // one.
  static constexpr std::size_t kLongLine = 512;
  char* LineStart(char* spare) {
    return kCapacity - used_ >= kLongLine ? buffer_.get() + used_ : spare;
  }
  TextOutput& LineFinish(const char* start, const char* end) {
    auto size = static_cast<std::size_t>(end - start);
    if (start == buffer_.get() + used_) {
      used_ += size;
    } else {
      Text(std::string_view(start, size));
    }
    return EndLine();
  }

  // CR LF; a console output flushes here.
  TextOutput& EndLine() {
    if (kCapacity - used_ < 2) Flush();
    buffer_[used_] = '\r';
    buffer_[used_ + 1] = '\n';
    used_ += 2;
    if (flushing_ == Flushing::kEveryLine) Flush();
    return *this;
  }

  // Writes out what is buffered.
  void Flush();
  // Flushes, then closes the stream.
  void Close();
  // After a fatal error elsewhere: writes out what is buffered if this
  // output has not failed itself, ignoring any new failure.
  void Salvage() noexcept;

  bool failed() const { return failed_; }
  // Whether the last line given to this output is unfinished (its line end
  // not yet written), such as a prompt.
  bool lineOpen() const {
    return used_ != 0 ? buffer_[used_ - 1] != '\n' : lineOpenWritten_;
  }
  // Whether the output goes to a terminal.
  bool toTerminal() const { return stream_.IsTerminal(); }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // Text that does not fit in the buffer: fills it, flushes, goes on.
  TextOutput& TextInPieces(std::string_view text);
  [[noreturn]] void Failed(int code);

  OutputStream& stream_;
  std::string_view name_;
  Flushing flushing_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool lineOpenWritten_ = false;  // as lineOpen(), for the bytes written out
};

}  // namespace zuv

#endif  // ZUV_PLATFORM_TEXT_OUTPUT_H_
