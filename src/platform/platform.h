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
  // number read; a count of 0 means the end of the input. Returns 0, or the
  // error number of a failed read.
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

  // The standard streams live as long as the Platform.
  virtual InputStream& StandardInput() = 0;
  virtual OutputStream& StandardOutput() = 0;

  virtual TimeOfDay CurrentTimeOfDay() = 0;
};

// The real operating system. The object lives for the whole program.
Platform& SystemPlatform();

}  // namespace zuv

#endif  // ZUV_PLATFORM_PLATFORM_H_
