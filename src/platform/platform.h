// The one door to the operating system: files, the standard streams and the
// time of day. Everything above this layer is plain C++ that reaches the
// outside only through a Platform, so tests can serve files from memory, fix
// the clock and make any operation fail.
#ifndef ZUV_PLATFORM_PLATFORM_H_
#define ZUV_PLATFORM_PLATFORM_H_

#include <cstddef>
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

  virtual TimeOfDay CurrentTimeOfDay() = 0;

  // The signal (kHangUpSignal, kKeyboardSignal or kTerminateSignal) that
  // has asked the program to stop since the last call, or 0; taking it
  // forgets it. When several came, a request to end (SIGTERM, SIGHUP)
  // outranks Ctrl-C. Cheap enough to ask after every step. A signal that
  // was ignored when the program started stays ignored and never shows
  // here.
  virtual int TakeInterrupt() = 0;
};

// The real operating system. The object lives for the whole program; made
// at the first call, it sets the program up: SIGPIPE and SIGXFSZ are
// ignored, so that such writes fail with EPIPE or EFBIG instead of killing
// the program, SIGINT, SIGTERM and SIGHUP only note their arrival (and
// interrupt a wait for standard input), and a closed standard descriptor
// is held by /dev/null.
Platform& SystemPlatform();

}  // namespace zuv

#endif  // ZUV_PLATFORM_PLATFORM_H_
