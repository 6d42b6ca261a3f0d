#include "platform/fatal.h"

#include <cstring>

namespace zuv {

void Fail(int code, const char* what, std::string_view name) {
  throw FatalError(code, what, name);
}

std::size_t FormatFatalReport(const FatalError& error, char* buffer,
                              std::size_t capacity) noexcept {
  std::size_t length = 0;
  auto put = [&](std::string_view text) {
    // Two bytes stay free for the line end.
    std::size_t room = capacity - 2 - length;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer + length, text.data(), n);
    length += n;
  };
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
    put(error.name());
  }
  buffer[length++] = '\r';
  buffer[length++] = '\n';
  return length;
}

}  // namespace zuv
