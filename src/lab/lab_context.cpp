#include "lab/lab_context.h"

#include "platform/fatal.h"

namespace zuv::lab {

void WriteOut(LabContext& context, std::string_view text) {
  if (int code = context.out.Write(text.data(), text.size())) {
    Fail(code, code == kDiskFull ? kDiskFullText : kStdoutFailed);
  }
}

void WriteErr(LabContext& context, std::string_view text) {
  (void)context.err.Write(text.data(), text.size());
}

std::string ReadWholeFile(LabContext& context, const std::string& name) {
  std::unique_ptr<InputStream> stream;
  if (int code = context.platform.OpenForReading(name, stream)) Fail(code, kOpenFailed, name);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    std::size_t count = 0;
    if (int code = stream->Read(buffer, sizeof buffer, count)) Fail(code, kReadFailed, name);
    if (count == 0) break;
    text.append(buffer, count);
  }
  if (int code = stream->Close()) Fail(code, kCloseFailed, name);
  return text;
}

std::string_view LabVersion() { return ZUV_VERSION; }

}  // namespace zuv::lab
