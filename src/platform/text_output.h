// TextOutput: the one place that turns values into the program's output
// bytes. Every line ends with CR LF; every write is checked, and a failure
// becomes the fatal error report at once (or at the flush that discovers it).
#ifndef ZUV_PLATFORM_TEXT_OUTPUT_H_
#define ZUV_PLATFORM_TEXT_OUTPUT_H_

#include <cstddef>
#include <cstdint>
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

  TextOutput& Text(std::string_view text);
  TextOutput& Char(char c);
  // Decimal, a minus sign when negative, no blanks.
  TextOutput& Integer(std::int64_t value);
  // Right-aligned in `width` characters, filled with blanks; never cut.
  TextOutput& Integer(std::int64_t value, int width);
  TextOutput& Real(double value);
  TextOutput& Boolean(bool value);
  // CR LF; a console output flushes here.
  TextOutput& EndLine();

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

  char* Reserve(std::size_t size);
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
