// MemoryInput: an InputStream over bytes already in memory, such as a
// scenario file read once and parsed many times.
#ifndef ZUV_PLATFORM_MEMORY_INPUT_H_
#define ZUV_PLATFORM_MEMORY_INPUT_H_

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace zuv {

// The bytes must outlive the stream. Reads never fail.
class MemoryInput final : public InputStream {
 public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}

  int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
    count = std::min(capacity, bytes_.size() - at_);
    if (count > 0) std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return 0;
  }
  int Close() override { return 0; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace zuv

#endif  // ZUV_PLATFORM_MEMORY_INPUT_H_
