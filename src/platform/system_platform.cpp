// Platform over POSIX calls.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>
#include <thread>

#include "platform/platform.h"

namespace zuv {
namespace {

// The free memory at the top of a heap that is kept rather than handed back.
constexpr int kKeptFreeMemory = 256 << 20;

static_assert(SIGHUP == kHangUpSignal && SIGINT == kKeyboardSignal &&
              SIGTERM == kTerminateSignal);

// The signal that asked the program to stop and has not been taken yet.
// The handler does nothing else.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteSignal(int signal) {
  // A request to end the program is never downgraded to a Ctrl-C.
  if (signal != SIGINT) {
    pendingSignal.store(signal);
  } else {
    int none = 0;
    pendingSignal.compare_exchange_strong(none, signal);
  }
}

// The signals that ask the program to stop.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Keeps errno meaningful: an operation that failed without setting it is
// reported as a plain input/output error.
int LastError() { return errno != 0 ? errno : EIO; }

// Waits until `fd` is ready for `events` (a non-blocking descriptor that
// answered EAGAIN); a failed poll leaves it to the next read or write to
// report the error.
void WaitFor(int fd, short events) {
  pollfd wanted{fd, events, 0};
  while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
  }
}

class FdInput final : public InputStream {
 public:
  // `interruptible`: the wait for input ends when a stop signal arrives.
  // `closed`: the descriptor was closed at start-up and only held.
  FdInput(int fd, bool owned, bool interruptible = false, bool closed = false)
      : fd_(fd), owned_(owned), interruptible_(interruptible), closed_(closed) {}
  ~FdInput() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }

  int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
    if (closed_) return EBADF;
    for (;;) {
      if (interruptible_ && WaitForInput()) return kInterrupted;
      errno = 0;
      ssize_t got = ::read(fd_, buffer, capacity);
      if (got >= 0) {
        count = static_cast<std::size_t>(got);
        return 0;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!interruptible_) WaitFor(fd_, POLLIN);
        continue;
      }
      return LastError();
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
  // Waits until input is ready; true when a stop signal came first. The
  // signals are blocked but while ppoll waits, so none can slip in between
  // the look at the flag and the wait.
  bool WaitForInput() {
    sigset_t stop = StopSignals();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &stop, &old);
    pollfd wanted{fd_, POLLIN, 0};
    while (pendingSignal.load() == 0 &&
           ::ppoll(&wanted, 1, nullptr, &old) < 0 && errno == EINTR) {
    }
    bool interrupted = pendingSignal.load() != 0;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return interrupted;
  }

  int fd_;
  bool owned_;
  bool interruptible_;
  bool closed_;
};

class FdOutput final : public OutputStream {
 public:
  // `closed`: the descriptor was closed at start-up and only held.
  FdOutput(int fd, bool owned, bool closed = false)
      : fd_(fd), owned_(owned), closed_(closed) {}
  ~FdOutput() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }

  int Write(const char* data, std::size_t size) override {
    if (closed_) return EBADF;
    while (size > 0) {
      errno = 0;
      ssize_t put = ::write(fd_, data, size);
      if (put > 0) {
        data += put;
        size -= static_cast<std::size_t>(put);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        WaitFor(fd_, POLLOUT);
        continue;
      }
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

  bool IsTerminal() override {
    if (terminal_ < 0) terminal_ = !closed_ && ::isatty(fd_) == 1;
    return terminal_ == 1;
  }

 private:
  int fd_;
  bool owned_;
  bool closed_;
  int terminal_ = -1;  // not asked yet
};

// Holds each closed standard descriptor with /dev/null, so that no file
// the program opens lands on it. Returns the set of those that were
// closed, one bit per descriptor.
unsigned HoldClosedStandardDescriptors() {
  unsigned closed = 0;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed |= 1u << fd;
    // The lowest free descriptor is this one.
    int held = ::open("/dev/null", O_RDWR);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
  return closed;
}

// Whether `directory` (a resolved path) is this process's table of open
// descriptors: /proc/PID/fd or /proc/PID/task/TID/fd.
bool IsOwnDescriptorTable(const std::string& directory) {
  std::string own = "/proc/" + std::to_string(::getpid());
  if (directory == own + "/fd") return true;
  std::string task = own + "/task/";
  if (directory.compare(0, task.size(), task) != 0 || directory.size() < 4 ||
      directory.compare(directory.size() - 3, 3, "/fd") != 0) {
    return false;
  }
  std::string thread = directory.substr(task.size(), directory.size() - 3 - task.size());
  return !thread.empty() &&
         thread.find_first_not_of("0123456789") == std::string::npos;
}

// The closed standard descriptor (in `closed`, one bit each) that `name`
// leads to, or -1. Such a name (/dev/stdout, /dev/fd/1, /proc/self/fd/1,
// or a link to one of them) would open the /dev/null that only holds the
// descriptor's place; the program treats it as the closed stream it
// stands for. The links of the name's last part are followed one by one,
// since a descriptor's entry reads as the file it leads to.
int HeldDescriptorNamed(const std::string& name, unsigned closed) {
  if (closed == 0 || name.empty()) return -1;
  // Only a name of the very file that holds a descriptor can be one.
  struct stat named {};
  if (::stat(name.c_str(), &named) != 0) return -1;
  bool holder = false;
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat held {};
    if ((closed & (1u << fd)) != 0 && ::fstat(fd, &held) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      holder = true;
    }
  }
  if (!holder) return -1;
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    std::size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") return -1;
    char* resolved = ::realpath(directory.c_str(), nullptr);
    if (resolved == nullptr) return -1;
    directory = resolved;
    std::free(resolved);
    if (IsOwnDescriptorTable(directory)) {
      if (last.size() != 1 || last[0] < '0' || last[0] > '2') return -1;
      int fd = last[0] - '0';
      return (closed & (1u << fd)) != 0 ? fd : -1;
    }
    std::string entry = (directory == "/" ? "" : directory) + "/" + last;
    char target[4096];
    ssize_t length = ::readlink(entry.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
      return -1;  // not a link: the name is the file itself
    }
    std::string next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : (directory == "/" ? "" : directory) + "/" + next;
  }
  return -1;
}

// Stop signals note their arrival without restarting the call they
// interrupt, so that a wait for input ends; a signal ignored at start-up
// (a job started in the background) stays ignored.
void SetUpSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction note {};
  note.sa_handler = NoteSignal;
  note.sa_mask = StopSignals();
  note.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 &&
        before.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal, &note, nullptr);
  }
}

// The permissions a created file gets: all that the umask allows.
mode_t CreatedMode() {
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

class StdThread final : public Thread {
 public:
  ~StdThread() override { Join(); }
  void Join() override {
    if (thread_.joinable()) thread_.join();
  }
  // Returns 0 or the error number of a thread that cannot be had.
  int Start(std::function<void()> work) {
    try {
      thread_ = std::thread(std::move(work));
      return 0;
    } catch (const std::system_error& error) {
      return error.code().value() != 0 ? error.code().value() : EAGAIN;
    }
  }

 private:
  std::thread thread_;
};

class SystemPlatformImpl final : public Platform {
 public:
  SystemPlatformImpl()
      : SystemPlatformImpl(HoldClosedStandardDescriptors()) {
    SetUpSignals();
    // Memory freed at the heap's top stays for the next use instead of
    // going back to the system: runs one after another (replications)
    // would otherwise take it back page by page, a fault each, on every
    // thread at once.
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
  }

  // A name that leads to a closed standard stream gives that stream as it
  // is: every read or write fails with EBADF.
  int OpenForReading(const std::string& name,
                     std::unique_ptr<InputStream>& stream) override {
    if (int fd = HeldDescriptorNamed(name, closed_); fd >= 0) {
      stream = std::make_unique<FdInput>(fd, false, false, true);
      return 0;
    }
    errno = 0;
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LastError();
    stream = std::make_unique<FdInput>(fd, true);
    return 0;
  }

  int CreateForWriting(const std::string& name,
                       std::unique_ptr<OutputStream>& stream) override {
    if (int fd = HeldDescriptorNamed(name, closed_); fd >= 0) {
      stream = std::make_unique<FdOutput>(fd, false, true);
      return 0;
    }
    errno = 0;
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    0666);
    if (fd < 0) return LastError();
    stream = std::make_unique<FdOutput>(fd, true);
    return 0;
  }

  int CreateReplacement(const std::string& name, std::string& temporary,
                        std::string& destination,
                        std::unique_ptr<OutputStream>& stream) override {
    temporary.clear();
    std::string target = name;
    struct stat status {};
    errno = 0;
    if (::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      // The file the link points to is replaced, not the link.
      char* resolved = ::realpath(name.c_str(), nullptr);
      if (resolved != nullptr) {
        target = resolved;
        std::free(resolved);
      }
    }
    errno = 0;
    bool exists = ::stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return LastError();
    if (exists && !S_ISREG(status.st_mode)) return CreateForWriting(name, stream);
    std::size_t slash = target.rfind('/');
    std::string directory =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The name must stay within a directory entry's length.
    if (base.size() > 200) base.resize(200);
    std::string pattern = directory + "." + base + ".XXXXXX";
    errno = 0;
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return LastError();
    if (::fchmod(fd, exists ? (status.st_mode & 07777) : mode_) != 0) {
      int code = LastError();
      ::close(fd);
      ::unlink(pattern.c_str());
      return code;
    }
    temporary = pattern;
    destination = target;
    stream = std::make_unique<FdOutput>(fd, true);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    errno = 0;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
  }

  int Remove(const std::string& name) override {
    errno = 0;
    return ::unlink(name.c_str()) == 0 ? 0 : LastError();
  }

  int MakeDirectory(const std::string& name) override {
    errno = 0;
    if (::mkdir(name.c_str(), 0777) == 0) return 0;
    int code = LastError();
    struct stat status {};
    if (code == EEXIST && ::stat(name.c_str(), &status) == 0 &&
        S_ISDIR(status.st_mode)) {
      return 0;
    }
    return code == EEXIST ? ENOTDIR : code;
  }

  InputStream& StandardInput() override { return input_; }
  OutputStream& StandardOutput() override { return output_; }
  OutputStream& StandardError() override { return error_; }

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

  Date CurrentDate() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    Date date;
    if (::localtime_r(&now, &local) != nullptr) {
      date.year = local.tm_year + 1900;
      date.month = local.tm_mon + 1;
      date.day = local.tm_mday;
    }
    return date;
  }

  double MonotonicSeconds() override {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }

  int StartThread(std::function<void()> work,
                  std::unique_ptr<Thread>& thread) override {
    auto made = std::make_unique<StdThread>();
    if (int code = made->Start(std::move(work))) return code;
    thread = std::move(made);
    return 0;
  }

  unsigned HardwareThreads() override {
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
  }

  int PendingInterrupt() override {
    return pendingSignal.load(std::memory_order_relaxed);
  }

  int TakeInterrupt() override {
    if (pendingSignal.load(std::memory_order_relaxed) == 0) return 0;
    return pendingSignal.exchange(0);
  }

 private:
  explicit SystemPlatformImpl(unsigned closed)
      : closed_(closed),
        input_(STDIN_FILENO, false, true, (closed & 1u) != 0),
        output_(STDOUT_FILENO, false, (closed & 2u) != 0),
        error_(STDERR_FILENO, false, (closed & 4u) != 0),
        mode_(CreatedMode()) {}

  unsigned closed_;  // the standard descriptors closed at start-up
  FdInput input_;
  FdOutput output_;
  FdOutput error_;
  mode_t mode_;
};

}  // namespace

Platform& SystemPlatform() {
  static SystemPlatformImpl platform;
  return platform;
}

}  // namespace zuv
