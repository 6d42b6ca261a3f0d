/*
 * Runs a base scenario and its variants on the same seeds and reports how far each figure of a
 * variant lies from the base. CompareCommand checks the arguments, loads the scenarios and
 * compares their arrivals with the base before it runs anything. Results come back in job order,
 * are gathered into one group per replication, and go from there into a tally for the base and one
 * for each variant. The tallies' summaries then fill a Report, which writes them as text, CSV or
 * JSON. Services and resources are listed by the base's labels, with the variants' rows matched to
 * them through pairs.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "lab/arguments.h"
#include "lab/commands.h"
#include "lab/data_format.h"
#include "lab/figure_names.h"
#include "lab/progress.h"
#include "lab/replication_pool.h"
#include "lab/replication_summary.h"
#include "lab/scenario_loading.h"
#include "stats/figures_tally.h"

namespace zuv::lab {
namespace {

using stats::DifferenceSummary;
using stats::Summary;

constexpr std::string_view kHelp =
    "Pouzitie: zuvlab compare ZAKLAD VARIANT... -n N [volby]\n"
    "Spusti zakladny scenar a kazdy variant s tymi istymi N semienkami\n"
    "(spolocne nahodne cisla) a pre kazdy ukazovatel vypise priemer rozdielu\n"
    "variant - zaklad s polsirkou 95 % intervalu spolahlivosti; '*' znaci\n"
    "interval, ktory nezahrna 0. Sluzby a zdroje sa paruju podla kodu.\n"
    "Varianty musia mat tie iste sluzby s rovnakymi prichodmi a rovnaky krok.\n"
    "\n"
    "  -n N               pocet replikacii\n"
    "  --seed-from S      semienko prvej replikacie (0 az 65535, predvolene 1)\n"
    "  --jobs J           pocet vlakien (predvolene vsetky jadra)\n"
    "  --independent      porovna aj varianty s inymi prichodmi (nie na\n"
    "                     spolocnych nahodnych cislach)\n"
    "  --format F         text (predvolene), csv alebo json\n"
    "  --quiet            bez riadku priebehu na chybovom vystupe\n";

// The index of base row `row` among a variant's pairs, or -1.
long PairOf(const std::vector<stats::RowPair>& pairs, std::size_t row) {
  // The position found is the index into the arrays kept alongside the pairs, and it can differ
  // from the row: if base row 1 has no partner, base row 2 may sit at index 1.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].base == row) return static_cast<long>(i);
  }
  return -1;
}

// Text that already fills the width comes back uncut, so a long title pushes the later columns to
// the right instead of losing its end.
std::string Pad(std::string text, std::size_t width, bool left) {
  if (text.size() >= width) return text;
  std::string fill(width - text.size(), ' ');
  return left ? text + fill : fill + text;
}

// Adds a plus to finite values above zero only; zero, infinities and NaN are left as TextNumber
// writes them.
std::string Signed(double value) {
  std::string text = TextNumber(value);
  return (std::isfinite(value) && value > 0 ? "+" : "") + text;
}

// Column widths of the text report: the figure's words, the base mean, and one cell for each
// variant.
constexpr std::size_t kWordsWidth = 32;
constexpr std::size_t kBaseWidth = 13;
constexpr std::size_t kCellWidth = 26;

// Two blanks stand in for the missing " *", so that in a right-aligned column the numbers end at
// the same place with or without the star.
std::string Cell(const Summary& d) {
  return Signed(d.mean) + " +- " + TextNumber(d.half_width) + (stats::ExcludesZero(d) ? " *" : "  ");
}

// Holds the paths and base labels by reference, so both must outlive the report. Two index schemes
// meet here: paths[0] is the base, while diffs and same_arrivals hold variants only, so diffs[v]
// and same_arrivals[v] belong to paths[v + 1].
struct Report {
  const std::vector<std::string>& paths;  // base first
  std::uint16_t seed_from;
  std::size_t n;
  const stats::ScenarioLabels& base_labels;
  stats::FiguresSummary base;
  std::vector<DifferenceSummary> diffs;
  std::vector<bool> same_arrivals;

  // The differences of one figure (section, base row, key) for variant v,
  // or null when the variant has no such row.
  const Summary* Diff(std::size_t v, Section section, std::size_t row, std::size_t key,
                      const Summary** base_mean = nullptr, const Summary** variant = nullptr) const {
    const DifferenceSummary& d = diffs[v];
    // Figures of the whole run have no rows to pair, so row is ignored and the result is never
    // null.
    if (section == Section::kRun) {
      if (base_mean) *base_mean = &d.base_run[key];
      if (variant) *variant = &d.variant_run[key];
      return &d.run[key];
    }
    bool service = section == Section::kService;
    long i = PairOf(service ? d.service_pairs : d.resource_pairs, row);
    // Leaves before the output pointers are touched, so a caller may read them only when the
    // result is not null.
    if (i < 0) return nullptr;
    auto u = static_cast<std::size_t>(i);
    // From here on the pair's position is the index, not the base row, because the summaries are
    // stored one for each pair.
    if (base_mean) *base_mean = &(service ? d.base_services : d.base_resources)[u][key];
    if (variant) *variant = &(service ? d.variant_services : d.variant_resources)[u][key];
    return &(service ? d.services : d.resources)[u][key];
  }

  // Walks the base's rows, so a service or resource found only in a variant does not appear, and
  // one found only in the base keeps its line with a dash for that variant.
  std::string Text() const {
    std::string out = "Zaklad: " + paths[0] + "\n";
    for (std::size_t v = 1; v < paths.size(); ++v) {
      // Here v counts paths from 1, hence the v - 1 into same_arrivals; the loop over cells
      // further down counts variants from 0.
      out += "Variant " + std::to_string(v) + ": " + paths[v] +
             (same_arrivals[v - 1] ? "" : " (ine prichody: nie na spolocnych nahodnych cislach)") +
             "\n";
    }
    // Both ends of the seed range are included: base seed 5 with 10 replications prints 5 to 14.
    out += "Replikacie: " + std::to_string(n) + " (semienka " + std::to_string(seed_from) +
           " az " + std::to_string(seed_from + n - 1) +
           "), rozdiel variant - zaklad s polsirkou 95 % intervalu; * interval nezahrna 0\n";
    auto header = [&](const std::string& title) {
      std::string line = "\n" + Pad(title, kWordsWidth, true) + Pad("zaklad", kBaseWidth, false);
      for (std::size_t v = 1; v < paths.size(); ++v) {
        line += Pad("variant " + std::to_string(v), kCellWidth, false);
      }
      return line + "\n";
    };
    // The base column comes from the base's own summary, so it is filled in even where no variant
    // has the row.
    auto row = [&](Section section, std::size_t r, std::size_t key, const Summary& base_summary) {
      std::string line = Pad("  " + std::string(FigureWords(section, key)), kWordsWidth, true) +
                         Pad(TextNumber(base_summary.mean), kBaseWidth, false);
      for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
        const Summary* d = Diff(v, section, r, key);
        // The two blanks after the dash match the end of a cell without a star, which puts the
        // dash under the last digit.
        line += Pad(d ? Cell(*d) : "-  ", kCellWidth, false);
      }
      return line + "\n";
    };
    out += header("Beh");
    // Starts at 1, which leaves the first run key out of the text table; the JSON output starts at
    // 0 and includes it.
    for (std::size_t k = 1; k < stats::kRunKeys.size(); ++k) {
      out += row(Section::kRun, 0, k, base.run[k]);
    }
    for (std::size_t s = 0; s < base_labels.services.size(); ++s) {
      const stats::ServiceLabel& label = base_labels.services[s];
      out += header("Sluzba " + std::to_string(label.code) + " " + label.name + " (" + label.unit +
                    ")");
      for (std::size_t k = 0; k < stats::kServiceKeys.size(); ++k) {
        out += row(Section::kService, s, k, base.services[s][k]);
      }
    }
    for (std::size_t r = 0; r < base_labels.resources.size(); ++r) {
      const stats::ResourceLabel& label = base_labels.resources[r];
      out += header("Zdroj " + std::to_string(label.code) + " " + label.name);
      for (std::size_t k = 0; k < stats::kResourceKeys.size(); ++k) {
        out += row(Section::kResource, r, k, base.resources[r][k]);
      }
    }
    return out;
  }

  // One line for each pairing of a figure with a variant, the variants of one figure standing
  // together.
  std::string Csv() const {
    std::string out =
        "variant,section,code,key,n,base_mean,variant_mean,mean,sd,half_width,excludes_zero\n";
    for (FigureRef f : AllFigures(base_labels)) {
      for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
        const Summary* b = nullptr;
        const Summary* w = nullptr;
        const Summary* d = Diff(v, f.section, f.row, f.key, &b, &w);
        // A variant without this row gets no line at all, so the number of lines per figure can
        // vary. Past this point b and w are set as well.
        if (!d) continue;
        std::string section = f.section == Section::kRun       ? "run"
                              : f.section == Section::kService ? "service"
                                                               : "resource";
        // Run figures belong to no service or resource, so their code field stays empty.
        std::string code = f.section == Section::kRun ? ""
                           : f.section == Section::kService
                               ? std::to_string(base_labels.services[f.row].code)
                               : std::to_string(base_labels.resources[f.row].code);
        std::string_view key = f.section == Section::kRun       ? stats::kRunKeys[f.key]
                               : f.section == Section::kService ? stats::kServiceKeys[f.key]
                                                                : stats::kResourceKeys[f.key];
        // Only the path is free text and goes through CsvField; the other fields are fixed words,
        // keys, codes and numbers.
        out += CsvField(paths[v + 1]) + "," + section + "," + code + "," + std::string(key) + "," +
               std::to_string(d->n) + "," + DataNumber(b->mean) + "," + DataNumber(w->mean) + "," +
               DataNumber(d->mean) + "," + DataNumber(d->sd) + "," + DataNumber(d->half_width) +
               "," + (stats::ExcludesZero(*d) ? "true" : "false") + "\n";
      }
    }
    return out;
  }

  // Builds one complete object without a comma or line break around it, so the run, service and
  // resource loops can share it and place the separators themselves.
  static std::string JsonDiff(const Summary& b, const Summary& w, const Summary& d) {
    return "{\"n\": " + std::to_string(d.n) + ", \"base_mean\": " + JsonNumber(b.mean) +
           ", \"variant_mean\": " + JsonNumber(w.mean) + ", \"mean\": " + JsonNumber(d.mean) +
           ", \"sd\": " + JsonNumber(d.sd) + ", \"half_width\": " + JsonNumber(d.half_width) +
           ", \"excludes_zero\": " + (stats::ExcludesZero(d) ? "true" : "false") + "}";
  }

  std::string Json() const {
    bool common = true;
    // A single variant with other arrivals turns the flag for the whole report to false;
    // same_arrivals on each variant shows which one it was.
    for (bool same : same_arrivals) common = common && same;
    std::string out = "{\n  \"base\": " + JsonString(paths[0]) +
                      ",\n  \"replications\": " + std::to_string(n) +
                      ",\n  \"seed_from\": " + std::to_string(seed_from) +
                      ",\n  \"confidence\": 0.95,\n  \"common_random_numbers\": " +
                      (common ? "true" : "false") + ",\n  \"variants\": [";
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const DifferenceSummary& d = diffs[v];
      // The comma goes before every element except the first, so none is left hanging after the
      // last. The services and resources below do the same.
      out += v ? ",\n    {" : "\n    {";
      out += "\"scenario\": " + JsonString(paths[v + 1]) + ", \"same_arrivals\": " +
             (same_arrivals[v] ? "true" : "false");
      for (std::size_t k = 0; k < stats::kRunKeys.size(); ++k) {
        out += ",\n     " + JsonString(stats::kRunKeys[k]) + ": " +
               JsonDiff(d.base_run[k], d.variant_run[k], d.run[k]);
      }
      out += ",\n     \"services\": [";
      // Goes over the pairs directly instead of through Diff, so i fits all the parallel arrays,
      // and the pair's base index is needed only to find the label. Rows without a partner are
      // therefore absent.
      for (std::size_t i = 0; i < d.service_pairs.size(); ++i) {
        const stats::ServiceLabel& label = base_labels.services[d.service_pairs[i].base];
        out += i ? ",\n       {" : "\n       {";
        out += "\"code\": " + std::to_string(label.code) + ", \"name\": " +
               JsonString(label.name) + ", \"unit\": " + JsonString(label.unit);
        for (std::size_t k = 0; k < stats::kServiceKeys.size(); ++k) {
          out += ",\n        " + JsonString(stats::kServiceKeys[k]) + ": " +
                 JsonDiff(d.base_services[i][k], d.variant_services[i][k], d.services[i][k]);
        }
        out += "}";
      }
      // An empty list closes on the same line as [], a filled one on a line of its own.
      out += d.service_pairs.empty() ? "]" : "\n     ]";
      out += ",\n     \"resources\": [";
      for (std::size_t i = 0; i < d.resource_pairs.size(); ++i) {
        const stats::ResourceLabel& label = base_labels.resources[d.resource_pairs[i].base];
        out += i ? ",\n       {" : "\n       {";
        // A negative service index is written as null instead of a number.
        out += "\"code\": " + std::to_string(label.code) + ", \"name\": " +
               JsonString(label.name) + ", \"service\": " +
               (label.service >= 0 ? std::to_string(label.service) : "null");
        for (std::size_t k = 0; k < stats::kResourceKeys.size(); ++k) {
          out += ",\n        " + JsonString(stats::kResourceKeys[k]) + ": " +
                 JsonDiff(d.base_resources[i][k], d.variant_resources[i][k], d.resources[i][k]);
        }
        out += "}";
      }
      out += d.resource_pairs.empty() ? "]" : "\n     ]";
      out += "}";
    }
    out += paths.size() > 1 ? "\n  ]\n}\n" : "]\n}\n";
    return out;
  }
};

}  // namespace

// Returns 0 after a report or the help text. Usage errors, a scenario that does not load and
// unequal arrivals without --independent all end before the first run.
int CompareCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  Format format = Format::kText;
  std::size_t n = 0;
  std::uint16_t seed_from = 1;
  unsigned jobs = 1;
  try {
    a = ParseArguments(args, {"-n", "--seed-from", "--jobs", "--format"},
                       {"--independent", "--quiet"});
    // Help is answered before the scenario count and -n are checked, so it works without them.
    if (a.Flag("--help")) {
      WriteOut(context, kHelp);
      return 0;
    }
    if (a.positional.size() < 2) throw UsageError{"chce zakladny scenar a aspon jeden variant"};
    if (!a.Has("-n")) throw UsageError{"chyba pocet replikacii -n N"};
    n = static_cast<std::size_t>(ParseWhole("-n", a.values.at("-n"), 1, 65536));
    seed_from = ParseSeedFrom(a);
    // Seeds are 16 bits wide and replications take consecutive ones, so the base seed and the
    // count have to be judged together: 65530 with 10 replications would reach 65539.
    CheckSeedRange(seed_from, n);
    jobs = ParseJobs(a, context.hardware_threads);
    if (a.Has("--format")) format = ParseFormat(a.values.at("--format"));
  } catch (const UsageError& error) {
    return ReportUsage(context, "compare", error);
  }

  std::vector<std::unique_ptr<Experiment>> scenarios;
  for (const std::string& path : a.positional) {
    // Scenarios keep the order of the arguments, so one index serves both scenarios and
    // a.positional. Loading stops at the first one that fails.
    scenarios.push_back(LoadForCommand(context, path));
    if (!scenarios.back()) return kUsageStatus;
  }
  const Experiment& base = *scenarios[0];
  std::vector<bool> same;
  for (std::size_t v = 1; v < scenarios.size(); ++v) {
    // Adds one entry for each variant in argument order, the order in which Report reads them.
    same.push_back(base.SameArrivals(*scenarios[v]));
    if (same.back()) continue;
    // Without shared arrivals the differences are not taken on common random numbers, so the
    // command refuses unless --independent was given; with it the comparison goes on after a
    // warning.
    if (!a.Flag("--independent")) {
      WriteErr(context, "zuvlab compare: " + a.positional[v] + " nema tie iste prichody ako " +
                            a.positional[0] +
                            " (sluzby, ich kody, mnozstva a medzicasy alebo dlzka kroku sa "
                            "lisia), porovnanie by nebolo na spolocnych nahodnych cislach; "
                            "s --independent sa spravi aj tak\n");
      return kUsageStatus;
    }
    WriteErr(context, "zuvlab compare: " + a.positional[v] +
                          ": porovnanie nie je na spolocnych nahodnych cislach (ine prichody)\n");
  }

  const std::size_t m = scenarios.size();
  stats::FiguresTally base_tally(base.labels().services.size(), base.labels().resources.size());
  std::vector<stats::DifferenceTally> tallies;
  // Each tally is given the labels of both sides. Tally v - 1 belongs to scenario v, and the
  // summaries keep that order.
  for (std::size_t v = 1; v < m; ++v) tallies.emplace_back(base.labels(), scenarios[v]->labels());
  // One slot for each scenario, reused from one replication to the next.
  std::vector<stats::RunFigures> group(m);
  // Progress is counted in replications, not jobs, and is shown only on a terminal and without
  // --quiet.
  Progress progress(context.err, context.err_is_terminal && !a.Flag("--quiet"), n);
  // Job k is scenario k mod m on replication k / m: every variant of one
  // replication comes in before the next replication.
  RunJobsInOrder(
      n * m, jobs,
      [&](std::size_t k) {
        // With three scenarios and base seed 1, job 7 runs scenario 1 on seed 3. The seed depends
        // only on k / m, which gives all scenarios of one replication the same one.
        return scenarios[k % m]->Run(static_cast<std::uint16_t>(seed_from + k / m));
      },
      [&](std::size_t k, stats::RunFigures&& figures) {
        group[k % m] = std::move(figures);
        // The last scenario completes the group, and only then are the differences tallied. This
        // depends on results arriving in job order; otherwise a group could mix figures of
        // different replications.
        if (k % m == m - 1) {
          base_tally.Add(group[0]);
          for (std::size_t v = 1; v < m; ++v) tallies[v - 1].Add(group[0], group[v]);
          progress.Update(k / m + 1);
        }
        return true;
      });
  progress.Finish();

  // The values follow the order of Report's fields. The empty braces are diffs, which the next
  // line fills, so the report must not be written before that.
  Report report{a.positional, seed_from, n, base.labels(), base_tally.Summarize(), {}, same};
  for (const stats::DifferenceTally& t : tallies) report.diffs.push_back(t.Summarize());
  switch (format) {
    case Format::kText:
      WriteOut(context, report.Text());
      break;
    case Format::kCsv:
      WriteOut(context, report.Csv());
      break;
    case Format::kJson:
      WriteOut(context, report.Json());
      break;
  }
  return 0;
}

}  // namespace zuv::lab
