// An output file that appears only whole: it is written under a name of its
// own beside its final name (beside the file that a symbolic link of that
// name leads to, so that the link stays) and renamed into place when
// complete, so that an existing file of that name stays untouched until
// then, and a run that fails or is interrupted leaves nothing half
// written. A terminal, a pipe or a device is written in place
// (Platform::CreateReplacement).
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
  // Without Commit, the file being written is removed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Where the bytes go (for a TextOutput that writes through it); a failed
  // write through it must end the program before Commit.
  OutputStream& stream() { return *stream_; }
  const std::string& name() const { return name_; }

  // Writes all of `text`; a failure is the fatal report.
  void Write(std::string_view text);

  // Closes the file and gives it its name; a failure is the fatal report,
  // and the file being written is removed.
  void Commit();

 private:
  void Discard() noexcept;

  Platform& platform_;
  const std::string& name_;
  std::string temporary_;    // empty: written in place
  std::string destination_;  // the name the temporary file takes
  std::unique_ptr<OutputStream> stream_;
  bool committed_ = false;
};

}  // namespace zuv

#endif  // ZUV_PLATFORM_REPLACING_FILE_H_
