// The command line of one zuvlab command, read by its declaration
// (lab/cli/options.h): options that take a value ("-n 10"), options that
// are flags, and the rest in order. The values and the rest refer to the
// given arguments, which must outlive the Arguments: a file name in a fatal
// report must stay valid until it is printed. A mistake is a UsageError:
// the command prints it with a hint to --help and exits 2.
#ifndef ZUV_LAB_CLI_ARGUMENTS_H_
#define ZUV_LAB_CLI_ARGUMENTS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "lab/cli/lab_context.h"
#include "lab/cli/options.h"

namespace zuv::lab {

inline constexpr int kUsageStatus = 2;

struct UsageError {
  std::string message;  // one line, Slovak, no line end
};

struct Arguments {
  std::vector<const std::string*> positional;
  std::map<std::string, const std::string*> values;  // by option, e.g. "-n": the last
  std::map<std::string, std::vector<const std::string*>> every;  // all, in order
  std::set<std::string> flags;                        // e.g. "--quiet"

  bool Has(const std::string& option) const { return values.count(option) != 0; }
  const std::string& Value(const std::string& option) const { return *values.at(option); }
  bool Flag(const std::string& flag) const { return flags.count(flag) != 0; }
  const std::string& Positional(std::size_t i) const { return *positional[i]; }
  std::vector<std::string> AllPositional() const {
    std::vector<std::string> out;
    for (const std::string* p : positional) out.push_back(*p);
    return out;
  }
  // Every value given to an option that may be repeated, in order.
  std::vector<std::string> Repeated(const std::string& option) const {
    std::vector<std::string> out;
    if (auto found = every.find(option); found != every.end()) {
      for (const std::string* value : found->second) out.push_back(*value);
    }
    return out;
  }
};

// Throws UsageError for an option that `line` does not declare, a missing
// or empty value (a value that is an option of `line` is missing), a value joined by '=', and a valued option given twice
// unless it is repeatable. "--help" is always a flag.
Arguments ParseArguments(std::span<const std::string> args, const CommandLine& line);

// When --help was given: writes the command's help text on standard output
// and returns true (the command then ends with status 0).
bool AnswerHelp(const Arguments& arguments, const CommandLine& line, LabContext& context);

// A whole number within [min, max] given to `option`; throws UsageError.
std::int64_t ParseWhole(const std::string& option, const std::string& text,
                        std::int64_t min, std::int64_t max);

// The options that replicate and compare share: --jobs J (default: the
// machine's threads) and --seed-from S, the base seed (default 1).
unsigned ParseJobs(const Arguments& arguments, unsigned hardwareThreads);
std::uint16_t ParseSeedFrom(const Arguments& arguments);

// --until T (a horizon in elapsed seconds) and --warmup W (0 to T - 1),
// for the commands that accept them.
RunSpan ParseRunSpan(const Arguments& arguments);

// What --arrivals, --work and --time (kRuleOptions) chose, by the table of
// rules; throws UsageError for another value.
RuleChoice ParseRules(const Arguments& arguments);
// What --cost and --within (kFigureOptions) chose; throws UsageError for a
// malformed value or a code given twice.
FigureChoice ParseFigures(const Arguments& arguments);
// With a horizon, a run in steps of `step` s (0: endless, not checked) ends
// at the last step end before the horizon, which may lie up to a step short
// of it; without one, at `ownEnd`, the end its scenario's settings give
// (none: each run decides). Throws UsageError when the warm-up is not
// before that end, so that nothing of the run would count.
void CheckWarmupBeforeEnd(const RunSpan& span, std::int64_t step,
                          std::optional<std::int64_t> ownEnd);

// Prints "zuvlab CMD: message (pomoc: zuvlab CMD --help)", one line, on
// standard error; returns 2.
int ReportUsage(LabContext& context, std::string_view command,
                const UsageError& error);

}  // namespace zuv::lab

#endif  // ZUV_LAB_CLI_ARGUMENTS_H_
