#include "lab/program/lab_program.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>
#include <system_error>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/experiment/experiment.h"
#include "platform/fatal.h"

namespace zuv::lab {
namespace {

constexpr std::array<LabCommand, 8> kCommands = {{
    {"stats", StatsCommand, "ukazovatele jedneho behu scenara", kStatsCommandLine},
    {"check", CheckCommand, "pravdepodobne chyby v scenari", kCheckCommandLine},
    {"report", ReportCommand, "stranka HTML s grafmi", kReportCommandLine},
    {"replicate", ReplicateCommand, "mnoho replikacii s intervalmi spolahlivosti",
     kReplicateCommandLine},
    {"compare", CompareCommand, "porovnanie variantov na spolocnych nahodnych cislach",
     kCompareCommandLine},
    {"merge", MergeCommand, "zlucenie casti replikacii z viacerych strojov", kMergeCommandLine},
    {"records", RecordsCommand, "jeden riadok CSV na navstevu zakaznika", kRecordsCommandLine},
    {"warmup", WarmupCommand, "dlzka zahrievania pre ustaleny stav (MSER-5)",
     kWarmupCommandLine},
}};

std::string Help() {
  std::string text =
      "Pouzitie: zuvlab PRIKAZ [volby]\n"
      "Spusta scenare programu zuv a pocita z nich ukazovatele.\n\nPrikazy:\n";
  for (const LabCommand& command : kCommands) {
    std::string line = "  " + std::string(command.name);
    // The name column is 14 characters with its two leading blanks: "replicate" fills 11 and
    // leaves 3. resize would also cut, so a name longer than 12 characters would lose its end.
    line.resize(14, ' ');
    text += line + std::string(command.summary) + "\n";
  }
  text +=
      "\n  zuvlab PRIKAZ --help   pomoc k prikazu\n"
      "  zuvlab --version       verzia programu\n";
  return text;
}

// The date, as reports print it (YYYY-MM-DD).
std::string Today(Platform& platform) {
  Date date = platform.CurrentDate();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// zuvlab's reports go to standard error: standard output holds data. Like
// every diagnostic of zuvlab, the line ends in LF. On a terminal the line is
// wiped first: it may hold the ^C that the terminal echoed, or a progress
// line.
int Report(Platform& platform, const FatalError& error) noexcept {
  char line[520] = "\r\033[K";
  const std::size_t wipe = platform.StandardError().IsTerminal() ? 4 : 0;
  std::size_t length =
      FormatFatalReport(error, line + 4, sizeof line - 4, ReportLineEnd::kLf);
  (void)platform.StandardError().Write(line + 4 - wipe, length + wipe);
  return error.code();
}

}  // namespace

std::span<const LabCommand> LabCommands() { return kCommands; }

int RunLabProgram(std::span<const std::string> args, Platform& platform) {
  try {
    LabContext context{platform,
                       platform.StandardOutput(),
                       platform.StandardError(),
                       platform.StandardError().IsTerminal(),
                       platform.HardwareThreads(),
                       ScenarioLoader(platform),
                       Today(platform)};
    // A signal after the command's outputs were complete changes nothing:
    // the command has done what it was asked.
    return RunLab(args, context);
  } catch (const FatalError& error) {
    return Report(platform, EndingOf(platform, error));
  } catch (const std::bad_alloc&) {
    return Report(platform, FatalError(kOutOfMemory, kMemoryFailed, {}));
  } catch (const std::system_error& error) {
    // A thread, a lock or another resource of the runtime that cannot be had.
    int code = error.code().value();
    return Report(platform, FatalError(code > 0 ? code : EAGAIN, kThreadFailed, {}));
  }
}

int RunLab(std::span<const std::string> args, LabContext& context) {
  if (args.empty()) {
    return ReportUsage(context, "", UsageError{"chyba prikaz"});
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    WriteOut(context, Help());
    return 0;
  }
  if (first == "--version") {
    WriteOut(context, "zuvlab " + std::string(LabVersion()) + "\n");
    return 0;
  }
  for (const LabCommand& command : kCommands) {
    if (command.name == first) {
      // Set before the command runs, so that the context already names it during the run. The
      // command receives the arguments without its own name.
      context.command = command.name;
      return command.run(args.subspan(1), context);
    }
  }
  return ReportUsage(context, "", UsageError{"neznamy prikaz " + first});
}

}  // namespace zuv::lab
