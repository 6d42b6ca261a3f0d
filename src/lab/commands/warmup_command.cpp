// zuvlab warmup: the mean queue-length curve over replications of a long
// run, and the warm-up that the MSER-5 rule suggests for it.
#include <algorithm>
#include <memory>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/csv_table.h"
#include "lab/output/data_format.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/commands/scenario_loading.h"
#include "lab/output/text_table.h"
#include "stats/truncation.h"

namespace zuv::lab {
namespace {

constexpr Option kOptions[] = {
    kUntilOption.WithHelp("dlzka behu (kroky, kym dalsi skonci pred tymto casom)\n"),
    kReplicationsOption,
    kSeedFromOption.WithHelp("zakladne semienko ako v replicate (predvolene 1)\n"),
    kFormatOption,
    kTableOption.WithHelp("pri --format csv jedna z tabuliek: curve (predvolene)\n"
                          "alebo suggestion\n"),
};

constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab warmup SCENAR --until SEKUNDY -n N [volby]\n"
          "Spusti N replikacii scenara az po cas --until, spriemeruje pocet\n"
          "cakajucich poziadaviek (vsetky sluzby) po kazdom kroku a pravidlom MSER-5\n"
          "(White 1997) navrhne zahrievanie: cas, od ktoreho sa krivka ustali. Krivku\n"
          "nakresli. Navrh sa pouzije ako --warmup v replicate, compare a report.\n"
          "\n"),
    Table(kOptions),
};

constexpr std::size_t kRows = 40;
constexpr std::size_t kBarWidth = 50;

}  // namespace

constexpr CommandLine kWarmupCommandLine{kHelp};

// Parses and checks all options first, then computes one mean curve and its cut, and writes that
// same result as CSV, JSON or text. Each output format returns on its own, so a change to the
// result has to be carried into all three.
int WarmupCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  Format format = Format::kText;
  std::string_view csvTable;
  std::size_t n = 0;
  std::uint16_t seedFrom = 1;
  RunSpan span;
  // The variables stand outside the block because the rest of the command uses them; only
  // UsageError is caught here, and any other exception passes on to the caller.
  try {
    a = ParseArguments(args, kWarmupCommandLine);
    // Help is answered before the checks for a scenario, --until and -n, so that asking for it
    // needs none of them.
    if (AnswerHelp(a, kWarmupCommandLine, context)) return 0;
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    if (!a.Has("--until")) throw UsageError{"chyba dlzka behu --until SEKUNDY"};
    if (!a.Has("-n")) throw UsageError{"chyba pocet replikacii -n N"};
    // The upper limit equals the number of values a std::uint16_t seed can take.
    n = static_cast<std::size_t>(ParseWhole("-n", a.Value("-n"), 1, 65536));
    seedFrom = ParseSeedFrom(a);
    span = ParseRunSpan(a);
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
    // Comes after --format has been read, since the choice of table is given the format.
    csvTable = ChooseTable(a, format, {"curve", "suggestion"});
  } catch (const UsageError& error) {
    return ReportUsage(context, "warmup", error);
  }
  const std::string& path = a.Positional(0);
  std::unique_ptr<Experiment> scenario = LoadForCommand(context, path);
  if (!scenario) return kUsageStatus;
  const std::int64_t step = scenario->stepLength();
  // The step length is known only once the scenario is loaded, and it has to be checked before the
  // curve is computed, because a step of 0 would never bring the run to its horizon.
  if (step == 0) {
    return ReportUsage(context, "warmup",
                       UsageError{"dlzka kroku scenara je 0: beh by nikdy neskoncil"});
  }

  // The mean over the replications, step by step.
  const ReplicationSeeds seeds(seedFrom);
  // Replication i runs with seed seeds(i), and all of them run to the same horizon. Dereferencing
  // span.until relies on --until having been required above.
  std::vector<double> curve = stats::MeanCurve(
      n, [&](std::size_t i) { return scenario->QueueCurve(seeds(i), *span.until); });
  stats::Truncation cut = stats::Mser5(curve);
  // The cut is counted in steps of the curve, while --warmup takes seconds: 120 dropped steps of
  // 60 s give a warm-up of 7200 s.
  const std::int64_t warmup = static_cast<std::int64_t>(cut.observations) * step;

  const std::int64_t count = static_cast<std::int64_t>(n);
  if (format == Format::kCsv) {
    std::string out;
    if (csvTable == "curve") {
      out = "time,queue_mean\n";
      // Entry k is stamped k * step, so the first row has time 0 and with 60 s steps the row for k
      // = 5 has time 300.
      for (std::size_t k = 0; k < curve.size(); ++k) {
        out += CsvRow().Count(static_cast<std::int64_t>(k) * step).Number(curve[k]).Line();
      }
      WriteOut(context, out);
      return 0;
    }
    out = "rule,warmup,steps_dropped,queue_mean_after\n";
    out += CsvRow()
               .Plain("MSER-5")
               .Count(warmup)
               .Count(static_cast<std::int64_t>(cut.observations))
               .Number(cut.meanAfter)
               .Line();
    WriteOut(context, out);
    return 0;
  }
  if (format == Format::kJson) {
    JsonWriter json;
    json.Object(0).Wrap(2);
    json.Key("scenario").Text(path);
    json.Key("replications").Count(count);
    json.Key("seed_from").Count(seedFrom);
    json.Key("until").Count(*span.until);
    json.Key("step").Count(step);
    json.Key("rule").Text("MSER-5");
    json.Key("warmup").Count(warmup);
    json.Key("steps_dropped").Count(static_cast<std::int64_t>(cut.observations));
    json.Key("queue_mean_after").Number(cut.meanAfter);
    // The array carries no times: entry k belongs to elapsed time k times the "step" written
    // above.
    json.Key("queue_mean").Array();
    for (double value : curve) json.Number(value);
    WriteOut(context, json.End().End().Take());
    return 0;
  }

  const Printer& text = PrinterFor(Format::kText);
  std::string out = "Scenar: " + text.Text(path) + "\n";
  out += "Replikacie: " + std::to_string(n) + ", semienka z permutacie so zakladom " +
         std::to_string(seedFrom) + ", beh do casu " + std::to_string(*span.until) +
         " s, " + std::to_string(curve.size()) + " krokov po " + std::to_string(step) + " s\n";
  out += "Pravidlo MSER-5 (White 1997): zahrievanie " + std::to_string(warmup) + " s (" +
         std::to_string(cut.observations) + " krokov), potom priemerne " +
         text.Number(cut.meanAfter) + " cakajucich\n";
  // Repeats the horizon with the suggested warm-up in the form in which the options are typed,
  // ready to be copied into another command.
  out += "Pouzitie: --until " + std::to_string(*span.until) + " --warmup " +
         std::to_string(warmup) + "\n";
  // Without steps there would be no rows, and taking the largest of them below would dereference
  // the end iterator.
  if (curve.empty()) {
    WriteOut(context, out);
    return 0;
  }

  // The curve: one row per stretch of steps, its mean as a bar.
  const std::size_t perRow = std::max<std::size_t>(1, (curve.size() + kRows - 1) / kRows);
  std::vector<double> rows;
  for (std::size_t k = 0; k < curve.size(); k += perRow) {
    double sum = 0;
    std::size_t end = std::min(curve.size(), k + perRow);
    for (std::size_t j = k; j < end; ++j) sum += curve[j];
    // The last row may cover fewer steps, so the sum is divided by the steps really added: of 1001
    // steps at 26 per row, the last row averages 13.
    rows.push_back(sum / static_cast<double>(end - k));
  }
  double top = *std::max_element(rows.begin(), rows.end());
  out += "\nPriemerny pocet cakajucich po krokoch (riadok = " + std::to_string(perRow) +
         " krokov)\n";
  // The bar's column, two blanks before it and one after the longest bar,
  // is filled out only where the warm-up's mark follows it.
  const TextTable table({{12, Align::kRight, "cas (s)"},
                         {9, Align::kRight, "rad"},
                         {2 + kBarWidth + 1, Align::kLeft}});
  out += table.Header();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::int64_t from = static_cast<std::int64_t>(r * perRow) * step;
    // Scaled so that the highest row gets kBarWidth marks, and rounded to the nearest: a row of 3
    // under a top of 8 gives 18.75, so 19 marks. When nothing ever waited, top is 0 and the bars
    // stay empty instead of dividing by it.
    std::size_t bar = top > 0 ? static_cast<std::size_t>(rows[r] / top * kBarWidth + 0.5) : 0;
    TextTable::Row line = table.Start();
    line.Text(std::to_string(from)).Number(rows[r]);
    const std::string bars = "  " + std::string(bar, '#');
    std::int64_t to = from + static_cast<std::int64_t>(perRow) * step;
    // The row's span includes its start and excludes its end, so a warm-up on the border of two
    // rows marks only the later one.
    if (warmup >= from && warmup < to) {
      line.Text(bars).Append("<- zahrievanie");
    } else {
      line.Append(bars);
    }
    out += line.Line();
  }
  WriteOut(context, out);
  return 0;
}

}  // namespace zuv::lab
