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

#include "platform/number_format.h"
#include "platform/platform.h"

namespace zuv {


// The pieces of one line written one after the other into memory that has
// room for them all, without the checks of TextOutput: for the lines that a
// run writes by the thousand. See TextOutput::LineStart.
class LineText {
 public:
  explicit LineText(char* at) : at_(at) {}

  [[gnu::always_inline]] LineText& Text(std::string_view text) {
    CopyBytes(at_, text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  // Below 100000.
  [[gnu::always_inline]] LineText& Integer(unsigned value) {
    at_ += WriteSmallDecimal(value, at_);
    return *this;
  }
  // As TextOutput::Hundredths.
  [[gnu::always_inline]] LineText& Hundredths(std::uint16_t value) {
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
