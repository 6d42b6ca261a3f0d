/*
 * Passes the lab commands' output and file reading on to the platform: a failed write to standard
 * output goes to Fail, with its own text for a full disk, while one to standard error is ignored.
 */
#include "lab/lab_context.h"

#include "platform/fatal.h"
#include "platform/read_file.h"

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
  return zuv::ReadWholeFile(context.platform, name);
}

std::string_view LabVersion() { return ZUV_VERSION; }

}  // namespace zuv::lab
