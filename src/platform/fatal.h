// The fatal error: an input/output failure or exhausted memory ends the
// program at once with a one-line report and the error number as its exit
// status. Code that detects such a failure calls Fail(); the program entry
// catches the FatalError (and std::bad_alloc) in one place and reports it.
#ifndef ZUV_PLATFORM_FATAL_H_
#define ZUV_PLATFORM_FATAL_H_

#include <cstddef>
#include <string_view>

namespace zuv {

class FatalError {
 public:
  // `what` must be a static text; `name` (the file involved, may be empty)
  // must outlive the error, as the program's file names do.
  FatalError(int code, const char* what, std::string_view name) noexcept
      : code_(code), what_(what), name_(name) {}

  int code() const noexcept { return code_; }
  const char* what() const noexcept { return what_; }
  std::string_view name() const noexcept { return name_; }

 private:
  int code_;
  const char* what_;
  std::string_view name_;
};

// Throws the FatalError.
[[noreturn]] void Fail(int code, const char* what, std::string_view name = {});

// Writes the report line of `error` into `buffer` ("Chyba N: what: name"
// and CR LF) without allocating, and returns its length; a long name is cut
// to fit.
std::size_t FormatFatalReport(const FatalError& error, char* buffer,
                              std::size_t capacity) noexcept;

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

}  // namespace zuv

#endif  // ZUV_PLATFORM_FATAL_H_
