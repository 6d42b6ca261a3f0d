/*
 * Gathers formatted values in one fixed buffer and passes it to the stream when it is full, at a
 * line end if so configured, or on request. A failed write or close sets failed_ before the fatal
 * report, which does not return, so a later Salvage leaves that output alone.
 */
#include "platform/text_output.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/fatal.h"

namespace zuv {

TextOutput::TextOutput(OutputStream& stream, std::string_view name,
                       Flushing flushing)
    : stream_(stream),
      name_(name),
      flushing_(flushing),
      buffer_(new char[kCapacity]) {}

TextOutput& TextOutput::TextInPieces(std::string_view text) {
  while (!text.empty()) {
    // Flushing only once the buffer is completely full keeps file blocks at kCapacity bytes,
    // however the text was divided into calls.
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
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest 64-bit value,
  // whose positive counterpart does not fit in the signed type.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  char* start = DigitsBefore(end, magnitude);
  if (value < 0) *--start = '-';
  auto length = static_cast<std::size_t>(end - start);
  std::size_t blanks =
      width > 0 && static_cast<std::size_t>(width) > length
          ? static_cast<std::size_t>(width) - length
          : 0;
  // Blanks and digits go straight into the buffer if they fit together; otherwise the checked
  // calls below may flush between them.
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
  // Must come before used_ is cleared, because lineOpen() looks at the last buffered byte.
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

// The result of the write is ignored: a fatal error is already being handled, and a second report
// must not start from here.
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
