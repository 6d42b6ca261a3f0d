// zuvlab stats: the figures of one run.
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/csv_table.h"
#include "lab/output/data_format.h"
#include "lab/output/hourly_table.h"
#include "lab/output/records_csv.h"
#include "lab/output/text_table.h"
#include "lab/commands/scenario_loading.h"
#include "lab/experiment/scenario_run.h"
#include "platform/fatal.h"
#include "platform/text_output.h"

namespace zuv::lab {
namespace {

// These entries reach the parser through kHelp and kStatsCommandLine, so one table serves both the
// help text and the reading of the arguments. An option added here also needs its handling in
// StatsCommand.
constexpr Option kOptions[] = {
    {"--seed", "N", "semienko namiesto riadku 3:N scenara (0 az 65535)\n"},
    kUntilOption.WithHelp("namiesto cielov behu kroky, kym dalsi skonci pred\n"
                          "tymto casom (moze byt aj za 32767, napr. 604800)\n"),
    kWarmupOption.WithHelp("ukazovatele sa pocitaju az od tohto casu (zahrievanie):\n"
                           "vsetky ukazovatele zakaznikov su z tych, co prisli po\n"
                           "nom (zaciatky, trzba, cakanie, vek, rad); praca a\n"
                           "obsadenie zdrojov od neho\n"),
    {"--log", "SUBOR", "zapise zaznam udalosti ako zuv pre ten isty beh\n"},
    kRecordsOption,
    kStatesOption,
    kFormatOption,
    kTableOption.WithHelp("pri --format csv jedna z tabuliek: run (predvolene),\n"
                          "services, resources alebo hours (po hodinach)\n"),
    kHoursOption,
};

// The parts stand in the order in which the help shows them. The rule and figure options come from
// shared tables and are read by ParseRules and ParseFigures.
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

// Comparing as string_view compares the characters; the array holds plain pointers, whose
// addresses would say nothing about equal text.
bool Shown(std::string_view key) {
  for (std::string_view shown : kServiceFiguresShown) {
    if (shown == key) return true;
  }
  return false;
}

// The first column of every text table here has this width, so the tables line up below each
// other.
constexpr std::size_t kNameWidth = 28;

// Gives the code and the name as one cell, such as "3 Pokladna"; the name goes through the text
// printer first.
std::string ServiceName(const stats::ServiceLabel& label) {
  return std::to_string(label.code) + " " + PrinterFor(Format::kText).Text(label.name);
}

// The tables of the text report, each led by the words of its first column.
const TextTable kCounts({{kNameWidth, Align::kLeft, "Sluzba"},
                         {9, Align::kRight, "prichody"},
                         {8, Align::kRight, "zacate"},
                         {10, Align::kRight, "dokoncene"},
                         {8, Align::kRight, "cakaju"},
                         {11, Align::kRight, "trzba"}});
// The title of the mean wait stands one place left of its numbers.
const TextTable kWaits({{kNameWidth, Align::kLeft, "Cakanie (s)"},
                        {9, Align::kRight, "priemer", 8},
                        {8, Align::kRight, "median"},
                        {8, Align::kRight, "90 %"},
                        {8, Align::kRight, "95 %"},
                        {9, Align::kRight, "najviac"},
                        {13, Align::kRight, "rad priem."},
                        {8, Align::kRight, "najviac"}});
// Printed only when some service still has requests waiting at the end of the run.
const TextTable kAged({{kNameWidth, Align::kLeft, "Cakaju na konci"},
                       {6, Align::kRight, "pocet"},
                       {17, Align::kRight, "vek priem. (s)"},
                       {17, Align::kRight, "vek najviac (s)"}});
// Its columns have no titles, because the words of the figure stand on a line of their own above
// the rows.
const TextTable kOther({{kNameWidth, Align::kLeft}, {9, Align::kRight}});
const TextTable kResources({{kNameWidth, Align::kLeft, "Zdroj"},
                            {7, Align::kRight, "sluzba"},
                            {8, Align::kRight, "zacate"},
                            {10, Align::kRight, "dokoncene"},
                            {11, Align::kRight, "praca (s)"},
                            {11, Align::kRight, "vytazenie"},
                            {11, Align::kRight, "trzba"}});

// Builds the report by appending to one string from top to bottom. Row s of f.services belongs to
// labels.services[s], and row r of f.resources to labels.resources[r], so both lists must keep the
// same order and length. Values are looked up by key through the index functions, so a figure may
// move within its table without a change here.
std::string TextReport(const std::string& path, const stats::ScenarioLabels& labels,
                       const stats::RunFigures& f, std::uint16_t stepLength,
                       std::int64_t warmup, bool poisson, double within) {
  const Printer& text = PrinterFor(Format::kText);
  const stats::RunRow& run = f.run;
  std::string out = "Scenar: " + text.Text(path) + "\n";
  out += "Semienko " + text.Number(run[RunIndex("seed")], 0) + ", koniec v case " +
         text.Number(run[RunIndex("elapsed")], 0) + " s po " +
         text.Number(run[RunIndex("steps")], 0) + " krokoch, trzba " +
         text.Number(run[RunIndex("revenue")]) + "\n";
  // The total alone decides whether costs are shown: it switches the line of costs and profit, the
  // cost column of the second resource table and the table of material costs. A scenario whose
  // costs add up to 0 prints none of the three.
  const bool costed = run[RunIndex("costs")] != 0;
  if (costed) {
    out += "Naklady " + text.Number(run[RunIndex("costs")]) + ", zisk " +
           text.Number(run[RunIndex("profit")]) + "\n";
  }
  if (warmup > 0) {
    out += "Ukazovatele od casu " + std::to_string(warmup) + " s (zahrievanie)\n";
  }
  if (!f.notice.empty()) out += "Upozornenie: " + f.notice + "\n";

  (out += '\n') += kCounts.Header();
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += kCounts.Start()
               .Text(ServiceName(labels.services[s]))
               .Whole(row[ServiceIndex("arrivals")])
               .Whole(row[ServiceIndex("started")])
               .Whole(row[ServiceIndex("completed")])
               .Whole(row[ServiceIndex("waiting_at_end")])
               .Number(row[ServiceIndex("revenue")])
               .Line();
  }
  (out += '\n') += kWaits.Header();
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += kWaits.Start()
               .Text(ServiceName(labels.services[s]))
               .Number(row[ServiceIndex("wait_mean")], 1)
               .Whole(row[ServiceIndex("wait_p50")])
               .Whole(row[ServiceIndex("wait_p90")])
               .Whole(row[ServiceIndex("wait_p95")])
               .Whole(row[ServiceIndex("wait_max")])
               .Number(row[ServiceIndex("queue_mean")])
               .Whole(row[ServiceIndex("queue_max")])
               .Line();
  }
  // The title of the last column carries the limit, so this table is built for each report and its
  // width follows the title. With a limit of 20 the title "zacate do 20 s" has 14 characters and
  // the column 16, which leaves two for the gap.
  const std::string limit = "zacate do " + text.Number(within, 0) + " s";
  const TextTable all({{kNameWidth, Align::kLeft, "Vsetky prichody"},
                       {18, Align::kRight, "v rade priem. (s)"},
                       {10, Align::kRight, "nezacate"},
                       {2 + limit.size(), Align::kRight, limit}});
  (out += '\n') += all.Header();
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    const stats::ServiceRow& row = f.services[s];
    out += all.Start()
               .Text(ServiceName(labels.services[s]))
               .Number(row[ServiceIndex("wait_all_mean")], 1)
               .Number(row[ServiceIndex("not_started_share")] * 100, 1, " %")
               .Number(row[ServiceIndex("within_share")] * 100, 1, " %")
               .Line();
  }
  constexpr std::size_t kWaiting = ServiceIndex("waiting_at_end");
  bool aged = false;
  // A first pass over the services settles whether the table appears at all, so that no header
  // stands above an empty table.
  for (const stats::ServiceRow& row : f.services) aged = aged || row[kWaiting] > 0;
  if (aged) {
    (out += '\n') += kAged.Header();
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      const stats::ServiceRow& row = f.services[s];
      // A service with nobody waiting has no age to show.
      if (row[kWaiting] == 0) continue;
      out += kAged.Start()
                 .Text(ServiceName(labels.services[s]))
                 .Whole(row[kWaiting])
                 .Number(row[ServiceIndex("age_mean")], 1)
                 .Whole(row[ServiceIndex("age_max")])
                 .Line();
    }
  }
  // Prints what the tables above leave out. A figure added to kServiceFigures shows up here by
  // itself until its key is listed in kServiceFiguresShown, so a key belongs in that list only
  // once a table or notice prints it.
  for (std::size_t k = 0; k < kServiceFigures.size(); ++k) {
    const stats::ServiceFigure& figure = kServiceFigures[k];
    if (Shown(figure.key)) continue;
    ((out += '\n') += Words(figure)) += '\n';
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      out += kOther.Start()
                 .Text(ServiceName(labels.services[s]))
                 .Figure(f.services[s][k], figure.kind, figure.whole)
                 .Line();
    }
  }
  (out += '\n') += kResources.Header();
  // The second table of resources is filled in the same loop as the first, but into a string of
  // its own that follows once the first is complete. Appending its rows directly to out would mix
  // the two tables.
  std::vector<Column> heldColumns = {{kNameWidth, Align::kLeft, "Zdroj"},
                                     {10, Align::kRight, "praca (s)"},
                                     {11, Align::kRight, "vytazenie"},
                                     {15, Align::kRight, "obsadenie (s)"},
                                     {12, Align::kRight, "obsadenost"}};
  // The column exists only with costs, so the loop below must add its cell under the same
  // condition to keep cells and columns matched.
  if (costed) heldColumns.push_back({11, Align::kRight, "naklady"});
  const TextTable heldTable(std::move(heldColumns));
  std::string held = "\n";
  held += heldTable.Header();
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    const stats::ResourceRow& row = f.resources[r];
    out += kResources.Start()
               .Text(std::to_string(label.code) + " " + text.Text(label.name))
               .Text(label.service >= 0 ? std::to_string(label.service) : "---")
               .Whole(row[ResourceIndex("started")])
               .Whole(row[ResourceIndex("completed")])
               .Whole(row[ResourceIndex("busy")])
               .Number(row[ResourceIndex("utilisation")] * 100, 1, " %")
               .Number(row[ResourceIndex("revenue")])
               .Line();
    // The row is kept in a variable, unlike the chained rows elsewhere, because its last cell
    // depends on costed.
    TextTable::Row line = heldTable.Start();
    line.Text(std::to_string(label.code) + " " + text.Text(label.name))
        .Whole(row[ResourceIndex("busy")])
        .Number(row[ResourceIndex("utilisation")] * 100, 1, " %")
        .Whole(row[ResourceIndex("held")])
        .Number(row[ResourceIndex("held_share")] * 100, 1, " %");
    if (costed) line.Number(row[ResourceIndex("cost")]);
    held += line.Line();
  }
  out += held;
  if (costed) {
    const TextTable material({{kNameWidth, Align::kLeft, "Sluzba"},
                              {20, Align::kRight, "naklady na material"}});
    (out += '\n') += material.Header();
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      out += material.Start()
                 .Text(ServiceName(labels.services[s]))
                 .Number(f.services[s][ServiceIndex("material_cost")])
                 .Line();
    }
  }
  // Each step draws round(step / gap + U) arrivals: the step length changes
  // the rate that the mean gap alone gives. Poisson arrivals keep that rate
  // whatever the step.
  for (std::size_t s = 0; s < labels.services.size() && !poisson; ++s) {
    const stats::ServiceRow& row = f.services[s];
    double observed = row[ServiceIndex("arrivals_per_hour")];
    double meant = row[ServiceIndex("gap_per_hour")];
    // The notice needs a difference of more than a tenth of the meant rate. With 60 requests an
    // hour meant, 67 observed differ by 7, which is above 6, and are reported; 64 are not. A meant
    // rate of 0 gives no notice in either branch.
    if (meant > 0 && stepLength > 0 && std::fabs(observed - meant) > 0.1 * meant) {
      out += "\nUpozornenie: sluzba " + ServiceName(labels.services[s]) + ": prislo " +
             text.Number(observed) + " poziadaviek za hodinu, priemerny medzicas dava " +
             text.Number(meant) + "; pri dlzke kroku " + std::to_string(stepLength) +
             " s pride za krok v priemere o polovicu poziadavky viac\n";
    } else if (meant > 0 && stepLength == 0) {
      out += "\nUpozornenie: sluzba " + ServiceName(labels.services[s]) +
             ": pri dlzke kroku 0 prichadzaju poziadavky bez plynutia casu\n";
    }
  }
  return out;
}

// The figures of one row in table order, as fields of its record.
template <typename Record, typename Row, typename Table>
void AddFigures(Record& record, const Row& values, const Table& table) {
  // Values and keys are paired by position, so the row must hold at least as many values as the
  // table has figures, in the same order. Both the JSON writer and a CSV row offer Field, which
  // lets one loop serve both formats.
  for (std::size_t k = 0; k < table.size(); ++k) record.Field(table[k].key, values[k]);
}

// Writes the header for the values that AddFigures adds. Both walk the same table, so titles and
// values stay in step when a figure is added or moved.
template <typename Table>
void AddKeys(CsvRow& row, const Table& table) {
  for (const auto& figure : table) row.Plain(figure.key);
}

// Writes one object: the path, the figures of the run as its own fields, the notice, then the
// arrays of services and resources. The calls of End must match what was opened, including the
// object that JsonLabel opens for each service or resource and that the loops close.
std::string JsonReport(const std::string& path, const stats::ScenarioLabels& labels,
                       const stats::RunFigures& f, const DayShape& day) {
  JsonWriter json;
  json.Object().Key("scenario").Text(path);
  AddFigures(json, f.run, kRunFigures);
  // The key is written in either case, with null for an empty notice, so a reader can count on
  // finding it.
  json.Key("notice");
  if (f.notice.empty()) {
    json.Null();
  } else {
    json.Text(f.notice);
  }
  json.Wrap(1).Key("services").Array().Wrap(2);
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    AddFigures(JsonLabel(json, labels.services[s]), f.services[s], kServiceFigures);
    json.End();
  }
  // This End closes the array of services; the one inside the loop closed the object of a single
  // service.
  json.End().Key("resources").Array().Wrap(2);
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    AddFigures(JsonLabel(json, labels.resources[r]), f.resources[r], kResourceFigures);
    json.End();
  }
  json.End();
  // The key "hours" appears only when the run kept hourly figures; without them it is left out
  // rather than written as an empty list.
  if (!f.hours.empty()) HourlyJson(json.Key("hours"), day, f.hours);
  json.End();
  return json.Take();
}

// The table of the CSV output: the run's figures, the services' or the
// resources', one header line each.
std::string CsvReport(const stats::ScenarioLabels& labels, const stats::RunFigures& f,
                      std::string_view table, const DayShape& day) {
  std::string out;
  // The last branch takes any name not tested before it, so a new table needs its own test ahead
  // of that branch as well as its name in the list given to ChooseTable.
  if (table == "hours") {
    out = HourlyCsv(day, f.hours);
  } else if (table == "run") {
    CsvRow keys;
    AddKeys(keys, kRunFigures);
    CsvRow run;
    AddFigures(run, f.run, kRunFigures);
    // The notice is the last column in both lines. It is added by hand because it is text and not
    // one of the figures in kRunFigures.
    out = keys.Plain("notice").Line() + run.Text(f.notice).Line();
  } else if (table == "services") {
    CsvRow serviceKeys;
    // These three titles must match the fields that CsvLabel puts in front of the figures of a
    // service.
    AddKeys(serviceKeys.Plain("code").Plain("name").Plain("unit"), kServiceFigures);
    out += serviceKeys.Line();
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      CsvRow row;
      AddFigures(CsvLabel(row, labels.services[s]), f.services[s], kServiceFigures);
      out += row.Line();
    }
  } else {
    CsvRow resourceKeys;
    // The third title differs from that of the services: a resource's label gives its service
    // where a service's label gives its unit.
    AddKeys(resourceKeys.Plain("code").Plain("name").Plain("service"), kResourceFigures);
    out += resourceKeys.Line();
    for (std::size_t r = 0; r < labels.resources.size(); ++r) {
      CsvRow row;
      AddFigures(CsvLabel(row, labels.resources[r]), f.resources[r], kResourceFigures);
      out += row.Line();
    }
  }
  return out;
}

}  // namespace

// Built from kHelp alone; ParseArguments and AnswerHelp both work from it.
constexpr CommandLine kStatsCommandLine{kHelp};

// Works in stages: read the arguments, load the scenario, check what depends on both, run, build
// the report, and finish the files together with it. Errors of usage end the command before the
// run starts and before a record or log file is opened. Returns 0 after help or a finished report,
// otherwise the status of the usage error.
int StatsCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  RuleChoice rules;
  FigureChoice figures;
  RunOptions options;
  Format format = Format::kText;
  std::string_view table;
  // The values set here are declared before the try because the later stages use them.
  try {
    a = ParseArguments(args, kStatsCommandLine);
    // Help is answered before the count of scenarios is checked, so asking for it works without
    // naming one.
    if (AnswerHelp(a, kStatsCommandLine, context)) return 0;
    rules = ParseRules(a);
    figures = ParseFigures(a);
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    if (a.Has("--seed")) {
      // The range given to ParseWhole is that of uint16_t, so the cast does not change the value.
      // Without the option, options.seed keeps its default.
      options.seed = static_cast<std::uint16_t>(
          ParseWhole("--seed", a.Value("--seed"), 0, 65535));
    }
    RunSpan span = ParseRunSpan(a);
    options.until = span.until;
    options.warmup = span.warmup;
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
    // The format must be known first, because the choice of a table depends on it.
    table = ChooseTable(a, format, {"run", "services", "resources", "hours"});
  } catch (const UsageError& error) {
    return ReportUsage(context, "stats", error);
  }

  const std::string& path = a.Positional(0);
  std::unique_ptr<LoadedScenario> scenario =
      LoadScenarioForCommand(context, path, rules, figures);
  // The reason was already printed while loading, so only the status is left to return.
  if (!scenario) return kUsageStatus;
  // These checks wait until now because they need the loaded scenario: its resource codes, its
  // step length and its own end.
  try {
    CheckCostCodes(figures, {&scenario->labels()});
    CheckWarmupBeforeEnd({options.until, options.warmup}, scenario->settings().stepLength,
                         scenario->OwnEnd());
  } catch (const UsageError& error) {
    return ReportUsage(context, "stats", error);
  }

  const DayShape day = scenario->Day();
  const bool hoursInText = day.shaped || a.Flag("--hours");
  // The hours must be asked for before the run, which collects them. A day with a shape or --hours
  // asks for them in any format, and the CSV table of hours does so by itself.
  if (hoursInText || table == "hours") scenario->KeepHours();

  // A null pointer stands for an option that was not given.
  RecordsFiles records(context, scenario->labels(),
                       a.Has("--records") ? &a.Value("--records") : nullptr,
                       a.Has("--states") ? &a.Value("--states") : nullptr);
  // Set before the run, because the run receives its options only once.
  options.records = records.csv();
  // The event log is put in place with the report, once both are whole.
  std::optional<ReplacingFile> logFile;
  // Declared outside the branches, since the run is started in one of two ways and the report
  // needs its result afterwards.
  RunResult result;
  if (a.Has("--log")) {
    const std::string& name = a.Value("--log");
    logFile.emplace(context.platform, name);
    TextOutput log(logFile->stream(), name, TextOutput::Flushing::kWhenFull);
    result = scenario->RunDetailed(options, &log, false);
    // The text output ends with this block, while the file behind it lives on in logFile. Flushing
    // here hands over what is still buffered before the file is finished below.
    log.Flush();
  } else {
    result = scenario->RunDetailed(options, nullptr, false);
  }

  const stats::ScenarioLabels& labels = scenario->labels();
  std::string report;
  switch (format) {
    case Format::kText:
      report = TextReport(path, labels, result.figures, scenario->settings().stepLength,
                          options.warmup,
                          KindOf(scenario->settings().arrivals).KeepsMeanGap(),
                          figures.within);
      // Both conditions count: JSON prints hourly figures whenever there are some, but the text
      // shows them only for a shaped day or on request.
      if (hoursInText && !result.figures.hours.empty()) {
        (report += '\n') += HourlyText(day, result.figures.hours);
      }
      break;
    case Format::kCsv:
      report = CsvReport(labels, result.figures, table, day);
      break;
    case Format::kJson:
      report = JsonReport(path, labels, result.figures, day);
      break;
  }
  // The files of records and the log go to FinishOutputs in one list with the report; until that
  // call the log is not put in place.
  std::vector<ReplacingFile*> files = records.Flushed();
  if (logFile) files.push_back(&*logFile);
  FinishOutputs(context, files, report);
  return 0;
}

}  // namespace zuv::lab
