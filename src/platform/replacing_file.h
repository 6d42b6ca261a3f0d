// An output file that appears only whole: it is written under a name of its
// own beside the file it replaces and renamed into place when complete, so
// that an existing file of that name stays untouched until then, and a run
// that fails or is interrupted leaves nothing half written. A terminal, a
// pipe or a device is written in place (Platform::CreateReplacement).
#ifndef ZUV_PLATFORM_REPLACING_FILE_H_
#define ZUV_PLATFORM_REPLACING_FILE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zuv {

class ReplacingFile {
 public:
  // Creates the file being written; a failure is the fatal report naming
  // `name`, which must outlive the object.
  ReplacingFile(Platform& platform, const std::string& name);
  // Unless put in place, the file being written is removed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Where the bytes go (for a TextOutput that writes through it); a failed
  // write through it must end the program before Finish.
  OutputStream& stream() { return *stream_; }
  const std::string& name() const { return name_; }

  // Writes all of `text`; a failure is the fatal report.
  void Write(std::string_view text);

  // Closes the file, its bytes on the disk; a failure is the fatal report.
  // Nothing is replaced yet: without PutInPlace the file goes.
  void Finish();

  // Gives the finished file its name; a failure is the fatal report.
  void PutInPlace();

 private:
  void Discard() noexcept;

  Platform& platform_;
  const std::string& name_;
  std::string temporary_;  // empty: written in place
  std::string target_;     // the file replaced: `name_` with its links followed
  std::unique_ptr<OutputStream> stream_;
  bool placed_ = false;
};

}  // namespace zuv

#endif  // ZUV_PLATFORM_REPLACING_FILE_H_
