/*
 * Cuts the blocks read from a stream into lines. ReadLine scans the unread span between begin_ and
 * end_, and Fill fetches another block only when that span is empty, so one line may be gathered
 * over several blocks. The end of the input and a line feed still to be dropped are remembered
 * from call to call.
 */
#include "platform/text_input.h"

#include <cstring>

#include "platform/fatal.h"

namespace zuv {

LineReader::LineReader(InputStream& stream, std::string_view name,
                       Substitute substitute)
    : stream_(stream),
      name_(name),
      substitute_(substitute),
      buffer_(new char[kCapacity]) {}

bool LineReader::Fill() {
  if (begin_ < end_) return true;
  if (ended_) return false;
  std::size_t count = 0;
  int code = stream_.Read(buffer_.get(), kCapacity, count);
  if (code == kInterrupted) {
    interrupted_ = true;
    return false;
  }
  if (code != 0) {
    ended_ = true;
    if (name_.empty()) Fail(code, kStdinFailed);
    Fail(code, kReadFailed, name_);
  }
  begin_ = 0;
  end_ = count;
  if (count == 0) ended_ = true;
  return count != 0;
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  lastLineCut_ = false;
  interrupted_ = false;
  bool any = false;  // a character or a line end was seen
  for (;;) {
    if (!Fill()) {
      if (!interrupted_) return any;
      line.clear();
      return false;
    }
    const char* at = buffer_.get() + begin_;
    std::size_t available = end_ - begin_;
    // Dropped here, not right after the carriage return, because the line feed may not have been
    // read yet and waiting for it would hold back a finished line.
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (*at == '\n') {
        ++begin_;
        continue;
      }
    }
    std::size_t n = 0;
    while (n < available && at[n] != '\r' && at[n] != '\n' &&
           !(at[n] == '\x1a' && substitute_ == Substitute::kEndsText)) {
      ++n;
    }
    if (n > 0) any = true;
    // `line` never exceeds the limit, so this cannot wrap. With 250 characters kept and 10 more
    // found, 5 are appended and all 10 consumed.
    std::size_t keep = kMaxLineLength - line.size();
    if (n > keep) lastLineCut_ = true;
    line.append(at, n < keep ? n : keep);
    begin_ += n;
    if (n == available) continue;
    char stop = at[n];
    if (stop == '\x1a') {
      // The substitute character ends the text: nothing after it is read.
      ended_ = true;
      endedAtSubstitute_ = true;
      begin_ = end_;
      return any;
    }
    ++begin_;
    skipLineFeed_ = stop == '\r';
    return true;
  }
}

}  // namespace zuv
