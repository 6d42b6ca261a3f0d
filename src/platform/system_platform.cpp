// Platform over POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/platform.h"

namespace zuv {
namespace {

// Keeps errno meaningful: an operation that failed without setting it is
// reported as a plain input/output error.
int LastError() { return errno != 0 ? errno : EIO; }

class FdInput final : public InputStream {
 public:
  FdInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdInput() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }

  int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
    for (;;) {
      errno = 0;
      ssize_t got = ::read(fd_, buffer, capacity);
      if (got >= 0) {
        count = static_cast<std::size_t>(got);
        return 0;
      }
      if (errno != EINTR) return LastError();
    }
  }

  int Close() override {
    if (!owned_ || fd_ < 0) return 0;
    int fd = fd_;
    fd_ = -1;
    errno = 0;
    return ::close(fd) == 0 ? 0 : LastError();
  }

 private:
  int fd_;
  bool owned_;
};

class FdOutput final : public OutputStream {
 public:
  FdOutput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~FdOutput() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }

  int Write(const char* data, std::size_t size) override {
    while (size > 0) {
      errno = 0;
      ssize_t put = ::write(fd_, data, size);
      if (put > 0) {
        data += put;
        size -= static_cast<std::size_t>(put);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put == 0 || errno == ENOSPC) return kDiskFull;
      return LastError();
    }
    return 0;
  }

  int Close() override {
    if (!owned_ || fd_ < 0) return 0;
    int fd = fd_;
    fd_ = -1;
    errno = 0;
    if (::close(fd) == 0) return 0;
    return errno == ENOSPC ? kDiskFull : LastError();
  }

 private:
  int fd_;
  bool owned_;
};

class SystemPlatformImpl final : public Platform {
 public:
  int OpenForReading(const std::string& name,
                     std::unique_ptr<InputStream>& stream) override {
    errno = 0;
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LastError();
    stream = std::make_unique<FdInput>(fd, true);
    return 0;
  }

  int CreateForWriting(const std::string& name,
                       std::unique_ptr<OutputStream>& stream) override {
    errno = 0;
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    0666);
    if (fd < 0) return LastError();
    stream = std::make_unique<FdOutput>(fd, true);
    return 0;
  }

  InputStream& StandardInput() override { return input_; }
  OutputStream& StandardOutput() override { return output_; }

  TimeOfDay CurrentTimeOfDay() override {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    TimeOfDay time;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
    time.hundredths = static_cast<int>(now.tv_nsec / 10000000);
    return time;
  }

 private:
  FdInput input_{STDIN_FILENO, false};
  FdOutput output_{STDOUT_FILENO, false};
};

}  // namespace

Platform& SystemPlatform() {
  static SystemPlatformImpl platform;
  return platform;
}

}  // namespace zuv
