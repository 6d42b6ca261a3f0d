/*
 * Turns the words after a command's name into an Arguments value, then its option texts into
 * numbers, rules and spans. ParseArguments goes first and checks the words only against the
 * command's declaration; the typed readers then look up their own options, check the values and
 * fall back to defaults for options that were not given. Mistakes found on the way are thrown as
 * UsageError, for the command to catch and hand to ReportUsage.
 */
#include "lab/cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zuv::lab {

// Works on parsed arguments, so a command line with a mistake in it throws before --help is
// answered.
bool AnswerHelp(const Arguments& arguments, const CommandLine& line, LabContext& context) {
  if (!arguments.Flag("--help")) return false;
  WriteOut(context, HelpText(line));
  return true;
}

Arguments ParseArguments(std::span<const std::string> args, const CommandLine& line) {
  Arguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty word count as positional; a longer word with a leading '-' has to be
    // an option here.
    if (arg.size() < 2 || arg[0] != '-') {
      out.positional.push_back(&arg);
      continue;
    }
    // Only a word in option position gets here: the value "12=9.50" after --cost is consumed below
    // together with its option. "--until=3600" is refused with the spelling "--until 3600" as a
    // hint, while a flag or unknown name with '=' falls through to the unknown option error.
    if (auto eq = arg.find('='); eq != std::string::npos) {
      const Option* joined = FindOption(line, std::string_view(arg).substr(0, eq));
      if (joined != nullptr && joined->TakesValue()) {
        throw UsageError{"volbu a jej hodnotu oddelte medzerou: " + arg.substr(0, eq) + " " +
                         arg.substr(eq + 1)};
      }
    }
    const Option* option = FindOption(line, arg);
    // Tested before the null check, so --help works for a command that does not declare it.
    if (arg == "--help" || (option != nullptr && !option->TakesValue())) {
      out.flags.insert(arg);
    } else if (option != nullptr) {
      // A value that is itself an option of the command is the next
      // option: the value was left out ("--log --seed 7").
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1] == "--help" ||
          FindOption(line, args[i + 1]) != nullptr) {
        throw UsageError{"volbe " + arg + " chyba hodnota"};
      }
      // Without this check the later value would silently replace the earlier one in `values`.
      if (out.values.count(arg) != 0 && !option->repeatable) {
        throw UsageError{"volba " + arg + " je zadana viac ako raz"};
      }
      // The increment consumes the value, so the loop does not read it again as a word of its own.
      // A value such as "-5" is taken here when no option has that name, and is left to the typed
      // reader to judge.
      out.values[arg] = &args[++i];
      out.every[arg].push_back(out.values[arg]);
    } else {
      throw UsageError{"neznama volba " + arg};
    }
  }
  return out;
}

std::int64_t ParseWhole(const std::string& option, const std::string& text,
                        std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  // from_chars skips no blanks and takes no '+', and the end check refuses trailing text, so
  // "10x", " 10" and "" all fail. A number too large for 64 bits fails here too, with the same
  // message.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw UsageError{option + " chce cele cislo, nie '" + text + "'"};
  }
  if (value < min || value > max) {
    throw UsageError{option + " musi byt od " + std::to_string(min) + " do " +
                     std::to_string(max) + ", nie " + text};
  }
  return value;
}

RuleChoice ParseRules(const Arguments& arguments) {
  RuleChoice rules;
  // The rule of control key `key` that option `option` names, if given.
  auto chosen = [&](const char* option, std::uint8_t key) -> std::optional<std::uint16_t> {
    if (!arguments.Has(option)) return std::nullopt;
    const std::string& value = arguments.Value(option);
    int named = RuleValueNamed(key, value);
    // A negative result means the table has no such name for this key.
    if (named < 0) {
      throw UsageError{std::string(option) + " chce " + RuleNamesText(key, " alebo ") +
                       ", nie '" + value + "'"};
    }
    return static_cast<std::uint16_t>(named);
  };
  if (auto value = chosen("--arrivals", 4)) rules.arrivals = static_cast<ArrivalRule>(*value);
  if (auto value = chosen("--work", 5)) rules.work = static_cast<WorkRule>(*value);
  if (auto value = chosen("--time", 6)) rules.time = static_cast<TimeRule>(*value);
  return rules;
}

// For "12=9.50" the split at the first '=' gives code 12 and 9.5 per hour; "12=9,50" is refused
// because reading stops at the comma.
FigureChoice ParseFigures(const Arguments& arguments) {
  FigureChoice figures;
  for (const std::string& given : arguments.Repeated("--cost")) {
    const std::size_t eq = given.find('=');
    if (eq == std::string::npos) {
      throw UsageError{"--cost chce KOD=ZA_HODINU, napriklad 12=9.50, nie '" + given + "'"};
    }
    const auto code = static_cast<int>(ParseWhole("--cost", given.substr(0, eq), 0, 255));
    const std::string text = given.substr(eq + 1);
    double perHour = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), perHour);
    // Written as !(perHour >= 0) so that "nan", which from_chars accepts, is refused along with
    // negative numbers.
    if (ec != std::errc() || end != text.data() + text.size() || !(perHour >= 0) ||
        perHour > kMostCost) {
      throw UsageError{"--cost " + given + ": naklady za hodinu chcu cislo od 0 do " +
                       std::to_string(static_cast<long>(kMostCost)) +
                       " s desatinnou bodkou, nie '" + text + "'"};
    }
    // emplace keeps the first entry and reports the second. Codes are compared as numbers, so
    // "012=1" repeats "12=1".
    if (!figures.costPerHour.emplace(code, perHour).second) {
      throw UsageError{"--cost: zdroj " + std::to_string(code) + " je zadany viac ako raz"};
    }
  }
  if (arguments.Has("--within")) {
    // Whole numbers up to 2^50 convert to double exactly.
    figures.within = static_cast<double>(
        ParseWhole("--within", arguments.Value("--within"), 0, std::int64_t{1} << 50));
  }
  return figures;
}

unsigned ParseJobs(const Arguments& arguments, unsigned hardwareThreads) {
  // A thread count of 0, meaning unknown, still gives one job.
  if (!arguments.Has("--jobs")) return hardwareThreads > 0 ? hardwareThreads : 1;
  return static_cast<unsigned>(ParseWhole("--jobs", arguments.Value("--jobs"), 1, 4096));
}

std::uint16_t ParseSeedFrom(const Arguments& arguments) {
  if (!arguments.Has("--seed-from")) return 1;
  return static_cast<std::uint16_t>(
      ParseWhole("--seed-from", arguments.Value("--seed-from"), 0, 65535));
}

RunSpan ParseRunSpan(const Arguments& arguments) {
  constexpr std::int64_t kLongest = std::int64_t{1} << 50;
  RunSpan span;
  if (arguments.Has("--until")) {
    span.until = ParseWhole("--until", arguments.Value("--until"), 0, kLongest);
  }
  // Has to follow --until, whose value sets the upper bound: --until 3600 allows 0 to 3599. The
  // max keeps the range from being empty for --until 0, which leaves only 0.
  if (arguments.Has("--warmup")) {
    // Below the horizon: the range check is the whole rule.
    span.warmup = ParseWhole("--warmup", arguments.Value("--warmup"), 0,
                             span.until ? std::max<std::int64_t>(*span.until - 1, 0) : kLongest);
  }
  return span;
}

void CheckWarmupBeforeEnd(const RunSpan& span, std::int64_t step,
                          std::optional<std::int64_t> ownEnd) {
  // No warm-up cuts nothing off, so it passes even for a run that ends at 0.
  if (span.warmup == 0) return;
  if (!span.until) {
    if (!ownEnd || span.warmup < *ownEnd) return;
    throw UsageError{"--warmup musi byt mensie ako koniec behu: scenar konci v case " +
                     std::to_string(*ownEnd) + " s (dlhsi beh da --until)"};
  }
  if (step <= 0) return;
  // With step 60 and horizon 3600 this is 3599 / 60 * 60 = 3540, so a warm-up of 3539 passes and
  // 3540 is refused, although both lie below the horizon.
  const std::int64_t end = *span.until > 0 ? (*span.until - 1) / step * step : 0;
  if (span.warmup < end) return;
  throw UsageError{"--warmup musi byt mensie ako koniec behu: s krokom " + std::to_string(step) +
                   " s konci beh do casu " + std::to_string(*span.until) + " v case " +
                   std::to_string(end) + " s"};
}

int ReportUsage(LabContext& context, std::string_view command,
                const UsageError& error) {
  std::string line = "zuvlab";
  // An empty command gives "zuvlab: message (pomoc: zuvlab --help)" without doubled blanks.
  if (!command.empty()) (line += ' ') += command;
  line += ": " + error.message + " (pomoc: zuvlab ";
  if (!command.empty()) (line += command) += ' ';
  line += "--help)\n";
  WriteErr(context, line);
  return kUsageStatus;
}

}  // namespace zuv::lab
