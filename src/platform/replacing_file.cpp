/*
 * Writes go to the stream that CreateReplacement opened, and Commit closes it before renaming, so
 * a failure reported only at the close still keeps the old file in place.
 */
#include "platform/replacing_file.h"

#include "platform/fatal.h"

namespace zuv {

ReplacingFile::ReplacingFile(Platform& platform, const std::string& name)
    : platform_(platform), name_(name) {
  if (int code = platform_.CreateReplacement(name_, temporary_, destination_, stream_)) {
    Fail(code, kCreateFailed, name_);
  }
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) Discard();
}

void ReplacingFile::Write(std::string_view text) {
  if (int code = stream_->Write(text.data(), text.size())) {
    Fail(code, code == kDiskFull ? kDiskFullText : kWriteFailed, name_);
  }
}

void ReplacingFile::Commit() {
  if (int code = stream_->Close()) {
    Fail(code, code == kDiskFull ? kDiskFullText : kCloseFailed, name_);
  }
  if (!temporary_.empty()) {
    if (int code = platform_.Rename(temporary_, destination_)) {
      Fail(code, kCreateFailed, name_);
    }
  }
  // Set last: when the close or the rename throws, the destructor still finds it false and
  // discards the temporary file.
  committed_ = true;
}

void ReplacingFile::Discard() noexcept {
  stream_.reset();
  if (!temporary_.empty()) (void)platform_.Remove(temporary_);
}

}  // namespace zuv
