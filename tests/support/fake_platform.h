// FakePlatform: the platform of the tests. Files live in memory, standard
// input is a given text, standard output and standard error are captured,
// the time of day is fixed, any operation can be made to fail (the n-th
// operation of a kind fails with a chosen error number), and a stop signal
// can be made to arrive at the n-th operation of a kind. Threads are real.
#ifndef ZUV_TESTS_SUPPORT_FAKE_PLATFORM_H_
#define ZUV_TESTS_SUPPORT_FAKE_PLATFORM_H_

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace zuv::testing {

class FakePlatform final : public Platform {
 public:
  enum class Op {
    kOpen,         // OpenForReading
    kCreate,       // CreateForWriting
    kRead,         // a read of a file
    kFileWrite,    // a write to a created file
    kFileClose,    // closing a file (read or written)
    kInputRead,    // a read of standard input
    kOutputWrite,  // a write to standard output
    kInterruptCheck,  // a call of TakeInterrupt: after each step or round
    kRename,       // Rename, putting a finished file in place
    kDirectory,    // MakeDirectory
    kThreadStart,  // StartThread
    kCount
  };

  // Files by name. A created file appears here, and grows with each write.
  std::map<std::string, std::string> files;
  std::string input;   // what standard input gives
  std::string output;  // what standard output received
  std::string error;   // what standard error received
  bool terminal = false;  // whether standard output is a terminal
  std::set<std::string> directories;  // made by MakeDirectory
  TimeOfDay time;
  Date date{2026, 1, 2};
  std::atomic<double> seconds{0};  // the monotonic clock
  unsigned hardwareThreads = 4;
  // The largest piece one read hands out (to cut input at odd places).
  std::size_t readPiece = 1 << 20;

  // Makes the `nth` operation (counted from 1) of kind `op` fail with
  // `code`; a write that fails with kDiskFull first writes half its bytes.
  void FailAt(Op op, int nth, int code) {
    failAt_[static_cast<int>(op)] = nth;
    failCode_[static_cast<int>(op)] = code;
  }
  // Makes `signal` arrive at the `nth` operation of kind `op`. It waits to
  // be taken by TakeInterrupt; meanwhile every read of standard input is
  // interrupted by it (that read included), as on the real platform.
  void RaiseAt(Op op, int nth, int signal) {
    raiseAt_[static_cast<int>(op)] = nth;
    raiseSignal_[static_cast<int>(op)] = signal;
  }
  // A stop signal arrives now; safe on any thread.
  void Raise(int signal) { pending_ = signal; }
  // How many operations of kind `op` have been attempted.
  int Count(Op op) const { return count_[static_cast<int>(op)]; }

  int OpenForReading(const std::string& name,
                     std::unique_ptr<InputStream>& stream) override {
    if (int code = Attempt(Op::kOpen)) return code;
    auto found = files.find(name);
    if (found == files.end()) return ENOENT;
    stream = std::make_unique<FileInput>(*this, found->second);
    return 0;
  }

  int CreateForWriting(const std::string& name,
                       std::unique_ptr<OutputStream>& stream) override {
    if (int code = Attempt(Op::kCreate)) return code;
    files[name].clear();
    stream = std::make_unique<FileOutput>(*this, name);
    return 0;
  }

  // The temporary name is the final one with "~" and a number.
  int CreateReplacement(const std::string& name, std::string& temporary,
                        std::string& destination,
                        std::unique_ptr<OutputStream>& stream) override {
    if (int code = Attempt(Op::kCreate)) return code;
    temporary = name + "~" + std::to_string(++temporaries_);
    destination = name;
    files[temporary].clear();
    stream = std::make_unique<FileOutput>(*this, temporary);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (int code = Attempt(Op::kRename)) return code;
    auto found = files.find(from);
    if (found == files.end()) return ENOENT;
    std::string content = std::move(found->second);
    files.erase(found);
    files[to] = std::move(content);
    return 0;
  }

  int Remove(const std::string& name) override {
    return files.erase(name) != 0 ? 0 : ENOENT;
  }

  int MakeDirectory(const std::string& name) override {
    if (int code = Attempt(Op::kDirectory)) return code;
    directories.insert(name);
    return 0;
  }

  Date CurrentDate() override { return date; }
  double MonotonicSeconds() override { return seconds; }

  int StartThread(std::function<void()> work,
                  std::unique_ptr<Thread>& thread) override {
    if (int code = Attempt(Op::kThreadStart)) return code;
    thread = std::make_unique<RealThread>(std::move(work));
    return 0;
  }

  unsigned HardwareThreads() override { return hardwareThreads; }

  int PendingInterrupt() override { return pending_; }

  InputStream& StandardInput() override { return stdin_; }
  OutputStream& StandardOutput() override { return stdout_; }
  OutputStream& StandardError() override { return stderr_; }
  TimeOfDay CurrentTimeOfDay() override { return time; }
  int TakeInterrupt() override {
    Attempt(Op::kInterruptCheck);
    int signal = pending_;
    pending_ = 0;
    return signal;
  }

 private:
  class RealThread final : public Thread {
   public:
    explicit RealThread(std::function<void()> work) : thread_(std::move(work)) {}
    ~RealThread() override { Join(); }
    void Join() override {
      if (thread_.joinable()) thread_.join();
    }

   private:
    std::thread thread_;
  };

  int Attempt(Op op) {
    int index = static_cast<int>(op);
    ++count_[index];
    if (count_[index] == raiseAt_[index]) pending_ = raiseSignal_[index];
    return count_[index] == failAt_[index] ? failCode_[index] : 0;
  }

  int ReadFrom(Op op, const std::string& text, std::size_t& at, char* buffer,
               std::size_t capacity, std::size_t& count) {
    if (int code = Attempt(op)) return code;
    std::size_t n = text.size() - at;
    if (n > capacity) n = capacity;
    if (n > readPiece) n = readPiece;
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    count = n;
    return 0;
  }

  int WriteTo(Op op, std::string& text, const char* data, std::size_t size) {
    if (int code = Attempt(op)) {
      if (code == kDiskFull) text.append(data, size / 2);
      return code;
    }
    text.append(data, size);
    return 0;
  }

  class FileInput final : public InputStream {
   public:
    FileInput(FakePlatform& platform, std::string text)
        : platform_(platform), text_(std::move(text)) {}
    int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
      return platform_.ReadFrom(Op::kRead, text_, at_, buffer, capacity, count);
    }
    int Close() override { return platform_.Attempt(Op::kFileClose); }

   private:
    FakePlatform& platform_;
    std::string text_;
    std::size_t at_ = 0;
  };

  class FileOutput final : public OutputStream {
   public:
    FileOutput(FakePlatform& platform, std::string name)
        : platform_(platform), name_(std::move(name)) {}
    int Write(const char* data, std::size_t size) override {
      return platform_.WriteTo(Op::kFileWrite, platform_.files[name_], data,
                               size);
    }
    int Close() override { return platform_.Attempt(Op::kFileClose); }

   private:
    FakePlatform& platform_;
    std::string name_;
  };

  class StandardIn final : public InputStream {
   public:
    explicit StandardIn(FakePlatform& platform) : platform_(platform) {}
    int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
      int code = platform_.ReadFrom(Op::kInputRead, platform_.input, at_,
                                    buffer, capacity, count);
      if (code == 0 && platform_.pending_ != 0) {
        at_ -= count;  // nothing is read
        return kInterrupted;
      }
      return code;
    }
    int Close() override { return 0; }

   private:
    FakePlatform& platform_;
    std::size_t at_ = 0;
  };

  class StandardOut final : public OutputStream {
   public:
    explicit StandardOut(FakePlatform& platform) : platform_(platform) {}
    int Write(const char* data, std::size_t size) override {
      return platform_.WriteTo(Op::kOutputWrite, platform_.output, data, size);
    }
    int Close() override { return 0; }
    bool IsTerminal() override { return platform_.terminal; }

   private:
    FakePlatform& platform_;
  };

  class StandardErr final : public OutputStream {
   public:
    explicit StandardErr(FakePlatform& platform) : platform_(platform) {}
    int Write(const char* data, std::size_t size) override {
      platform_.error.append(data, size);
      return 0;
    }
    int Close() override { return 0; }

   private:
    FakePlatform& platform_;
  };

  static constexpr int kKinds = static_cast<int>(Op::kCount);
  int count_[kKinds] = {};
  int failAt_[kKinds] = {};
  int failCode_[kKinds] = {};
  int raiseAt_[kKinds] = {};
  int raiseSignal_[kKinds] = {};
  std::atomic<int> pending_{0};  // the signal that has arrived and not been taken
  int temporaries_ = 0;
  StandardIn stdin_{*this};
  StandardOut stdout_{*this};
  StandardErr stderr_{*this};
};

}  // namespace zuv::testing

#endif  // ZUV_TESTS_SUPPORT_FAKE_PLATFORM_H_
