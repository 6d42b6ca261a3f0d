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

// Copies `size` bytes. The short copies that make up most lines (labels,
// names, units, digits) become a few overlapping moves of fixed width
// instead of a call to the library.
inline void CopyBytes(char* to, const char* from, std::size_t size) {
  if (size >= 8) {
    if (size > 32) {
      std::memcpy(to, from, size);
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
  TextOutput& Integer(std::int64_t value);
  // Right-aligned in `width` characters, filled with blanks; never cut.
  TextOutput& Integer(std::int64_t value, int width);
  TextOutput& Real(double value);
  TextOutput& Boolean(bool value);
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
};

}  // namespace zuv

#endif  // ZUV_PLATFORM_TEXT_OUTPUT_H_
