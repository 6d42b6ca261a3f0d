// The fatal error: an input/output failure or exhausted memory ends the
// program at once with a one-line report and the error number as its exit
// status. Code that detects such a failure calls Fail(); the program entry
// catches the FatalError (and std::bad_alloc) in one place and reports it
// with ReportFatal. A run ended by a signal is reported the same way.
#ifndef ZUV_PLATFORM_FATAL_H_
#define ZUV_PLATFORM_FATAL_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace zuv {

class Platform;

class FatalError {
 public:
  // The longest file name kept; a longer one is cut, as the report line
  // would cut it.
  static constexpr std::size_t kMaxName = 400;

  // `what` must be a static text. `name`, the file involved (may be empty),
  // is copied, without allocating: the error outlives whatever named it.
  FatalError(int code, const char* what, std::string_view name) noexcept
      : code_(code), what_(what), size_(std::min(name.size(), kMaxName)) {
    std::copy_n(name.data(), size_, name_);
  }

  int code() const noexcept { return code_; }
  const char* what() const noexcept { return what_; }
  std::string_view name() const noexcept { return {name_, size_}; }
  // Whether standard output itself failed.
  bool OnStandardOutput() const noexcept;

 private:
  int code_;
  const char* what_;
  std::size_t size_;
  char name_[kMaxName];
};

// Throws the FatalError.
[[noreturn]] void Fail(int code, const char* what, std::string_view name = {});

// The error that ends a run stopped by `signal` (kHangUpSignal,
// kKeyboardSignal or kTerminateSignal): its number is 128 + the signal's.
FatalError InterruptionError(int signal) noexcept;

// Throws the InterruptionError of a stop signal that `platform` holds
// pending; returns when none came.
void ThrowIfInterrupted(Platform& platform);

// What ends the program for `error`, given the stop signal pending at the
// end: a call that the signal cut short (EINTR: the open of a named pipe
// that no one has opened at the other end yet) ends as the signal, and so
// does a stop by Ctrl-C after which a request to end (SIGTERM, SIGHUP)
// came, as that outranks it; anything else ends as `error`.
FatalError EndingOf(Platform& platform, const FatalError& error) noexcept;

// How a report line ends: zuv's lines end in CR LF, zuvlab's in LF.
enum class ReportLineEnd { kCrLf, kLf };

// Writes the report line of `error` into `buffer` ("Chyba N: what: name"
// and the line end) without allocating, and returns its length. The name's
// control characters are written as escapes (\t, \n, \r, \xHH), so that
// the report stays one line; a long name is cut to fit.
std::size_t FormatFatalReport(const FatalError& error, char* buffer, std::size_t capacity,
                              ReportLineEnd end = ReportLineEnd::kCrLf) noexcept;

// Writes the report of `error` and returns its number, the exit status.
// The report goes to standard output, on a line of its own (a line end
// first when `lineOpen`, the last line written there being unfinished);
// when standard output itself has failed, or fails to take the report, it
// goes to standard error. Never allocates or throws.
int ReportFatal(Platform& platform, const FatalError& error,
                bool lineOpen) noexcept;

// The texts of the reports.
inline constexpr const char kOpenFailed[] = "subor sa neda otvorit";
inline constexpr const char kReadFailed[] = "chyba pri citani suboru";
inline constexpr const char kCloseFailed[] = "chyba pri zatvarani suboru";
inline constexpr const char kCreateFailed[] = "subor sa neda vytvorit";
inline constexpr const char kWriteFailed[] = "chyba pri zapise do suboru";
inline constexpr const char kDiskFullText[] = "disk je plny";
inline constexpr const char kStdoutFailed[] =
    "chyba pri zapise na standardny vystup";
inline constexpr const char kStdinFailed[] =
    "chyba pri citani standardneho vstupu";
inline constexpr const char kMemoryFailed[] = "nedostatok pamate";
inline constexpr const char kThreadFailed[] = "vlakno sa neda spustit";
inline constexpr const char kHangUpText[] = "prerusenie signalom SIGHUP";
inline constexpr const char kKeyboardText[] = "prerusenie signalom SIGINT";
inline constexpr const char kTerminateText[] = "prerusenie signalom SIGTERM";

}  // namespace zuv

#endif  // ZUV_PLATFORM_FATAL_H_
