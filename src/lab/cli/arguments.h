// The command line of one zuvlab command: options that take a value
// ("-n 10"), options that are flags, and the rest in order. The values and
// the rest refer to the given arguments, which must outlive the Arguments:
// a file name in a fatal report must stay valid until it is printed. A
// mistake is a UsageError: the command prints it with a hint to --help and
// exits 2.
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

// Throws UsageError for an unknown option, a missing or empty value, and a
// valued option given twice unless it is `repeatable`. "--help" is always a
// flag.
Arguments ParseArguments(std::span<const std::string> args,
                         const std::set<std::string>& valued,
                         const std::set<std::string>& flags,
                         const std::set<std::string>& repeatable = {});

// A whole number within [min, max] given to `option`; throws UsageError.
std::int64_t ParseWhole(const std::string& option, const std::string& text,
                        std::int64_t min, std::int64_t max);

// The options that replicate and compare share: --jobs J (default: the
// machine's threads) and --seed-from S, the base seed (default 1).
unsigned ParseJobs(const Arguments& arguments, unsigned hardware_threads);
std::uint16_t ParseSeedFrom(const Arguments& arguments);

// --until T (a horizon in elapsed seconds) and --warmup W (0 to T - 1),
// for the commands that accept them.
RunSpan ParseRunSpan(const Arguments& arguments);

// The options of every command that runs scenarios: --arrivals
// poisson|step and --work exponential|fixed, as the help texts show them
// (kRuleOptionsHelp), and their names for ParseArguments.
inline constexpr std::string_view kRuleOptionsHelp =
    "  --arrivals PRAVIDLO poisson alebo step: prichody namiesto kluca 4\n"
    "                     scenara (Poissonov proces alebo pocet za krok)\n"
    "  --work PRAVIDLO    exponential alebo fixed: doba prace namiesto kluca 5\n"
    "                     (nahodna velkost prace alebo pevna doba)\n";
inline const std::set<std::string> kRuleOptions = {"--arrivals", "--work"};
// The valued options `valued` and the rule options together.
std::set<std::string> WithRuleOptions(std::set<std::string> valued);
// What --arrivals and --work chose; throws UsageError for another value.
RuleChoice ParseRules(const Arguments& arguments);
// The options of every command that counts a run's figures (stats,
// replicate, compare, report): --cost CODE=PER_HOUR, which may be repeated,
// and --within SECONDS, as the help texts show them (kFigureOptionsHelp),
// and their names for ParseArguments.
inline constexpr std::string_view kFigureOptionsHelp =
    "  --cost KOD=ZA_HODINU  naklady zdroja KOD za hodinu pritomnosti namiesto\n"
    "                     casti NAKLADY scenara, alebo navyse (aj viackrat)\n"
    "  --within SEKUNDY   uroven sluzby: podiel prichodov zacatych najneskor\n"
    "                     tolko sekund po prichode (predvolene 600)\n";
inline const std::set<std::string> kFigureOptions = {"--cost", "--within"};
inline const std::set<std::string> kRepeatedFigureOptions = {"--cost"};
// The valued options `valued` and the figure options together.
std::set<std::string> WithFigureOptions(std::set<std::string> valued);
// What --cost and --within chose; throws UsageError for a malformed value
// or a code given twice.
FigureChoice ParseFigures(const Arguments& arguments);
// With a horizon, a run in steps of `step` s (0: endless, not checked) ends
// at the last step end before the horizon, which may lie up to a step short
// of it; throws UsageError when the warm-up is not before that end, so that
// nothing of the run would count.
void CheckWarmupBeforeEnd(const RunSpan& span, std::int64_t step);

// Prints "zuvlab CMD: message (pomoc: zuvlab CMD --help)", one line, on
// standard error; returns 2.
int ReportUsage(LabContext& context, std::string_view command,
                const UsageError& error);

}  // namespace zuv::lab

#endif  // ZUV_LAB_CLI_ARGUMENTS_H_
