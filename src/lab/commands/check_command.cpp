// zuvlab check: what zuv accepts silently in a scenario but is probably a
// mistake.
#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/printer.h"
#include "scenario/scenario_check.h"

namespace zuv::lab {
namespace {

// The parser reads this list as well as --help, so removing the table of rules would also make the
// command refuse --arrivals, --work and --time.
constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab check SCENAR [volby]\n"),
    Table(kRuleOptions),
    Prose("\n"
          "Precita scenar ako zuv a vypise s cislom riadku vsetko, co zuv prijme bez\n"
          "slova, ale je asi chyba: cisla, ktore nie su cisla (desatinna ciarka,\n"
          "medzera na konci, pismeno) a citaju sa ako 0, hodnoty, ktore pretecu,\n"
          "opakovane kody, zdroje bez sluzby, rychlosti 0 a mensie alebo take male,\n"
          "ze prace nevojdu do rozsahu, casy prace, ciele a kroky od 32767,\n"
          "prazdne riadky, pokazene klucove slova, sluzby bez zdroja, prichody\n"
          "skreslene dlzkou kroku, chybajuce semienko, dlhe riadky, text za znakom 26,\n"
          "nazvy a jednotky v UTF-8 (zuv cita bajty ako Latin-1), znak UTF-8, ktory\n"
          "rozdeli skratenie nazvu, znacku BOM na zaciatku suboru a neznamy kluc\n"
          "riadenia, pre ktory zuv subor odmietne. Pri Poissonovych prichodoch\n"
          "(kluc 4:1 alebo --arrivals poisson) aj krok dlhy oproti casu prace a\n"
          "sluzby, ktorych zataz dosahuje kapacitu ich zdrojov.\n"
          "--arrivals, --work a --time nahradia kluce 4, 5 a 6 scenara ako pri stats.\n"
          "\n"
          "Navratova hodnota: 0, ked nic nenajde, 1, ked nieco najde.\n"),
};

}  // namespace

// A constexpr object has internal linkage unless declared extern first, so the declaration in
// commands.h must stay included above.
constexpr CommandLine kCheckCommandLine{kHelp};

int CheckCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  RuleChoice rules;
  try {
    a = ParseArguments(args, kCheckCommandLine);
    // Comes before the count of scenarios, so that "zuvlab check --help" succeeds without one.
    if (AnswerHelp(a, kCheckCommandLine, context)) return 0;
    rules = ParseRules(a);
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
  } catch (const UsageError& error) {
    return ReportUsage(context, "check", error);
  }
  const std::string& path = a.Positional(0);
  // The rules chosen on the command line go in beside the file's content, so the findings can
  // differ from those for the scenario as written.
  std::vector<Finding> findings =
      CheckScenario(ReadWholeFile(context, path), rules.arrivals, rules.work, rules.time);
  const Printer& text = PrinterFor(Format::kText);
  std::string out;
  for (const Finding& finding : findings) {
    out += text.Text(path) + ": ";
    if (finding.line > 0) out += "riadok " + std::to_string(finding.line) + ": ";
    out += text.Text(finding.text) + "\n";
  }
  // Called even when nothing was found and `out` is empty, so a pending stop signal still ends the
  // command instead of giving status 0.
  WriteOut(context, out);
  return findings.empty() ? 0 : 1;
}

}  // namespace zuv::lab
