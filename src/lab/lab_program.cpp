/*
 * Starts a zuvlab command by its name: RunLab answers the help and version options itself and
 * otherwise passes the arguments after the first to the function found in kCommands, whose result
 * becomes its own. A missing or unknown command goes to ReportUsage.
 */
#include "lab/lab_program.h"

#include <array>
#include <string_view>

#include "lab/arguments.h"
#include "lab/commands.h"

namespace zuv::lab {
namespace {

struct Command {
  std::string_view name;
  CommandFunction run;
  std::string_view summary;
};

// Both the dispatch in RunLab and the list in Help read this table, so a new row, with the array's
// size raised, serves both. Help prints in this order.
constexpr std::array<Command, 7> kCommands = {{
    {"stats", StatsCommand, "ukazovatele jedneho behu scenara"},
    {"check", CheckCommand, "pravdepodobne chyby v scenari"},
    {"report", ReportCommand, "stranka HTML s grafmi"},
    {"replicate", ReplicateCommand, "mnoho replikacii s intervalmi spolahlivosti"},
    {"compare", CompareCommand, "porovnanie variantov na spolocnych nahodnych cislach"},
    {"merge", MergeCommand, "zlucenie casti replikacii z viacerych strojov"},
    {"warmup", WarmupCommand, "dlzka zahrievania pre ustaleny stav (MSER-5)"},
}};

std::string Help() {
  std::string text =
      "Pouzitie: zuvlab PRIKAZ [volby]\n"
      "Spusta scenare programu zuv a pocita z nich ukazovatele.\n\nPrikazy:\n";
  for (const Command& command : kCommands) {
    std::string line = "  " + std::string(command.name);
    // Pads to column 14, where the summaries start: "  stats" has 7 characters and gets 7 blanks.
    // A name of more than 12 characters would be cut.
    line.resize(14, ' ');
    text += line + std::string(command.summary) + "\n";
  }
  text +=
      "\n  zuvlab PRIKAZ --help   pomoc k prikazu\n"
      "  zuvlab --version       verzia programu\n";
  return text;
}

}  // namespace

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
  for (const Command& command : kCommands) {
    if (command.name == first) return command.run(args.subspan(1), context);
  }
  return ReportUsage(context, "", UsageError{"neznamy prikaz " + first});
}

}  // namespace zuv::lab
