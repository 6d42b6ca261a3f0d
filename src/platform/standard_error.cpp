/*
 * Writes unbuffered to the standard error descriptor through one shared stream that never closes
 * it.
 */
#include "platform/standard_error.h"

#include <unistd.h>

#include <cerrno>

namespace zuv {
namespace {

class StandardErrorStream final : public OutputStream {
 public:
  int Write(const char* data, std::size_t size) override {
    while (size > 0) {
      // Cleared so that a failure without an errno yields EIO, not a stale number.
      errno = 0;
      ssize_t put = ::write(STDERR_FILENO, data, size);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno != 0 ? errno : EIO;
      if (put == 0) return kDiskFull;
      // After a partial write the loop goes on with the rest: 4 of 10 bytes taken leaves 6.
      data += put;
      size -= static_cast<std::size_t>(put);
    }
    return 0;
  }
  int Close() override { return 0; }
};

}  // namespace

OutputStream& StandardError() {
  static StandardErrorStream stream;
  return stream;
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace zuv
