// zuvlab stats: the figures of one run.
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/data_format.h"
#include "lab/output/replication_summary.h"
#include "lab/output/text_table.h"
#include "lab/commands/scenario_loading.h"
#include "lab/experiment/scenario_run.h"
#include "platform/fatal.h"
#include "platform/text_output.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

constexpr Option kOptions[] = {
    {"--seed", "N", "semienko namiesto riadku 3:N scenara (0 az 65535)\n"},
    kUntilOption.WithHelp("namiesto cielov behu kroky, kym dalsi skonci pred\n"
                          "tymto casom (moze byt aj za 32767, napr. 604800)\n"),
    kWarmupOption.WithHelp("ukazovatele sa pocitaju az od tohto casu (zahrievanie):\n"
                           "prichody po nom, zaciatky, trzba a praca od neho,\n"
                           "cakanie poziadaviek, ktore prisli od neho\n"),
    {"--log", "SUBOR", "zapise zaznam udalosti ako zuv pre ten isty beh\n"},
    kFormatOption,
};

constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab stats SCENAR [volby]\n"
          "Spusti scenar ako davkovy beh programu zuv a vypise, kolko poziadaviek\n"
          "prislo, ako dlho cakali, aky dlhy bol rad, ako boli vytazene zdroje a co\n"
          "ktora sluzba a ktory zdroj zarobili.\n"
          "\n"),
    Table(kOptions),
    Prose("\n"
          "Cakanie je cas od prichodu poziadavky (koniec kroku, v ktorom prisla) po\n"
          "jej zaciatok; percentily su najblizsie poradie. Dlzka radu plati od\n"
          "pridelenia prace po posun hodin; najviac je najvacsi rad, ktory trval\n"
          "nejaky cas. Trzba je cena zacatej prace. Vsetky prichody: cas v rade aj\n"
          "tych, co do konca nezacali, a podiely nezacatych a zacatych do limitu\n"
          "(--within) su z prichodov. Praca zdroja trva po koniec prace, obsadenie\n"
          "po koniec kroku, v ktorom skoncila (vtedy je zdroj znovu volny). Naklady\n"
          "su z casti NAKLADY scenara alebo z --cost; zisk je trzba - naklady.\n"),
    Table(kRuleOptions),
    Table(kFigureOptions),
};

using stats::kResourceFigures;
using stats::kRunFigures;
using stats::kServiceFigures;
using stats::ResourceIndex;
using stats::RunIndex;
using stats::ServiceIndex;

// The service figures that the text report's tables and notices show; any
// other figure of the table gets a line of its own below them.
constexpr std::array kServiceFiguresShown = {
    "arrivals",  "started",  "completed", "waiting_at_end", "revenue",
    "wait_mean", "wait_p50", "wait_p90",  "wait_p95",       "wait_max",
    "age_mean",  "age_max",  "queue_mean", "queue_max",     "arrivals_per_hour",
    "gap_per_hour", "material_cost", "wait_all_mean", "not_started_share", "within_share"};

bool Shown(std::string_view key) {
  for (std::string_view shown : kServiceFiguresShown) {
    if (shown == key) return true;
  }
  return false;
}

std::string Fixed(double value, int decimals) {
  return PrinterFor(Format::kText).Number(value, decimals);
}
std::string Whole(double value) { return Fixed(value, 0); }

std::string ServiceName(const stats::ServiceLabel& label) {
  return std::to_string(label.code) + " " + Visible(label.name);
}

std::string Share(double share) {
  return std::isnan(share) ? "-" : Fixed(share * 100, 1) + " %";
}

std::string TextReport(const std::string& path, const stats::ScenarioLabels& labels,
                       const stats::RunFigures& f, std::uint16_t stepLength,
                       std::int64_t warmup, bool poisson, double within) {
  std::string out = "Scenar: " + Visible(path) + "\n";
  out += "Semienko " + Whole(f.run[RunIndex("seed")]) + ", koniec v case " +
         Whole(f.run[RunIndex("elapsed")]) + " s po " + Whole(f.run[RunIndex("steps")]) +
         " krokoch, trzba " + Fixed(f.run[RunIndex("revenue")], 2) + "\n";
  const bool costed = f.run[RunIndex("costs")] != 0;
  if (costed) {
    out += "Naklady " + Fixed(f.run[RunIndex("costs")], 2) + ", zisk " +
           Fixed(f.run[RunIndex("profit")], 2) + "\n";
  }
  if (warmup > 0) {
    out += "Ukazovatele od casu " + std::to_string(warmup) + " s (zahrievanie)\n";
  }
  if (!f.notice.empty()) out += "Upozornenie: " + f.notice + "\n";

  out += "\nSluzba                       prichody  zacate dokoncene  cakaju      trzba\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += AlignLeft(ServiceName(labels.services[s]), 28) +
           AlignRight(Whole(row[ServiceIndex("arrivals")]), 9) +
           AlignRight(Whole(row[ServiceIndex("started")]), 8) +
           AlignRight(Whole(row[ServiceIndex("completed")]), 10) +
           AlignRight(Whole(row[ServiceIndex("waiting_at_end")]), 8) +
           AlignRight(Fixed(row[ServiceIndex("revenue")], 2), 11) + "\n";
  }
  out += "\nCakanie (s)                  priemer  median    90 %    95 %  najviac"
         "   rad priem. najviac\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += AlignLeft(ServiceName(labels.services[s]), 28) +
           AlignRight(Fixed(row[ServiceIndex("wait_mean")], 1), 9) +
           AlignRight(Whole(row[ServiceIndex("wait_p50")]), 8) +
           AlignRight(Whole(row[ServiceIndex("wait_p90")]), 8) +
           AlignRight(Whole(row[ServiceIndex("wait_p95")]), 8) +
           AlignRight(Whole(row[ServiceIndex("wait_max")]), 9) +
           AlignRight(Fixed(row[ServiceIndex("queue_mean")], 2), 13) +
           AlignRight(Whole(row[ServiceIndex("queue_max")]), 8) + "\n";
  }
  const std::string limit = Whole(within) + " s";
  out += "\nVsetky prichody              v rade priem. (s)  nezacate  zacate do " + limit + "\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += AlignLeft(ServiceName(labels.services[s]), 28) +
           AlignRight(Fixed(row[ServiceIndex("wait_all_mean")], 1), 18) +
           AlignRight(Share(row[ServiceIndex("not_started_share")]), 10) +
           AlignRight(Share(row[ServiceIndex("within_share")]), 12 + limit.size()) + "\n";
  }
  constexpr std::size_t kWaiting = ServiceIndex("waiting_at_end");
  bool aged = false;
  for (const stats::ServiceRow& row : f.services) aged = aged || row[kWaiting] > 0;
  if (aged) {
    out += "\nCakaju na konci              pocet   vek priem. (s)  vek najviac (s)\n";
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      const stats::ServiceRow& row = f.services[s];
      if (row[kWaiting] == 0) continue;
      out += AlignLeft(ServiceName(labels.services[s]), 28) + AlignRight(Whole(row[kWaiting]), 6) +
             AlignRight(Fixed(row[ServiceIndex("age_mean")], 1), 17) +
             AlignRight(Whole(row[ServiceIndex("age_max")]), 17) + "\n";
    }
  }
  for (std::size_t k = 0; k < kServiceFigures.size(); ++k) {
    const stats::ServiceFigure& figure = kServiceFigures[k];
    if (Shown(figure.key)) continue;
    ((out += '\n') += Words(figure)) += '\n';
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      const double value = f.services[s][k] * stats::TextScale(figure.kind);
      out += AlignLeft(ServiceName(labels.services[s]), 28) +
             AlignRight(figure.whole ? Whole(value) : Fixed(value, 2), 9) + "\n";
    }
  }
  out += "\nZdroj                        sluzba  zacate dokoncene  praca (s)  vytazenie"
         "      trzba\n";
  std::string held =
      "\nZdroj                        praca (s)  vytazenie  obsadenie (s)  obsadenost" +
      std::string(costed ? "    naklady" : "") + "\n";
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    const stats::ResourceRow& row = f.resources[r];
    const double utilisation = row[ResourceIndex("utilisation")];
    out += AlignLeft(std::to_string(label.code) + " " + Visible(label.name), 28) +
           AlignRight(label.service >= 0 ? std::to_string(label.service) : "---", 7) +
           AlignRight(Whole(row[ResourceIndex("started")]), 8) +
           AlignRight(Whole(row[ResourceIndex("completed")]), 10) +
           AlignRight(Whole(row[ResourceIndex("busy")]), 11) +
           AlignRight(Share(utilisation), 11) +
           AlignRight(Fixed(row[ResourceIndex("revenue")], 2), 11) + "\n";
    held += AlignLeft(std::to_string(label.code) + " " + Visible(label.name), 28) +
            AlignRight(Whole(row[ResourceIndex("busy")]), 10) +
            AlignRight(Share(utilisation), 11) +
            AlignRight(Whole(row[ResourceIndex("held")]), 15) +
            AlignRight(Share(row[ResourceIndex("held_share")]), 12) +
            (costed ? AlignRight(Fixed(row[ResourceIndex("cost")], 2), 11) : std::string()) +
            "\n";
  }
  out += held;
  if (costed) {
    out += "\nSluzba                       naklady na material\n";
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      out += AlignLeft(ServiceName(labels.services[s]), 28) +
             AlignRight(Fixed(f.services[s][ServiceIndex("material_cost")], 2), 20) + "\n";
    }
  }
  // Each step draws round(step / gap + U) arrivals: the step length changes
  // the rate that the mean gap alone gives. Poisson arrivals keep that rate
  // whatever the step.
  for (std::size_t s = 0; s < labels.services.size() && !poisson; ++s) {
    const stats::ServiceRow& row = f.services[s];
    double observed = row[ServiceIndex("arrivals_per_hour")];
    double meant = row[ServiceIndex("gap_per_hour")];
    if (meant > 0 && stepLength > 0 && std::fabs(observed - meant) > 0.1 * meant) {
      out += "\nUpozornenie: sluzba " + ServiceName(labels.services[s]) + ": prislo " +
             Fixed(observed, 2) + " poziadaviek za hodinu, priemerny medzicas dava " +
             Fixed(meant, 2) + "; pri dlzke kroku " + std::to_string(stepLength) +
             " s pride za krok v priemere o polovicu poziadavky viac\n";
    } else if (meant > 0 && stepLength == 0) {
      out += "\nUpozornenie: sluzba " + ServiceName(labels.services[s]) +
             ": pri dlzke kroku 0 prichadzaju poziadavky bez plynutia casu\n";
    }
  }
  return out;
}

// The figures of one row in table order, as fields of its record.
template <typename Row, typename Table>
void AppendFigures(std::string& out, const Row& values, const Table& table,
                   const Printer& printer) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    out += printer.Field(table[k].key, printer.Number(values[k]));
  }
}

template <typename Table>
void AppendKeys(std::string& out, const Table& table) {
  for (const auto& figure : table) (out += ',') += figure.key;
}

std::string JsonReport(const std::string& path, const stats::ScenarioLabels& labels,
                       const stats::RunFigures& f) {
  const Printer& json = PrinterFor(Format::kJson);
  std::string out = "{\"scenario\": " + JsonString(path);
  AppendFigures(out, f.run, kRunFigures, json);
  out += ", \"notice\": " + (f.notice.empty() ? std::string("null") : JsonString(f.notice));
  out += ",\n \"services\": [";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceLabel& label = labels.services[s];
    out += s == 0 ? "\n  " : ",\n  ";
    out += "{\"code\": " + std::to_string(label.code) + ", \"name\": " +
           JsonString(label.name) + ", \"unit\": " + JsonString(label.unit);
    AppendFigures(out, f.services[s], kServiceFigures, json);
    out += "}";
  }
  out += "],\n \"resources\": [";
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    out += r == 0 ? "\n  " : ",\n  ";
    out += "{\"code\": " + std::to_string(label.code) + ", \"name\": " +
           JsonString(label.name) + ", \"service\": " +
           (label.service >= 0 ? std::to_string(label.service) : std::string("null"));
    AppendFigures(out, f.resources[r], kResourceFigures, json);
    out += "}";
  }
  out += "]}\n";
  return out;
}

std::string CsvReport(const stats::ScenarioLabels& labels, const stats::RunFigures& f) {
  const Printer& csv = PrinterFor(Format::kCsv);
  std::string keys;
  AppendKeys(keys, kRunFigures);
  std::string out = keys.substr(1) + ",notice\n";
  std::string row;
  AppendFigures(row, f.run, kRunFigures, csv);
  out += row.substr(1) + "," + CsvField(f.notice) + "\n\ncode,name,unit";
  AppendKeys(out, kServiceFigures);
  out += "\n";
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceLabel& label = labels.services[s];
    out += std::to_string(label.code) + "," + CsvField(label.name) + "," +
           CsvField(label.unit);
    AppendFigures(out, f.services[s], kServiceFigures, csv);
    out += "\n";
  }
  out += "\ncode,name,service";
  AppendKeys(out, kResourceFigures);
  out += "\n";
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    out += std::to_string(label.code) + "," + CsvField(label.name) + "," +
           (label.service >= 0 ? std::to_string(label.service) : std::string());
    AppendFigures(out, f.resources[r], kResourceFigures, csv);
    out += "\n";
  }
  return out;
}

}  // namespace

constexpr CommandLine kStatsCommandLine{kHelp};

int StatsCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  RuleChoice rules;
  FigureChoice figures;
  RunOptions options;
  Format format = Format::kText;
  try {
    a = ParseArguments(args, kStatsCommandLine);
    if (a.Flag("--help")) {
      WriteOut(context, HelpText(kStatsCommandLine));
      return 0;
    }
    rules = ParseRules(a);
    figures = ParseFigures(a);
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    if (a.Has("--seed")) {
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
  std::unique_ptr<LoadedScenario> scenario =
      LoadScenarioForCommand(context, path, rules, figures);
  if (!scenario) return kUsageStatus;
  try {
    CheckCostCodes(figures, {&scenario->labels()});
    CheckWarmupBeforeEnd({options.until, options.warmup}, scenario->settings().stepLength);
  } catch (const UsageError& error) {
    return ReportUsage(context, "stats", error);
  }

  RunResult result;
  if (a.Has("--log")) {
    const std::string& name = a.Value("--log");
    ReplacingFile file(context.platform, name);
    TextOutput log(file.stream(), name, TextOutput::Flushing::kWhenFull);
    result = scenario->RunDetailed(options, &log, false);
    log.Flush();
    CommitFile(context, file);
  } else {
    result = scenario->RunDetailed(options, nullptr, false);
  }

  const stats::ScenarioLabels& labels = scenario->labels();
  switch (format) {
    case Format::kText:
      WriteOut(context, TextReport(path, labels, result.figures,
                                   scenario->settings().stepLength, options.warmup,
                                   scenario->settings().arrivals == ArrivalRule::kPoisson,
                                   figures.within));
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
