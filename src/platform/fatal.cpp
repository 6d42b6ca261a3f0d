/*
 * Carries a failure or a stop signal from where it is noticed to the one line that ends the run.
 * Fail and ThrowIfInterrupted throw a FatalError, EndingOf settles whether a pending signal
 * replaces it, and ReportFatal formats it in a stack buffer and writes it. Signals are only looked
 * at, never taken, so a later EndingOf still sees the one that ThrowIfInterrupted threw for.
 */
#include "platform/fatal.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/visible_text.h"

namespace zuv {

void Fail(int code, const char* what, std::string_view name) {
  throw FatalError(code, what, name);
}

bool FatalError::OnStandardOutput() const noexcept {
  return std::string_view(what_) == kStdoutFailed;
}

FatalError InterruptionError(int signal) noexcept {
  const char* what = signal == kHangUpSignal   ? kHangUpText
                     : signal == kTerminateSignal ? kTerminateText
                                                  : kKeyboardText;
  return FatalError(128 + signal, what, {});
}

void ThrowIfInterrupted(Platform& platform) {
  if (int signal = platform.PendingInterrupt()) throw InterruptionError(signal);
}

FatalError EndingOf(Platform& platform, const FatalError& error) noexcept {
  const int signal = platform.PendingInterrupt();
  if (signal == 0) return error;
  // The text is compared too, since the number 130 (128 + 2) alone would not prove a keyboard
  // stop.
  const bool byKeyboard = error.code() == 128 + kKeyboardSignal &&
                          std::string_view(error.what()) == kKeyboardText;
  if (error.code() == EINTR || (byKeyboard && signal != kKeyboardSignal)) {
    return InterruptionError(signal);
  }
  return error;
}

std::size_t FormatFatalReport(const FatalError& error, char* buffer,
                              std::size_t capacity, ReportLineEnd end) noexcept {
  std::size_t length = 0;
  // Two bytes stay free for the line end.
  const std::size_t limit = capacity - 2;
  // Cuts `text` to the room left, so `length` never passes `limit`; `capacity` must be at least 2,
  // as the subtraction above is unsigned.
  auto put = [&](std::string_view text) {
    std::size_t room = limit - length;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer + length, text.data(), n);
    length += n;
  };
  // A name's character, a control character as an escape; an escape that
  // does not fit whole is left out.
  auto putVisible = [&](char c) {
    char escape[4];
    std::size_t size = VisibleByte(c, escape);
    if (limit - length >= size) put(std::string_view(escape, size));
  };
  // Digits come out lowest first, 203 as 3, 0, 2, and are reversed below; the do loop gives 0 its
  // one digit.
  char digits[12];
  std::size_t count = 0;
  unsigned value = static_cast<unsigned>(error.code());
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < sizeof digits);
  char number[12];
  for (std::size_t i = 0; i < count; ++i) number[i] = digits[count - 1 - i];

  put("Chyba ");
  put(std::string_view(number, count));
  put(": ");
  put(error.what());
  if (!error.name().empty()) {
    put(": ");
    for (char c : error.name()) putVisible(c);
  }
  if (end == ReportLineEnd::kCrLf) buffer[length++] = '\r';
  buffer[length++] = '\n';
  return length;
}

int ReportFatal(Platform& platform, const FatalError& error,
                bool lineOpen) noexcept {
  char line[514];
  line[0] = '\r';
  line[1] = '\n';
  std::size_t length = FormatFatalReport(error, line + 2, sizeof line - 2);
  // A failed standard output is not tried again: the || skips the write.
  if (error.OnStandardOutput() ||
      platform.StandardOutput().Write(lineOpen ? line : line + 2,
                                      lineOpen ? length + 2 : length) != 0) {
    platform.StandardError().Write(line + 2, length);
  }
  return error.code();
}

}  // namespace zuv
