// CaptureStream: an OutputStream that keeps what it receives, write by
// write, and can be told to fail; Captured pairs one with a TextOutput that
// writes at every line end, for tests of the lines that objects print.
#ifndef ZUV_TESTS_SUPPORT_CAPTURE_STREAM_H_
#define ZUV_TESTS_SUPPORT_CAPTURE_STREAM_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/text_output.h"

namespace zuv::testing {

class CaptureStream final : public OutputStream {
 public:
  std::string text;                 // everything written so far
  std::vector<std::string> writes;  // each Write, as it came
  int failWrite = 0;  // the n-th Write (from 1) fails with writeCode
  int writeCode = 0;
  int closeCode = 0;  // what Close returns
  int closes = 0;

  int Write(const char* data, std::size_t size) override {
    writes.emplace_back(data, size);
    if (static_cast<int>(writes.size()) == failWrite) return writeCode;
    text.append(data, size);
    return 0;
  }
  int Close() override {
    ++closes;
    return closeCode;
  }
};

struct Captured {
  CaptureStream stream;
  TextOutput out{stream, "", TextOutput::Flushing::kEveryLine};

  // What has been written, including anything not yet ended by a line end.
  const std::string& Text() {
    out.Flush();
    return stream.text;
  }
};

}  // namespace zuv::testing

#endif  // ZUV_TESTS_SUPPORT_CAPTURE_STREAM_H_
