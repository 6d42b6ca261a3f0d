// zuvlab stats: the figures of one run.
#include <cmath>
#include <memory>
#include <optional>

#include "lab/arguments.h"
#include "lab/commands.h"
#include "lab/data_format.h"
#include "lab/replication_summary.h"
#include "lab/text_table.h"
#include "lab/scenario_loading.h"
#include "lab/scenario_run.h"
#include "platform/fatal.h"
#include "platform/text_output.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

// StatsCommand prints this followed by kRuleOptionsHelp, so the rule options are not described
// here.
constexpr std::string_view kHelp =
    "Pouzitie: zuvlab stats SCENAR [volby]\n"
    "Spusti scenar ako davkovy beh programu zuv a vypise, kolko poziadaviek\n"
    "prislo, ako dlho cakali, aky dlhy bol rad, ako boli vytazene zdroje a co\n"
    "ktora sluzba a ktory zdroj zarobili.\n"
    "\n"
    "  --seed N           semienko namiesto riadku 3:N scenara (0 az 65535)\n"
    "  --until SEKUNDY    namiesto cielov behu kroky, kym dalsi skonci pred\n"
    "                     tymto casom (moze byt aj za 32767, napr. 604800)\n"
    "  --warmup SEKUNDY   ukazovatele sa pocitaju az od tohto casu (zahrievanie):\n"
    "                     prichody po nom, zaciatky, trzba a praca od neho,\n"
    "                     cakanie poziadaviek, ktore prisli od neho\n"
    "  --log SUBOR        zapise zaznam udalosti ako zuv pre ten isty beh\n"
    "  --format F         text (predvolene), csv alebo json\n"
    "\n"
    "Cakanie je cas od prichodu poziadavky (koniec kroku, v ktorom prisla) po\n"
    "jej zaciatok; percentily su najblizsie poradie. Dlzka radu plati od\n"
    "pridelenia prace po posun hodin; trzba je cena zacatej prace.\n";

using stats::kResourceKeys;
using stats::kServiceKeys;

std::string Fixed(double value, int decimals) { return TextNumber(value, decimals); }
std::string Whole(double value) { return TextNumber(value, 0); }

// Used by the text report alone; the CSV and JSON reports keep code and name in separate fields
// and escape the name in their own way.
std::string ServiceName(const stats::ServiceLabel& label) {
  return std::to_string(label.code) + " " + Visible(label.name);
}

// Row s of the figures is read with label s, and resources likewise, so the figures must hold at
// least as many rows as the labels, in the same order. Columns are picked by their fixed position
// in a row: a change to the order of the keys must be followed here.
std::string TextReport(const std::string& path, const stats::ScenarioLabels& labels,
                       const stats::RunFigures& f, std::uint16_t stepLength,
                       std::int64_t warmup, bool poisson) {
  std::string out = "Scenar: " + Visible(path) + "\n";
  out += "Semienko " + Whole(f.run[0]) + ", koniec v case " + Whole(f.run[1]) +
         " s po " + Whole(f.run[2]) + " krokoch, trzba " + Fixed(f.run[3], 2) + "\n";
  if (warmup > 0) {
    out += "Ukazovatele od casu " + std::to_string(warmup) + " s (zahrievanie)\n";
  }
  if (!f.notice.empty()) out += "Upozornenie: " + f.notice + "\n";

  // The titles are spaced by hand to end where the cells end. The widths below are 28, 9, 8, 10, 8
  // and 11, a line of 74 characters; a changed width needs the title changed with it.
  out += "\nSluzba                       prichody  zacate dokoncene  cakaju      trzba\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += AlignLeft(ServiceName(labels.services[s]), 28) + AlignRight(Whole(row[0]), 9) +
           AlignRight(Whole(row[1]), 8) + AlignRight(Whole(row[2]), 10) + AlignRight(Whole(row[3]), 8) +
           AlignRight(Fixed(row[4], 2), 11) + "\n";
  }
  out += "\nCakanie (s)                  priemer  median    90 %    95 %  najviac"
         "   rad priem. najviac\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += AlignLeft(ServiceName(labels.services[s]), 28) + AlignRight(Fixed(row[5], 1), 9) +
           AlignRight(Whole(row[6]), 8) + AlignRight(Whole(row[7]), 8) + AlignRight(Whole(row[8]), 8) +
           AlignRight(Whole(row[9]), 9) + AlignRight(Fixed(row[12], 2), 13) + AlignRight(Whole(row[13]), 8) +
           "\n";
  }
  // The table of leftover requests appears when at least one service still has some waiting. With
  // 0, 4 and 0 waiting in three services it has a single row; with none waiting even its title is
  // left out.
  bool aged = false;
  for (const stats::ServiceRow& row : f.services) aged = aged || row[3] > 0;
  if (aged) {
    out += "\nCakaju na konci              pocet   vek priem. (s)  vek najviac (s)\n";
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      const stats::ServiceRow& row = f.services[s];
      if (row[3] == 0) continue;
      out += AlignLeft(ServiceName(labels.services[s]), 28) + AlignRight(Whole(row[3]), 6) +
             AlignRight(Fixed(row[10], 1), 17) + AlignRight(Whole(row[11]), 17) + "\n";
    }
  }
  out += "\nZdroj                        sluzba  zacate dokoncene  praca (s)  vytazenie"
         "      trzba\n";
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    const stats::ResourceRow& row = f.resources[r];
    // Utilisation is held as a share and shown as a percentage, so 0.756 becomes 75.6 %. A NaN
    // share is shown as a bare dash, tested before the multiplication so that no percent sign
    // follows it. A negative service number means the resource belongs to none.
    out += AlignLeft(std::to_string(label.code) + " " + Visible(label.name), 28) +
           AlignRight(label.service >= 0 ? std::to_string(label.service) : "---", 7) +
           AlignRight(Whole(row[0]), 8) + AlignRight(Whole(row[1]), 10) + AlignRight(Whole(row[2]), 11) +
           AlignRight(std::isnan(row[3]) ? "-" : Fixed(row[3] * 100, 1) + " %", 11) +
           AlignRight(Fixed(row[4], 2), 11) + "\n";
  }
  // Each step draws round(step / gap + U) arrivals: the step length changes
  // the rate that the mean gap alone gives. Poisson arrivals keep that rate
  // whatever the step.
  for (std::size_t s = 0; s < labels.services.size() && !poisson; ++s) {
    const stats::ServiceRow& row = f.services[s];
    double observed = row[14];
    double meant = row[15];
    // Warns when the hourly rates differ by more than a tenth of the intended one, in either
    // direction: for 12 intended, 13.5 observed warns (1.5 > 1.2) and 13 does not. A NaN on either
    // side makes a comparison false and so gives no warning.
    if (meant > 0 && stepLength > 0 && std::fabs(observed - meant) > 0.1 * meant) {
      // Why half a request: with U uniform between 0 and 1 and step / gap = 1.3, the sum rounds to
      // 1 in a fifth of the steps and to 2 in the rest, 1.8 on average. At a step of 60 s that
      // adds 30 requests an hour.
      out += "\nUpozornenie: sluzba " + ServiceName(labels.services[s]) + ": prislo " +
             Fixed(observed, 2) + " poziadaviek za hodinu, priemerny medzicas dava " +
             Fixed(meant, 2) + "; pri dlzke kroku " + std::to_string(stepLength) +
             " s pride za krok v priemere o polovicu poziadavky viac\n";
    } else if (meant > 0 && stepLength == 0) {
      // The first branch requires a positive step, so a service gets one of the two warnings at
      // most.
      out += "\nUpozornenie: sluzba " + ServiceName(labels.services[s]) +
             ": pri dlzke kroku 0 prichadzaju poziadavky bez plynutia casu\n";
    }
  }
  return out;
}

// Puts the separator before each value, so the text must already hold a first field, or the caller
// must drop the leading comma. The keys are read only for JSON; `values`, and then `keys` too,
// must have at least `count` entries.
void AppendFigures(std::string& out, const double* values, std::size_t count,
                   const std::string_view* keys, bool json) {
  for (std::size_t k = 0; k < count; ++k) {
    if (json) {
      out += ", " + JsonString(keys[k]) + ": " + JsonNumber(values[k]);
    } else {
      (out += ',') += DataNumber(values[k]);
    }
  }
}

// Writes the run's figures as members of the outer object, followed by one array for services and
// one for resources. The scenario comes first because AppendFigures starts with a comma and needs
// a member before it.
std::string JsonReport(const std::string& path, const stats::ScenarioLabels& labels,
                       const stats::RunFigures& f) {
  std::string out = "{\"scenario\": " + JsonString(path);
  AppendFigures(out, f.run.data(), f.run.size(), stats::kRunKeys.data(), true);
  // An empty notice becomes null rather than an empty string, so a reader can test for its
  // presence.
  out += ", \"notice\": " + (f.notice.empty() ? std::string("null") : JsonString(f.notice));
  out += ",\n \"services\": [";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceLabel& label = labels.services[s];
    // The comma goes before every element but the first, which leaves none after the last; without
    // services the array closes as [].
    out += s == 0 ? "\n  " : ",\n  ";
    out += "{\"code\": " + std::to_string(label.code) + ", \"name\": " +
           JsonString(label.name) + ", \"unit\": " + JsonString(label.unit);
    AppendFigures(out, f.services[s].data(), kServiceKeys.size(), kServiceKeys.data(), true);
    out += "}";
  }
  out += "],\n \"resources\": [";
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    out += r == 0 ? "\n  " : ",\n  ";
    // A resource without a service gets null here, where the text report prints dashes and the CSV
    // report an empty field.
    out += "{\"code\": " + std::to_string(label.code) + ", \"name\": " +
           JsonString(label.name) + ", \"service\": " +
           (label.service >= 0 ? std::to_string(label.service) : std::string("null"));
    AppendFigures(out, f.resources[r].data(), kResourceKeys.size(), kResourceKeys.data(),
                  true);
    out += "}";
  }
  out += "]}\n";
  return out;
}

// Three tables one after another, each with its own header line and parted by a blank line: the
// run, the services and the resources. A reader has to split at the blank lines, since the tables
// differ in their columns.
std::string CsvReport(const stats::ScenarioLabels& labels, const stats::RunFigures& f) {
  std::string out;
  // Each key brings its comma after it, because the notice column closes this header; the later
  // headers start with fixed columns and put the comma first.
  for (std::string_view key : stats::kRunKeys) out += std::string(key) + ",";
  out += "notice\n";
  std::string row;
  AppendFigures(row, f.run.data(), f.run.size(), stats::kRunKeys.data(), false);
  // The run's values open their line, so the comma that AppendFigures put first is cut: ",7,28800"
  // becomes "7,28800".
  out += row.substr(1) + "," + CsvField(f.notice) + "\n\ncode,name,unit";
  for (std::string_view key : kServiceKeys) (out += ',') += key;
  out += "\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceLabel& label = labels.services[s];
    out += std::to_string(label.code) + "," + CsvField(label.name) + "," +
           CsvField(label.unit);
    AppendFigures(out, f.services[s].data(), kServiceKeys.size(), kServiceKeys.data(),
                  false);
    out += "\n";
  }
  out += "\ncode,name,service";
  for (std::string_view key : kResourceKeys) (out += ',') += key;
  out += "\n";
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    out += std::to_string(label.code) + "," + CsvField(label.name) + "," +
           (label.service >= 0 ? std::to_string(label.service) : std::string());
    AppendFigures(out, f.resources[r].data(), kResourceKeys.size(), kResourceKeys.data(),
                  false);
    out += "\n";
  }
  return out;
}

}  // namespace

// Works in stages: the options are parsed, the scenario loaded, the warm-up checked against it,
// the run made, and the report printed last. Usage errors are caught in the two stages that check
// options; other failures pass to the caller.
int StatsCommand(std::span<const std::string> args, LabContext& context) {
  // Declared before the try because the stages after it still use them.
  Arguments a;
  RuleChoice rules;
  RunOptions options;
  Format format = Format::kText;
  try {
    a = ParseArguments(args, WithRuleOptions({"--seed", "--until", "--warmup", "--log", "--format"}),
                       {});
    // Answered before the scenario is asked for, so --help works without one.
    if (a.Flag("--help")) {
      WriteOut(context, std::string(kHelp) + std::string(kRuleOptionsHelp));
      return 0;
    }
    rules = ParseRules(a);
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    if (a.Has("--seed")) {
      // The accepted range is exactly that of 16 bits, so the cast loses nothing. Without the
      // option the seed stays unset, which differs from a seed of 0.
      options.seed = static_cast<std::uint16_t>(
          ParseWhole("--seed", a.Value("--seed"), 0, 65535));
    }
    RunSpan span = ParseRunSpan(a);
    options.until = span.until;
    options.warmup = span.warmup;
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
  } catch (const UsageError& error) {
    return ReportUsage(context, "stats", error);
  }

  const std::string& path = a.Positional(0);
  std::unique_ptr<LoadedScenario> scenario = LoadScenarioForCommand(context, path, rules);
  if (!scenario) return kUsageStatus;
  try {
    // Checked only now because it needs the step length, which is known once the scenario is
    // loaded.
    CheckWarmupBeforeEnd({options.until, options.warmup}, scenario->settings().stepLength);
  } catch (const UsageError& error) {
    return ReportUsage(context, "stats", error);
  }

  RunResult result;
  if (a.Has("--log")) {
    const std::string& name = a.Value("--log");
    // The log goes through a ReplacingFile, which is committed only after the run: if the run
    // throws, CommitFile is not reached.
    ReplacingFile file(context.platform, name);
    TextOutput log(file.stream(), name, TextOutput::Flushing::kWhenFull);
    result = scenario->RunDetailed(options, &log, false);
    // The output is flushed when its buffer fills, so the last part may still be in memory; it
    // must reach the file before the commit.
    log.Flush();
    CommitFile(context, file);
  } else {
    result = scenario->RunDetailed(options, nullptr, false);
  }

  const stats::ScenarioLabels& labels = scenario->labels();
  // The report is printed after the log is committed, so a failure with the log ends the command
  // before any figures appear on standard output.
  switch (format) {
    case Format::kText:
      WriteOut(context, TextReport(path, labels, result.figures,
                                   scenario->settings().stepLength, options.warmup,
                                   scenario->settings().arrivals == ArrivalRule::kPoisson));
      break;
    case Format::kCsv:
      WriteOut(context, CsvReport(labels, result.figures));
      break;
    case Format::kJson:
      WriteOut(context, JsonReport(path, labels, result.figures));
      break;
  }
  return 0;
}

}  // namespace zuv::lab
