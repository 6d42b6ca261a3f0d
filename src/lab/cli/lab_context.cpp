/*
 * Carries a command's text to the standard streams and its files into place. Failures on standard
 * output are fatal, those on standard error are dropped, and reports first pass a check for a
 * pending stop signal.
 */
#include "lab/cli/lab_context.h"

#include "platform/fatal.h"
#include "platform/read_file.h"
#include "platform/visible_text.h"

namespace zuv::lab {

namespace {

void WriteStandardOutput(LabContext& context, std::string_view text) {
  // Write returns 0 on success, otherwise an error code.
  if (int code = context.out.Write(text.data(), text.size())) {
    Fail(code, code == kDiskFull ? kDiskFullText : kStdoutFailed);
  }
}

}  // namespace

void WriteOut(LabContext& context, std::string_view text) {
  // Nothing is printed as if the work were complete once a stop signal came.
  ThrowIfInterrupted(context.platform);
  WriteStandardOutput(context, text);
}

void FinishOutputs(LabContext& context, std::span<ReplacingFile* const> files,
                   std::string_view report) {
  for (ReplacingFile* file : files) file->Finish();
  ThrowIfInterrupted(context.platform);
  if (!report.empty()) WriteStandardOutput(context, report);
  for (ReplacingFile* file : files) file->PutInPlace();
}

void WriteErr(LabContext& context, std::string_view text) {
  const bool lineEnd = text.ends_with('\n');
  // The final line end is set aside before escaping, so one inside the text is escaped and the
  // diagnostic stays on one line.
  std::string line = Visible(text.substr(0, text.size() - (lineEnd ? 1 : 0)));
  if (lineEnd) line += '\n';
  (void)context.err.Write(line.data(), line.size());
}

std::string ReadWholeFile(LabContext& context, const std::string& name) {
  return zuv::ReadWholeFile(context.platform, name);
}

std::string_view LabVersion() { return ZUV_VERSION; }

}  // namespace zuv::lab
