// LineReader: cuts a byte stream into lines. A carriage return, a carriage
// return followed by a line feed, or a bare line feed ends a line; a line
// end at the very end of the input starts no further line. Only the first
// 255 characters of a line are kept; the rest of it is skipped.
#ifndef ZUV_PLATFORM_TEXT_INPUT_H_
#define ZUV_PLATFORM_TEXT_INPUT_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zuv {

inline constexpr std::size_t kMaxLineLength = 255;

// Reads from an InputStream, which must outlive the reader. A failed read
// is a fatal error naming `name` (empty for standard input); `name` must
// outlive the reader.
class LineReader {
 public:
  enum class Substitute { kEndsText, kIsText };

  // With Substitute::kEndsText a character of code 26 ends the input.
  LineReader(InputStream& stream, std::string_view name, Substitute substitute);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Sets `line` to the next line, without its line end, and returns true;
  // returns false when the input has ended. A line is returned as soon as
  // its line end has arrived; a last line without a line end at the end of
  // the input. A read that a stop signal interrupts (standard input) also
  // returns false, with interrupted() true: the part of the line read so
  // far is dropped, and the next call reads on.
  bool ReadLine(std::string& line);

  // Whether the line last read was longer than kMaxLineLength and cut.
  bool lastLineCut() const { return lastLineCut_; }
  // Whether a character of code 26 ended the input (with kEndsText).
  bool endedAtSubstitute() const { return endedAtSubstitute_; }
  // Whether the last ReadLine was interrupted.
  bool interrupted() const { return interrupted_; }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // Makes at least one byte available; false at the end of the input.
  bool Fill();

  InputStream& stream_;
  std::string_view name_;
  Substitute substitute_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool interrupted_ = false;
  bool skipLineFeed_ = false;  // the last line ended at a carriage return
  bool lastLineCut_ = false;
  bool endedAtSubstitute_ = false;
};

}  // namespace zuv

#endif  // ZUV_PLATFORM_TEXT_INPUT_H_
