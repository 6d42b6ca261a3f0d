// The one door to the operating system: files, the standard streams, the
// clock, threads and the stop signals. Everything above this layer is plain C++ that reaches the
// outside only through a Platform, so tests can serve files from memory, fix
// the clock and make any operation fail.
#ifndef ZUV_PLATFORM_PLATFORM_H_
#define ZUV_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace zuv {

// Error numbers of the program's own, next to the operating system's errno
// values: a write that wrote fewer bytes than asked (a full disk), and
// exhausted memory.
inline constexpr int kDiskFull = 101;
inline constexpr int kOutOfMemory = 203;

// What a read of standard input returns when a signal that asks the program
// to stop arrived while it waited (no error number is negative).
inline constexpr int kInterrupted = -1;

// The signals that ask the program to stop, by their POSIX numbers: the
// terminal hung up, Ctrl-C, and a plain kill.
inline constexpr int kHangUpSignal = 1;
inline constexpr int kKeyboardSignal = 2;
inline constexpr int kTerminateSignal = 15;

struct TimeOfDay {
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..59
  int hundredths = 0;  // 0..99
};

struct Date {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

// A thread started by the platform; it must be joined before it goes.
class Thread {
 public:
  virtual ~Thread() = default;
  // Waits until the thread's work has returned.
  virtual void Join() = 0;
};

// A source of bytes: a file opened for reading, or standard input.
class InputStream {
 public:
  virtual ~InputStream() = default;

  // Reads at most `capacity` bytes into `buffer` and sets `count` to the
  // number read; a count of 0 means the end of the input. Returns 0, the
  // error number of a failed read, or (standard input only) kInterrupted
  // when a signal that asks the program to stop has arrived and not yet
  // been taken (Platform::TakeInterrupt); nothing is read then.
  virtual int Read(char* buffer, std::size_t capacity, std::size_t& count) = 0;

  // Returns 0, or the error number of a failed close.
  virtual int Close() = 0;
};

// A sink of bytes: a created file, or standard output.
class OutputStream {
 public:
  virtual ~OutputStream() = default;

  // Writes all `size` bytes. Returns 0, kDiskFull when fewer bytes could be
  // written than asked, or another error number.
  virtual int Write(const char* data, std::size_t size) = 0;

  // Returns 0, or the error number of a failed close. Closing a standard
  // stream is a no-op.
  virtual int Close() = 0;

  // Whether the bytes go to a terminal, where a person reads them.
  virtual bool IsTerminal() { return false; }
};

// The operating system as the program sees it. Implementations: the real one
// (SystemPlatform) and the in-memory one of the tests.
class Platform {
 public:
  virtual ~Platform() = default;

  // Opens an existing file for reading. Returns 0 and sets `stream`, or
  // returns the error number.
  virtual int OpenForReading(const std::string& name,
                             std::unique_ptr<InputStream>& stream) = 0;

  // Creates the file anew, replacing any file of that name. Returns 0 and
  // sets `stream`, or returns the error number.
  virtual int CreateForWriting(const std::string& name,
                               std::unique_ptr<OutputStream>& stream) = 0;

  // The standard streams live as long as the Platform. A standard stream
  // that was closed when the program started fails every read or write
  // with EBADF; no file the program opens takes its place.
  virtual InputStream& StandardInput() = 0;
  virtual OutputStream& StandardOutput() = 0;
  virtual OutputStream& StandardError() = 0;

  // Opens a file that is to take the name `name` only once it is whole.
  // When `name` is a regular file, or nothing, a new file of a name of its
  // own is created in the same directory as the file it replaces (so that
  // Rename can put it in place), `temporary` is set to that name and
  // `destination` to the name Rename is to give it: `name`, or the file
  // that a symbolic link `name` leads to, so that the link stays. No
  // existing file is touched. Anything else (a terminal, a pipe, a device)
  // is opened as it is, and `temporary` is left empty. Returns 0 and sets
  // `stream`, or returns the error number.
  virtual int CreateReplacement(const std::string& name, std::string& temporary,
                                std::string& destination,
                                std::unique_ptr<OutputStream>& stream) = 0;

  // Gives the file `from` the name `to` at once, replacing any file of that
  // name. Returns 0 or the error number.
  virtual int Rename(const std::string& from, const std::string& to) = 0;

  // Removes the file. Returns 0 or the error number.
  virtual int Remove(const std::string& name) = 0;

  // Makes the directory, unless one of that name is there already. Returns
  // 0 or the error number.
  virtual int MakeDirectory(const std::string& name) = 0;

  virtual TimeOfDay CurrentTimeOfDay() = 0;
  virtual Date CurrentDate() = 0;
  // Seconds from some fixed moment on a clock that never goes back, for
  // measuring how long something takes.
  virtual double MonotonicSeconds() = 0;

  // Runs `work` on a new thread. Returns 0 and sets `thread`, or returns the
  // error number (the work is not run then). `work` must not throw.
  virtual int StartThread(std::function<void()> work,
                          std::unique_ptr<Thread>& thread) = 0;

  // How many threads the machine runs at once (at least 1).
  virtual unsigned HardwareThreads() = 0;

  // The signal (kHangUpSignal, kKeyboardSignal or kTerminateSignal) that
  // has asked the program to stop since the last call, or 0; taking it
  // forgets it. When several came, a request to end (SIGTERM, SIGHUP)
  // outranks Ctrl-C. Cheap enough to ask after every step. A signal that
  // was ignored when the program started stays ignored and never shows
  // here.
  virtual int TakeInterrupt() = 0;

  // The signal that TakeInterrupt would give, left in place: for a program
  // that a stop signal ends, whose threads all look. Safe on any thread.
  virtual int PendingInterrupt() = 0;
};

// The real operating system. The object lives for the whole program; made
// at the first call, it sets the program up: SIGPIPE and SIGXFSZ are
// ignored, so that such writes fail with EPIPE or EFBIG instead of killing
// the program, SIGINT, SIGTERM and SIGHUP only note their arrival (and
// interrupt a wait for standard input), a closed standard descriptor
// is held by /dev/null, and freed memory is kept for reuse (up to 256 MiB
// at a heap's top) rather than handed back to the system.
Platform& SystemPlatform();

}  // namespace zuv

#endif  // ZUV_PLATFORM_PLATFORM_H_
