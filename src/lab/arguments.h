// The command line of one zuvlab command: options that take a value
// ("-n 10" or "-n=10"), options that are flags, and the rest in order. A
// mistake is a UsageError: the command prints it with a hint to --help and
// exits 2.
#ifndef ZUV_LAB_ARGUMENTS_H_
#define ZUV_LAB_ARGUMENTS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "lab/lab_context.h"

namespace zuv::lab {

inline constexpr int kUsageStatus = 2;

struct UsageError {
  std::string message;  // one line, Slovak, no line end
};

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // by option, e.g. "-n": the last
  std::map<std::string, std::vector<std::string>> every;  // all, in order
  std::set<std::string> flags;                 // e.g. "--quiet"

  bool Has(const std::string& option) const { return values.count(option) != 0; }
  bool Flag(const std::string& flag) const { return flags.count(flag) != 0; }
  // Every value given to an option that may be repeated.
  std::vector<std::string> Repeated(const std::string& option) const {
    auto found = every.find(option);
    return found != every.end() ? found->second : std::vector<std::string>();
  }
};

// Throws UsageError for an unknown option or a missing value. "--help" is
// always a flag.
Arguments ParseArguments(std::span<const std::string> args,
                         const std::set<std::string>& valued,
                         const std::set<std::string>& flags);

// A whole number within [min, max] given to `option`; throws UsageError.
std::int64_t ParseWhole(const std::string& option, const std::string& text,
                        std::int64_t min, std::int64_t max);

// The options that replicate and compare share: --jobs J (default: the
// machine's threads), --seed-from S (default 1), and the check that the
// seeds S .. S+count-1 stay within 0..65535.
unsigned ParseJobs(const Arguments& arguments, unsigned hardware_threads);
std::uint16_t ParseSeedFrom(const Arguments& arguments);
void CheckSeedRange(std::uint16_t seed_from, std::size_t count);

// Prints "zuvlab CMD: message" and the hint on standard error; returns 2.
int ReportUsage(LabContext& context, std::string_view command,
                const UsageError& error);

}  // namespace zuv::lab

#endif  // ZUV_LAB_ARGUMENTS_H_
