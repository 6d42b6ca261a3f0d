// zuvlab warmup: the mean queue-length curve over replications of a long
// run, and the warm-up that the MSER-5 rule suggests for it.
#include <algorithm>
#include <memory>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/data_format.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/output/replication_summary.h"
#include "lab/commands/scenario_loading.h"
#include "lab/output/text_table.h"
#include "platform/visible_text.h"
#include "stats/truncation.h"

namespace zuv::lab {
namespace {

constexpr Option kOptions[] = {
    kUntilOption.WithHelp("dlzka behu (kroky, kym dalsi skonci pred tymto casom)\n"),
    kReplicationsOption,
    kSeedFromOption.WithHelp("zakladne semienko ako v replicate (predvolene 1)\n"),
    kFormatOption,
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

int WarmupCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  Format format = Format::kText;
  std::size_t n = 0;
  std::uint16_t seed_from = 1;
  RunSpan span;
  try {
    a = ParseArguments(args, kWarmupCommandLine);
    if (a.Flag("--help")) {
      WriteOut(context, HelpText(kWarmupCommandLine));
      return 0;
    }
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    if (!a.Has("--until")) throw UsageError{"chyba dlzka behu --until SEKUNDY"};
    if (!a.Has("-n")) throw UsageError{"chyba pocet replikacii -n N"};
    n = static_cast<std::size_t>(ParseWhole("-n", a.Value("-n"), 1, 65536));
    seed_from = ParseSeedFrom(a);
    span = ParseRunSpan(a);
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
  } catch (const UsageError& error) {
    return ReportUsage(context, "warmup", error);
  }
  const std::string& path = a.Positional(0);
  std::unique_ptr<Experiment> scenario = LoadForCommand(context, path);
  if (!scenario) return kUsageStatus;
  const std::int64_t step = scenario->StepLength();
  if (step == 0) {
    return ReportUsage(context, "warmup",
                       UsageError{"dlzka kroku scenara je 0: beh by nikdy neskoncil"});
  }

  // The mean over the replications, step by step.
  const ReplicationSeeds seeds(seed_from);
  std::vector<double> curve = stats::MeanCurve(
      n, [&](std::size_t i) { return scenario->QueueCurve(seeds(i), *span.until); });
  stats::Truncation cut = stats::Mser5(curve);
  const std::int64_t warmup = static_cast<std::int64_t>(cut.observations) * step;

  if (format == Format::kCsv) {
    std::string out = "time,queue_mean\n";
    for (std::size_t k = 0; k < curve.size(); ++k) {
      out += std::to_string(static_cast<std::int64_t>(k) * step) + "," + DataNumber(curve[k]) +
             "\n";
    }
    out += "\nrule,warmup,steps_dropped,queue_mean_after\nMSER-5," + std::to_string(warmup) +
           "," + std::to_string(cut.observations) + "," + DataNumber(cut.mean_after) + "\n";
    WriteOut(context, out);
    return 0;
  }
  if (format == Format::kJson) {
    std::string out = "{\n  \"scenario\": " + JsonString(path) + ",\n  \"replications\": " +
                      std::to_string(n) + ",\n  \"seed_from\": " + std::to_string(seed_from) +
                      ",\n  \"until\": " + std::to_string(*span.until) +
                      ",\n  \"step\": " + std::to_string(step) +
                      ",\n  \"rule\": \"MSER-5\",\n  \"warmup\": " + std::to_string(warmup) +
                      ",\n  \"steps_dropped\": " + std::to_string(cut.observations) +
                      ",\n  \"queue_mean_after\": " + JsonNumber(cut.mean_after) +
                      ",\n  \"queue_mean\": [";
    for (std::size_t k = 0; k < curve.size(); ++k) {
      if (k) out += ", ";
      out += JsonNumber(curve[k]);
    }
    WriteOut(context, out + "]\n}\n");
    return 0;
  }

  std::string out = "Scenar: " + Visible(path) + "\n";
  out += "Replikacie: " + std::to_string(n) + ", semienka z permutacie so zakladom " +
         std::to_string(seed_from) + ", beh do casu " + std::to_string(*span.until) +
         " s, " + std::to_string(curve.size()) + " krokov po " + std::to_string(step) + " s\n";
  out += "Pravidlo MSER-5 (White 1997): zahrievanie " + std::to_string(warmup) + " s (" +
         std::to_string(cut.observations) + " krokov), potom priemerne " +
         TextNumber(cut.mean_after) + " cakajucich\n";
  out += "Pouzitie: --until " + std::to_string(*span.until) + " --warmup " +
         std::to_string(warmup) + "\n";
  if (curve.empty()) {
    WriteOut(context, out);
    return 0;
  }

  // The curve: one row per stretch of steps, its mean as a bar.
  const std::size_t per_row = std::max<std::size_t>(1, (curve.size() + kRows - 1) / kRows);
  std::vector<double> rows;
  for (std::size_t k = 0; k < curve.size(); k += per_row) {
    double sum = 0;
    std::size_t end = std::min(curve.size(), k + per_row);
    for (std::size_t j = k; j < end; ++j) sum += curve[j];
    rows.push_back(sum / static_cast<double>(end - k));
  }
  double top = *std::max_element(rows.begin(), rows.end());
  out += "\nPriemerny pocet cakajucich po krokoch (riadok = " + std::to_string(per_row) +
         " krokov)\n";
  out += AlignRight("cas (s)", 12) + AlignRight("rad", 9) + "\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::int64_t from = static_cast<std::int64_t>(r * per_row) * step;
    std::size_t bar = top > 0 ? static_cast<std::size_t>(rows[r] / top * kBarWidth + 0.5) : 0;
    std::string line = AlignRight(std::to_string(from), 12) + AlignRight(TextNumber(rows[r]), 9) +
                       "  " + std::string(bar, '#');
    std::int64_t to = from + static_cast<std::int64_t>(per_row) * step;
    if (warmup >= from && warmup < to) {
      line += std::string(kBarWidth - std::min(bar, kBarWidth) + 1, ' ') + "<- zahrievanie";
    }
    out += line + "\n";
  }
  WriteOut(context, out);
  return 0;
}

}  // namespace zuv::lab
