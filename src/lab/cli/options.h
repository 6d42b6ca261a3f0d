// The options of a zuvlab command, declared once: what the parser accepts
// and what --help shows come from the same declaration, so that no option
// is accepted undocumented or documented and refused.
//
// A command declares its help as parts in the order they print: prose,
// tables of options (each option's name, its value's placeholder and its
// help lines, at a column) and synopses ("[--work PRAVIDLO]" in a usage
// line). The options it accepts are those of its tables and synopses.
// The options that several commands take are declared here once; a command
// that says more about one keeps its name and placeholder and gives its own
// help lines (WithHelp).
#ifndef ZUV_LAB_CLI_OPTIONS_H_
#define ZUV_LAB_CLI_OPTIONS_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zuv::lab {

struct Option {
  std::string_view name;        // "-n", "--quiet"
  std::string_view value = {};  // the placeholder of its value ("N"); empty: a flag
  std::string_view help = {};   // its help lines, each ending with '\n'
  bool repeatable = false;      // a value may be given more than once

  constexpr bool TakesValue() const { return !value.empty(); }
  constexpr Option WithHelp(std::string_view lines) const {
    Option other = *this;
    other.help = lines;
    return other;
  }
};

struct HelpPart {
  enum class Kind { kProse, kTable, kSynopsis };
  Kind kind;
  std::string_view text = {};             // kProse: printed as it is
  std::span<const Option> options = {};   // kTable, kSynopsis
  std::size_t column = 0;                 // kTable: where the help lines start
};

// The column of the help lines in most tables.
inline constexpr std::size_t kHelpColumn = 21;

constexpr HelpPart Prose(std::string_view text) {
  return {HelpPart::Kind::kProse, text, {}, 0};
}
// "  NAME VALUE" padded to `column` (one blank at least), then the help
// lines, the first beside it, the others indented to `column`.
constexpr HelpPart Table(std::span<const Option> options, std::size_t column = kHelpColumn) {
  return {HelpPart::Kind::kTable, {}, options, column};
}
// " [NAME VALUE]" for each option, in a row.
constexpr HelpPart Synopsis(std::span<const Option> options) {
  return {HelpPart::Kind::kSynopsis, {}, options, 0};
}

struct CommandLine {
  std::span<const HelpPart> help;
};

// The text of `command --help`.
std::string HelpText(const CommandLine& line);
// Every option the command accepts, in the order of its help.
std::vector<const Option*> DeclaredOptions(const CommandLine& line);
// The option of that name, or null.
const Option* FindOption(const CommandLine& line, std::string_view name);

// --- The options that several commands take -----------------------------

// Every command that runs scenarios: the arrival, work and time rules in
// place of the scenario's keys 4, 5 and 6 (ParseRules).
inline constexpr std::array<Option, 3> kRuleOptions = {{
    {"--arrivals", "PRAVIDLO",
     "poisson alebo step: prichody namiesto kluca 4\n"
     "scenara (Poissonov proces alebo pocet za krok)\n"},
    {"--work", "PRAVIDLO",
     "exponential alebo fixed: doba prace namiesto kluca 5\n"
     "(nahodna velkost prace alebo pevna doba)\n"},
    {"--time", "PRAVIDLO",
     "event alebo step: cas namiesto kluca 6 (kazda\n"
     "udalost vo svojom okamihu alebo kroky)\n"},
}};

// Every command that counts a run's figures: the costs of resources per
// hour, in place of the scenario's or besides them, and the limit of the
// service level (ParseFigures). The head of --cost is wider than the
// column, and its help has always stood two blanks from it.
inline constexpr std::array<Option, 2> kFigureOptions = {{
    {.name = "--cost",
     .value = "KOD=ZA_HODINU",
     .help = " naklady zdroja KOD za hodinu pritomnosti namiesto\n"
             "casti NAKLADY scenara, alebo navyse (aj viackrat)\n",
     .repeatable = true},
    {"--within", "SEKUNDY",
     "uroven sluzby: podiel prichodov zacatych najneskor\n"
     "tolko sekund po prichode (predvolene 600)\n"},
}};

// The run's horizon and warm-up (ParseRunSpan); each command says what its
// horizon does.
inline constexpr Option kUntilOption{"--until", "SEKUNDY"};
inline constexpr Option kWarmupOption{
    "--warmup", "SEKUNDY", "ukazovatele sa pocitaju az od tohto casu (zahrievanie)\n"};

// The threads and the base seed of replications (ParseJobs, ParseSeedFrom).
inline constexpr Option kJobsOption{"--jobs", "J",
                                    "pocet vlakien (predvolene vsetky jadra)\n"};
inline constexpr Option kSeedFromOption{"--seed-from", "S",
                                        "zakladne semienko (0 az 65535, predvolene 1)\n"};

// The number of replications.
inline constexpr Option kReplicationsOption{"-n", "N", "pocet replikacii\n"};

// The format of the data on standard output (ParseFormat).
inline constexpr Option kFormatOption{"--format", "F",
                                      "text (predvolene), csv alebo json\n"};

// The one table of a CSV output, for the commands that have several
// (ChooseTable); each command lists its tables in its help lines.
inline constexpr Option kTableOption{"--table", "TABULKA"};

// The hourly table in the text report also for a scenario without a day
// (a schedule or a cycle); the commands that have it show it for one with
// a day anyway.
inline constexpr Option kHoursOption{
    "--hours", {},
    "aj tabulka po hodinach (behu alebo cyklu klucom 7),\n"
    "ktoru scenar s castami PRICHODY, SMENY alebo klucom 7\n"
    "ukaze vzdy\n"};

// No progress line on a terminal.
inline constexpr Option kQuietOption{"--quiet", {},
                                     "bez riadku priebehu na chybovom vystupe\n"};

// The records of runs: one CSV row per customer visit, and one per change
// of a resource's state (RecordsCsv).
inline constexpr Option kRecordsOption{
    "--records", "SUBOR.csv",
    "zapise jeden riadok CSV na navstevu zakaznika\n"
    "(ako zuvlab records)\n"};
inline constexpr Option kStatesOption{
    "--states", "SUBOR.csv", "zapise jeden riadok CSV na zmenu stavu zdroja\n"};

}  // namespace zuv::lab

#endif  // ZUV_LAB_CLI_OPTIONS_H_
