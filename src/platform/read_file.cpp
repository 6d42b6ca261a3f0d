/*
 * Gathers a file's bytes in pieces of up to 64 KiB; an error number from the stream becomes a
 * thrown FatalError, so no partial text is returned.
 */
#include "platform/read_file.h"

#include <memory>

#include "platform/fatal.h"

namespace zuv {

std::string ReadWholeFile(Platform& platform, const std::string& name) {
  std::unique_ptr<InputStream> stream;
  if (int code = platform.OpenForReading(name, stream)) {
    Fail(code, kOpenFailed, name);
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    std::size_t count = 0;
    if (int code = stream->Read(buffer, sizeof buffer, count)) {
      Fail(code, kReadFailed, name);
    }
    // A short read does not end the loop.
    if (count == 0) break;
    text.append(buffer, count);
  }
  if (int code = stream->Close()) Fail(code, kCloseFailed, name);
  return text;
}

}  // namespace zuv
