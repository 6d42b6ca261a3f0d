// zuvlab report: one HTML page with the charts of a run, and with -n and
// --compare those of its replications and of variants.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/commands/comparison.h"
#include "lab/output/hourly_table.h"
#include "lab/commands/scenario_loading.h"
#include "lab/commands/variants.h"
#include "lab/experiment/scenario_run.h"
#include "lab/output/figure_names.h"
#include "lab/output/printer.h"
#include "platform/fatal.h"
#include "platform/utf8.h"
#include "report/page.h"
#include "stats/figures_tally.h"
#include "stats/truncation.h"

namespace zuv::lab {
namespace {

// The report's own options are a wider table than the others.
constexpr std::size_t kReportColumn = 25;

// WithHelp puts this command's wording on an option shared with other commands. The table reaches
// the parser as well as the help, because kReportCommandLine is built from kHelp, which includes
// it; an option added here therefore also needs handling in ReportCommand.
constexpr Option kOptions[] = {
    {"-o", "SUBOR.html", "kam zapisat stranku\n"},
    {"--seed", "N",
     "semienko behu (0 az 65535; predvolene to zo scenara);\n"
     "s -n aj zakladne semienko replikacii ako v replicate\n"
     "(predvolene 1)\n"},
    kUntilOption.WithHelp("namiesto cielov behu kroky, kym dalsi skonci pred\n"
                          "tymto casom (aj za 32767, napr. 86400 za den)\n"),
    kWarmupOption,
    kReplicationsOption.WithHelp("aj N replikacii: priemery s 95 % intervalmi; s --until\n"
                                 "aj krivka priemerneho radu s navrhom zahrievania\n"
                                 "(MSER-5, ako zuvlab warmup)\n"),
    {.name = "--compare",
     .value = "VARIANT.inp",
     .help = "porovna variant so scenarom na rovnakych semienkach\n"
             "(aj viac variantov; bez -n 20 replikacii)\n",
     .repeatable = true},
    {"--best", "UKAZOVATEL",
     "s variantmi rozhodnutie podla ukazovatela (kluc behu\n"
     "alebo nazov stlpca ako v compare; predvolene profit)\n"},
    {"--svg", "ADRESAR", "kazdy graf aj ako samostatny subor SVG\n"},
    kJobsOption.WithHelp("pocet vlakien pre replikacie (predvolene vsetky jadra)\n"),
};

// Serves both as the printed help and as the command line's description, so the option tables
// listed here are the ones ReportCommand may ask the parsed arguments about.
constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab report SCENAR -o SUBOR.html [volby]\n"
          "Zapise jednu stranku HTML: navrchu trzba, naklady a zisk kazdeho scenara\n"
          "a podiel zakaznikov zacatych do limitu (--within), potom grafy behu:\n"
          "obsadenost zdrojov v case, dlzka radu sluzieb v case, vytazenie zdrojov,\n"
          "rozdelenie cakania a trzba podla sluzieb. Stranka nema skript a nic\n"
          "nenacitava: otvori sa aj bez siete.\n"
          "\n"),
    Table(kOptions, kReportColumn),
    Table(kVariantOptions, kReportColumn),
    Table(kRuleOptions),
    Table(kFigureOptions),
};

// Replications run when variants are given without -n. The help text of --compare states the same
// number, so the two must change together, and it should stay within the 2 to 65536 that -n
// accepts.
constexpr std::size_t kCompareRuns = 20;

// Keeps the mean and the half width of the interval; the number of values behind them is dropped,
// so callers that need the run count pass it on separately.
report::Estimate EstimateOf(const stats::Summary& summary) {
  return {summary.mean, summary.halfWidth};
}

// The figures the report draws.
constexpr std::size_t kWaitMean = stats::ServiceIndex("wait_mean");
// These positions are looked up by key at compile time, so a reordering of the figure tables does
// not need a change here, while a renamed key does.
constexpr std::size_t kWaitP95 = stats::ServiceIndex("wait_p95");
constexpr std::size_t kServiceRevenue = stats::ServiceIndex("revenue");
constexpr std::size_t kUtilisation = stats::ResourceIndex("utilisation");
constexpr std::size_t kHeldShare = stats::ResourceIndex("held_share");
constexpr std::size_t kRevenue = stats::RunIndex("revenue");
constexpr std::size_t kProfit = stats::RunIndex("profit");
// The money at the top of the page, in its order, and the service level.
constexpr std::array kHeadlineMoney = {kRevenue, stats::RunIndex("costs"),
                                       stats::RunIndex("profit")};
// Share of customers whose service began within the --within limit; HeadlineOf turns it into one
// row per service.
constexpr std::size_t kWithin = stats::ServiceIndex("within_share");

// The header and the single run's charts.
report::ReportData RunData(const LoadedScenario& scenario, const RunResult& result,
                           const RunOptions& options, LabContext& context) {
  // The labels, the details, the timeline's queues and waits and the run's figures are all read
  // with the same service or resource index, so the order of the labels is the order of everything
  // on the page.
  const stats::ScenarioLabels& labels = scenario.labels();
  report::ReportData data;
  data.scenario = scenario.path();
  data.version = std::string(LabVersion());
  data.date = context.today;
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    // Quantities and the price are held in hundredths and leave as whole units: a price of 250
    // becomes 2.5. Dividing by 100.0 rather than 100 keeps the fraction.
    const ServiceDetail& detail = scenario.serviceDetails()[s];
    data.services.push_back({labels.services[s].code, labels.services[s].name,
                             labels.services[s].unit, detail.lowQuantity / 100.0,
                             detail.highQuantity / 100.0,
                             static_cast<double>(detail.meanGap), detail.price / 100.0});
  }
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels.resources[r];
    const ResourceDetail& detail = scenario.resourceDetails()[r];
    // Position of the service this resource works for, found by code. The loop stops at the first
    // match, and -1 remains when no service has that code.
    int service = -1;
    for (std::size_t s = 0; s < labels.services.size() && service < 0; ++s) {
      if (labels.services[s].code == label.service) service = static_cast<int>(s);
    }
    data.resources.push_back({label.code, label.name, label.service, service,
                              detail.speed ? report::ResourceKind::kSpeed
                                           : report::ResourceKind::kDuration,
                              detail.setting});
  }
  const ScenarioSettings& settings = scenario.settings();
  // The times come from the scenario and the command line side by side: options.until may be
  // empty, which means that the run ended by the scenario's own targets.
  data.control = {settings.timeTarget, settings.actionBudget, settings.stepLength,
                  settings.interactive, options.until, options.warmup};

  const stats::RunFigures& figures = result.figures;
  // The seed actually used is read back from the run's figures instead of from the options, so it
  // is right also when --seed was not given and the scenario supplied it.
  data.runSeed = static_cast<std::uint32_t>(figures.run[stats::RunIndex("seed")]);
  data.runEnd = figures.run[stats::RunIndex("elapsed")];
  const stats::Timeline& timeline = result.timeline;
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    report::ServiceRun run;
    // Each point is a moment and the queue length recorded with it; the widening casts match the
    // types of the page's data.
    for (const stats::QueuePoint& point : timeline.queues[s]) {
      run.queue.push_back({static_cast<double>(point.time),
                           static_cast<std::int64_t>(point.length)});
    }
    run.waits.insert(run.waits.end(), timeline.waits[s].begin(), timeline.waits[s].end());
    run.waitMean = figures.services[s][kWaitMean];
    run.waitP95 = figures.services[s][kWaitP95];
    run.revenue = figures.services[s][kServiceRevenue];
    data.serviceRuns.push_back(std::move(run));
  }
  // Sized before the actions are handed out, because they are addressed by resource index in
  // whatever order they come. A resource with no action keeps an empty list and still gets its
  // row.
  data.resourceRuns.resize(labels.resources.size());
  for (const stats::ActionRecord& action : timeline.actions) {
    data.resourceRuns[action.resource].actions.push_back(
        {static_cast<double>(action.start), static_cast<double>(action.end),
         static_cast<int>(action.service)});
  }
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    // No value over no time: the chart draws 0.
    const double utilisation = figures.resources[r][kUtilisation];
    data.resourceRuns[r].utilisation = std::isnan(utilisation) ? 0 : utilisation;
    // Treated like utilisation: a share without a value becomes 0, so no NaN reaches the resource
    // bars.
    const double held = figures.resources[r][kHeldShare];
    data.resourceRuns[r].held = std::isnan(held) ? 0 : held;
  }
  return data;
}

// The chart of the day: each scenario's hourly table (over replications,
// or of the one run), and the base's shifts by resource.
report::DayChart DayOf(const DayShape& day, const LoadedScenario& scenario, int runs,
                       const std::vector<std::string>& names,
                       const std::vector<HourSummaries>& tables) {
  // A value of 0 for runs marks the single run; from 1 up it is the number of replications behind
  // each table. The estimates below depend on this distinction.
  report::DayChart out;
  out.runs = runs;
  std::size_t rows = 0;
  // Scenarios may end at different hours, so the axis follows the longest table: with tables of 8
  // and 10 rows there are 10 labels, and the shorter series simply ends after 8 values.
  for (const HourSummaries& table : tables) rows = std::max(rows, table.size());
  for (std::size_t r = 0; r < rows; ++r) out.hours.push_back(HourRowLabel(day, r, rows));
  // Finds a column of the hourly table by key. An unknown key would give column 0 without any sign
  // of it, so the keys below must match kHourFigures exactly.
  auto index = [](std::string_view key) {
    for (std::size_t i = 0; i < stats::kHourFigures.size(); ++i) {
      if (stats::kHourFigures[i].key == key) return i;
    }
    return std::size_t{0};
  };
  const std::size_t arrivals = index("arrivals"), queue = index("queue_mean"),
                    wait = index("wait_mean");
  for (std::size_t j = 0; j < tables.size(); ++j) {
    report::DaySeries& series = out.series.emplace_back();
    // Tables and names are paired by position; a table beyond the end of the names gets an empty
    // name instead of reading past the vector.
    series.name = j < names.size() ? names[j] : std::string();
    auto estimate = [&](const stats::Summary& s) {
      // NaN stands for "no value". An hour with no observation has no mean, and a single run has
      // no interval: n = 1, mean 4 and runs = 0 give 4 with a NaN half width, while n = 0 gives
      // NaN as the mean too.
      return report::Estimate{s.n > 0 ? s.mean : std::nan(""), runs > 0 ? s.halfWidth : std::nan("")};
    };
    for (const auto& row : tables[j]) {
      series.arrivals.push_back(estimate(row[arrivals]));
      series.queue.push_back(estimate(row[queue]));
      series.wait.push_back(estimate(row[wait]));
    }
  }
  const stats::ScenarioLabels& labels = scenario.labels();
  for (const stats::ResourceLabel& resource : labels.resources) {
    report::ShiftRow row;
    row.name = resource.name;
    // Shifts are matched to the resource by code, not by index, and one resource may collect
    // several spans.
    for (const ShiftDetail& shift : scenario.shifts()) {
      if (shift.resource == resource.code) {
        row.spans.push_back({static_cast<double>(shift.from), static_cast<double>(shift.to)});
      }
    }
    // A resource without shifts gets no row, so rows of this chart cannot be matched to resources
    // by index; the name stored in the row identifies it.
    if (!row.spans.empty()) out.shifts.push_back(std::move(row));
  }
  return out;
}

// The one run's hourly table as summaries of one value each.
HourSummaries OneRun(const std::vector<stats::HourRow>& rows) {
  // Gives a single run the same shape as replicated tables so that DayOf can serve both. The half
  // width is not set here, since DayOf replaces it with NaN when runs is 0.
  HourSummaries out;
  for (const stats::HourRow& row : rows) {
    auto& cells = out.emplace_back();
    for (std::size_t i = 0; i < row.size(); ++i) {
      // A NaN cell counts as no observation. DayOf tests n rather than the mean, so the count has
      // to be right: a value of 3.5 gives n = 1, NaN gives n = 0.
      cells[i].n = std::isnan(row[i]) ? 0 : 1;
      cells[i].mean = row[i];
    }
  }
  return out;
}

// Passes the runs through the same tally type that summarises replications, so HeadlineOf receives
// one kind of input. The tally is sized by the labels, which must therefore belong to the scenario
// that produced the runs.
stats::FiguresSummary SummaryOf(const stats::ScenarioLabels& labels,
                                const std::vector<stats::RunFigures>& runs) {
  stats::FiguresTally tally(labels.services.size(), labels.resources.size());
  for (const stats::RunFigures& figures : runs) tally.Add(figures);
  return tally.Summarize();
}

// The money and the service level of each scenario (the base first), over
// its runs: one run gives values without intervals; with variants, also
// the money's paired differences.
report::Headline HeadlineOf(const std::vector<std::string>& names,
                            const stats::ScenarioLabels& labels,
                            const std::vector<stats::FiguresSummary>& own,
                            const std::vector<stats::DifferenceSummary>& differences,
                            std::size_t runs, double within) {
  // Marks the places in the rows of differences where there is nothing to show.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  report::Headline out;
  // The caller passes 0 for a single run, not 1; this is how the page can tell plain values from
  // means over replications.
  out.runs = static_cast<int>(runs);
  out.scenarios = names;
  // One row for each money figure, one value for each scenario. The values follow the order of
  // own, which is also the order of names, with the base at position 0.
  for (std::size_t key : kHeadlineMoney) {
    const std::string label = FigureWords(Section::kRun, key);
    report::HeadlineRow& row = out.money.emplace_back(report::HeadlineRow{label, false, {}});
    for (const stats::FiguresSummary& summary : own) {
      row.values.push_back(EstimateOf(summary.run[key]));
    }
    // Without variants there is nothing to subtract, and the list of differences stays empty
    // instead of being filled with blank rows.
    if (differences.empty()) continue;
    // The row starts with a NaN pair in the base's column, so differences line up with the
    // scenarios: with two variants the values are NaN, first minus base, second minus base in
    // positions 0, 1 and 2.
    report::HeadlineRow& change =
        out.moneyDifferences.emplace_back(report::HeadlineRow{label, false, {{kNaN, kNaN}}});
    for (const stats::DifferenceSummary& d : differences) {
      change.values.push_back(EstimateOf(d.run[key]));
    }
  }
  // The variants have the base's services (their arrivals are the same).
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    // The reference stays valid for the rest of the pass, since the row of differences below is
    // added to another vector; the label is reused from it.
    report::HeadlineRow& row = out.serviceLevel.emplace_back(report::HeadlineRow{
        "zacate do " + PrinterFor(Format::kCsv).Number(within) + " s: " + labels.services[s].name,
        true, {}});
    for (const stats::FiguresSummary& summary : own) {
      row.values.push_back(EstimateOf(summary.services[s][kWithin]));
    }
    if (differences.empty()) continue;
    report::HeadlineRow& change = out.serviceLevelDifferences.emplace_back(
        report::HeadlineRow{row.label, true, {{kNaN, kNaN}}});
    for (const stats::DifferenceSummary& d : differences) {
      // Differences are stored by pair of services, not by the base's index, so the pair whose
      // base side is s has to be searched for. If none is found, the cell stays NaN.
      report::Estimate e{kNaN, kNaN};
      for (std::size_t i = 0; i < d.servicePairs.size(); ++i) {
        if (d.servicePairs[i].base == s) e = EstimateOf(d.services[i][kWithin]);
      }
      change.values.push_back(e);
    }
  }
  return out;
}

// Per-service and per-resource means with their intervals, in the order of the labels.
// ReportCommand passes the base's summary, so variants do not appear in this part.
report::ReplicationSummary Replications(const stats::FiguresSummary& summary) {
  report::ReplicationSummary out;
  out.runs = static_cast<int>(summary.replications);
  for (const auto& service : summary.services) {
    out.waitMean.push_back(EstimateOf(service[kWaitMean]));
    out.revenue.push_back(EstimateOf(service[kServiceRevenue]));
  }
  for (const auto& resource : summary.resources) {
    out.utilisation.push_back(EstimateOf(resource[kUtilisation]));
  }
  return out;
}

// What a scenario is, in one line: its staff and their wages (as the
// command counts them), its rules, its length.
report::ScenarioSketch SketchOf(LabContext& context, const Experiment& scenario,
                                const std::string& name, const std::string& edits,
                                const RuleChoice& rules, const FigureChoice& figures,
                                const RunOptions& options) {
  // Parsed anew from the bytes the experiment holds, which gives access to settings and costs and
  // describes the same content that was simulated, even for a variant made from words. The rules
  // of the command line are then applied, so the sketch shows the settings in force.
  std::unique_ptr<LoadedScenario> read =
      LoadedScenario::FromText(scenario.path(), scenario.bytes(), context.platform);
  read->ChooseRules(rules);
  const stats::ScenarioLabels& labels = read->labels();
  report::ScenarioSketch out;
  out.name = name;
  out.edits = edits;
  for (const stats::ServiceLabel& service : labels.services) {
    report::StaffGroup group{service.name, {}, {}};
    for (const stats::ResourceLabel& resource : labels.resources) {
      // Staff are grouped under the service whose code they carry. A service without staff still
      // gets a group, with empty lists, and names and wages are filled in step so that equal
      // positions belong together.
      if (resource.service != service.code) continue;
      group.names.push_back(resource.name);
      double wage = 0;
      // The wage from the command line wins over the one in the scenario, and with neither it is
      // 0. For example, 12 on the command line and 9 in the file give 12.
      if (auto chosen = figures.costPerHour.find(resource.code);
          chosen != figures.costPerHour.end()) {
        wage = chosen->second;
      } else if (auto given = read->costs().perHour.find(static_cast<std::uint8_t>(resource.code));
                 given != read->costs().perHour.end()) {
        wage = given->second;
      }
      group.wages.push_back(wage);
    }
    out.staff.push_back(std::move(group));
  }
  const ScenarioSettings& settings = read->settings();
  out.poisson = settings.arrivals == ArrivalRule::kPoisson;
  out.drawnWork = settings.work == WorkRule::kExponential;
  // The length shown is the --until time if given, otherwise the scenario's time target.
  out.until = options.until.value_or(settings.timeTarget);
  out.step = settings.stepLength;
  return out;
}

// The ranking that the decision panel leads with.
report::Decision DecisionOf(const CompareReport& compared) {
  // Dereferenced without a test: the caller must check that compared.best holds a value first.
  const BestReport& best = *compared.best;
  report::Decision out;
  // The ranked figure is looked up in the base's labels, which are first in the list.
  const stats::ScenarioLabels& labels = compared.labels[0];
  // A metric found among the figures is shown in words, with the name of its service or resource
  // after a colon; one that is not found is shown by the key as given.
  if (std::optional<FigureRef> ref = FindFigure(labels, best.metric)) {
    out.figure = FigureWords(ref->section, ref->key);
    if (ref->section == Section::kService) out.figure += ": " + labels.services[ref->row].name;
    if (ref->section == Section::kResource) out.figure += ": " + labels.resources[ref->row].name;
    out.percent = FigureKindOf(ref->section, ref->key) == stats::FigureKind::kShare;
  } else {
    out.figure = best.metric;
  }
  out.higherIsBetter = best.higherIsBetter;
  out.confidence = best.comparison.confidence;
  // These lists run parallel to the compared scenarios, so no sorting may happen here without
  // reordering the names as well.
  out.mean = best.comparison.mean;
  out.low = best.comparison.low;
  out.high = best.comparison.high;
  out.canBeBest = best.comparison.canBeBest;
  return out;
}

// The figures of the comparison: those of the base that every variant has.
report::ComparisonSummary Comparison(const CompareReport& compared,
                                     std::vector<std::string> names) {
  report::ComparisonSummary out;
  out.runs = static_cast<int>(compared.n);
  out.variants = std::move(names);
  // The base's rows, in its order, come first among the report's rows.
  auto add = [&](report::FigureKind kind, const CompareRow& row, std::size_t key) {
    // The row's place in the base, which the charts use to find the service or resource; figures
    // of the whole run have no row and take -1.
    const int index = row.section == Section::kRun ? -1 : static_cast<int>(row.at[0]);
    report::ComparedFigure figure{kind, index, {}, {}, {}};
    for (std::size_t v = 0; v < compared.diffs.size(); ++v) {
      const CompareCell cell = compared.Cell(v, row, key);
      // Leaves the lambda before push_back, so one variant without a difference drops the whole
      // figure. That keeps each figure kept here complete: as many values in variants and
      // differences as there are variants.
      if (!cell.difference) return;
      figure.base = EstimateOf(*cell.base);
      figure.variants.push_back(EstimateOf(*cell.variant));
      figure.differences.push_back(EstimateOf(*cell.difference));
    }
    out.figures.push_back(std::move(figure));
  };
  // The two figures of the whole run need no row of a table, so they are added with a row made by
  // hand; its empty places are not read, since add tests the section first.
  add(report::FigureKind::kRunProfit, CompareRow{Section::kRun, 0, {}}, kProfit);
  add(report::FigureKind::kRunRevenue, CompareRow{Section::kRun, 0, {}}, kRevenue);
  for (const CompareRow& row : compared.Rows(Section::kService)) {
    // A negative place means that the base does not have this row. It must be skipped before add,
    // which would otherwise take the negative number for an index.
    if (row.at[0] < 0) continue;
    add(report::FigureKind::kServiceWaitMean, row, kWaitMean);
    add(report::FigureKind::kServiceRevenue, row, kServiceRevenue);
  }
  for (const CompareRow& row : compared.Rows(Section::kResource)) {
    if (row.at[0] < 0) continue;
    add(report::FigureKind::kResourceUtilisation, row, kUtilisation);
  }
  return out;
}

// The mean queue curve of the replications and the MSER-5 suggestion.
report::WarmupCurve WarmupOf(const LoadedScenario& scenario,
                             const std::vector<std::uint16_t>& seeds, std::int64_t until,
                             std::int64_t used) {
  // The caller must pass a step length above 0 and the seeds the replications used, so that the
  // curve describes the same runs as the page's means.
  report::WarmupCurve out;
  out.runs = static_cast<int>(seeds.size());
  out.step = scenario.settings().stepLength;
  out.rule = "MSER-5";
  // Runs the scenario's queue curve once for each seed and averages the curves point by point.
  out.queue = stats::MeanCurve(
      seeds.size(), [&](std::size_t i) { return scenario.QueueCurve(seeds[i], until); });
  // The rule answers in points of the curve, and the step length turns them into time: 40 points
  // at a step of 60 suggest 2400.
  out.suggested = static_cast<double>(stats::Mser5(out.queue).observations) * out.step;
  out.used = static_cast<double>(used);
  return out;
}

}  // namespace

constexpr CommandLine kReportCommandLine{kHelp};

// Options are read and checked first, then the outputs are opened, the scenarios loaded and
// compared for fitness, the runs made, and the page written last. Wrong usage found at any of
// these stages goes through ReportUsage and ends the command before the page is written.
int ReportCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  RuleChoice rules;
  FigureChoice figures;
  RunOptions options;
  std::size_t count = 0;
  std::uint16_t seedBase = 1;  // of the replications' permutation
  unsigned jobs = 1;
  std::vector<std::string> variants;
  std::vector<VariantInWords> worded;
  try {
    a = ParseArguments(args, kReportCommandLine);
    // Asked before the required arguments are checked, so that help works without a scenario or
    // -o.
    if (AnswerHelp(a, kReportCommandLine, context)) return 0;
    rules = ParseRules(a);
    figures = ParseFigures(a);
    RunSpan span = ParseRunSpan(a);
    options.until = span.until;
    options.warmup = span.warmup;
    variants = a.Repeated("--compare");
    // "--compare A.inp B.inp": the files after the first are variants too.
    if (!variants.empty()) {
      std::vector<std::string> rest = a.AllPositional();
      // For "S.inp --compare A.inp B.inp" the option holds A.inp and the positionals are S.inp and
      // B.inp. Skipping the first leaves B.inp, and variants becomes A.inp, B.inp. With no
      // positionals the offset is 0, since begin() + 1 would be past the end.
      variants.insert(variants.end(), rest.begin() + (rest.empty() ? 0 : 1), rest.end());
      // Cuts the list to the scenario alone, now that the others are variants. The min keeps an
      // empty list empty, so that the next check still reports a missing scenario.
      a.positional.resize(std::min<std::size_t>(a.positional.size(), 1));
    }
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    worded = ParseVariantOptions(a, context);
    if (!a.Has("-o")) throw UsageError{"chyba -o SUBOR.html"};
    if (a.Has("--seed")) {
      // The range test comes before the cast, so the narrowing to 16 bits cannot change the value.
      options.seed = static_cast<std::uint16_t>(
          ParseWhole("--seed", a.Value("--seed"), 0, 65535));
    }
    if (a.Has("-n")) {
      // At least 2, because an interval needs a spread and one run has none.
      count = static_cast<std::size_t>(ParseWhole("-n", a.Value("-n"), 2, 65536));
    } else if (!variants.empty() || !worded.empty()) {
      count = kCompareRuns;
    }
    // One --seed has two roles: it seeds the single run and the replications. Without it the
    // single run takes the scenario's own seed, while the replications start from 1.
    if (count > 0) seedBase = options.seed.value_or(1);
    jobs = ParseJobs(a, context.hardwareThreads);
  } catch (const UsageError& error) {
    return ReportUsage(context, "report", error);
  }

  // The outputs are checked before the work: the page's file is begun and
  // the charts' directory made.
  ReplacingFile page(context.platform, a.Value("-o"));
  // Points into the parsed arguments, so a must stay alive and unchanged while folder is in use;
  // null means that no separate charts were asked for.
  const std::string* folder = a.Has("--svg") ? &a.Value("--svg") : nullptr;
  if (folder) {
    if (int code = context.platform.MakeDirectory(*folder)) Fail(code, kCreateFailed, *folder);
  }

  const std::string& path = a.Positional(0);
  std::unique_ptr<LoadedScenario> scenario =
      LoadScenarioForCommand(context, path, rules, figures);
  if (!scenario) return kUsageStatus;
  try {
    // Cannot be done while parsing: the limit depends on the step length and the end, which are
    // known once the scenario is loaded.
    CheckWarmupBeforeEnd({options.until, options.warmup}, scenario->settings().stepLength,
                         scenario->OwnEnd());
  } catch (const UsageError& error) {
    return ReportUsage(context, "report", error);
  }
  const RunSpan span{options.until, options.warmup};
  std::vector<std::unique_ptr<Experiment>> others =
      LoadCompared(context, variants, rules, figures, span);
  // A shorter list than asked for means that some variant did not load. Going on would shift
  // others against variants, which are used with the same index from here on.
  if (others.size() != variants.size()) return kUsageStatus;
  const std::unique_ptr<Experiment> base = ExperimentOf(*scenario);
  std::vector<std::unique_ptr<Experiment>> made = LoadVariants(context, *base, worded, rules, figures);
  if (made.size() != worded.size()) return kUsageStatus;
  for (std::size_t v = 0; v < made.size(); ++v) {
    try {
      CheckWarmupBeforeEnd(span, made[v]->stepLength(), made[v]->OwnEnd());
    } catch (const UsageError& error) {
      // The name in front tells which of the variants in words has a warm-up that is too long, as
      // a variant may change the step or the end.
      return ReportUsage(context, "report", UsageError{worded[v].name + ": " + error.message});
    }
    // Both lists grow together, so variants[v] remains the name of others[v]: first the variants
    // from files, then those in words.
    variants.push_back(worded[v].name);
    others.push_back(std::move(made[v]));
  }
  for (std::size_t v = 0; v < others.size(); ++v) {
    // Paired differences need each seed to bring the same customers to both scenarios; otherwise
    // the difference would also contain the difference of the arrivals.
    if (!base->SameArrivals(*others[v])) {
      return ReportUsage(context, "report",
                         UsageError{variants[v] + " nema tie iste sluzby, prichody a dlzku "
                                                  "kroku ako " + path +
                                    ": porovnanie by nebolo na spolocnych nahodnych "
                                    "cislach"});
    }
  }

  try {
    // Costs given on the command line are checked against the labels of all scenarios together, so
    // this has to wait until the variants are loaded.
    std::vector<const stats::ScenarioLabels*> labels = {&scenario->labels()};
    for (const auto& other : others) labels.push_back(&other->labels());
    CheckCostCodes(figures, labels);
  } catch (const UsageError& error) {
    return ReportUsage(context, "report", error);
  }
  // A scenario with a day gets the chart of its hours.
  const DayShape day = scenario->Day();
  if (day.shaped) {
    // Requested before any run below, as the hourly tables are collected during the runs. The
    // base's day decides for the variants too.
    scenario->KeepHours();
    for (const auto& other : others) other->KeepHours();
  }
  // This detailed run is made also when there are replications: the charts over time and the
  // waiting times come from it, while the replications supply means and intervals.
  RunResult result = scenario->RunDetailed(options, nullptr, true);
  report::ReportData data = RunData(*scenario, result, options, context);
  if (count > 0) {
    // The replications of the scenario, paired with those of the variants
    // as zuvlab compare pairs them.
    ComparisonPlan plan;
    plan.n = count;
    plan.seedFrom = seedBase;
    plan.span = span;
    plan.jobs = jobs;
    // The base is put first in both lists, and the rest of this block relies on it: index 0 is the
    // base and index v + 1 is variant v in the summaries, labels and seeds.
    std::vector<const Experiment*> scenarios{base.get()};
    std::vector<std::string> paths{path};
    for (const auto& other : others) scenarios.push_back(other.get());
    paths.insert(paths.end(), variants.begin(), variants.end());
    if (!others.empty()) {
      try {
        // Done before CompareScenarios so that a figure that cannot be ranked ends the command
        // before the replications are run.
        RankBy(plan, scenarios, paths,
               a.Has("--best") ? a.Value("--best") : std::string(kDefaultBest));
      } catch (const UsageError& error) {
        return ReportUsage(context, "report", error);
      }
      const std::size_t files = others.size() - worded.size();
      for (std::size_t j = 0; j < scenarios.size(); ++j) {
        // Variants in words come after those from files. With two files and one variant in words,
        // files is 2, so j = 0 to 2 get no text and j = 3 takes worded[0].
        const std::string edits = j > files ? worded[j - files - 1].text : std::string();
        data.sketches.push_back(
            SketchOf(context, *scenarios[j], paths[j], edits, rules, figures, options));
      }
    }
    // The names are moved into the call, so paths must not be read after it; the code below uses
    // compared.paths.
    const CompareReport compared = CompareScenarios(context, scenarios, std::move(paths), plan,
                                                    std::vector<bool>(others.size(), true));
    data.seedBase = seedBase;
    data.replications = Replications(compared.own[0]);
    // The warm-up curve needs a fixed end, the same for each replication, and a step above 0 to
    // turn points into time. Without --until the section is left out.
    if (options.until && scenario->settings().stepLength > 0) {
      data.warmup = WarmupOf(*scenario, compared.seeds[0], *options.until, options.warmup);
    }
    if (!others.empty()) {
      data.comparison = Comparison(compared, variants);
      // The ranking is optional in the result, and DecisionOf dereferences it without a test of
      // its own.
      if (compared.best) data.decision = DecisionOf(compared);
    }
    data.headline = HeadlineOf(compared.paths, compared.labels[0], compared.own, compared.diffs,
                               count, figures.within);
    if (day.shaped) {
      std::vector<HourSummaries> tables;
      for (const stats::FiguresSummary& own : compared.own) tables.push_back(own.hours);
      data.day = DayOf(day, *scenario, static_cast<int>(count), compared.paths, tables);
    }
  } else {
    if (day.shaped) {
      // The 0 tells DayOf that this is one run, which gives values without intervals.
      data.day = DayOf(day, *scenario, 0, {path}, {OneRun(result.figures.hours)});
    }
    // The same headline code serves the single run: a tally of one run, no differences, and 0 as
    // the number of runs.
    data.headline = HeadlineOf({path}, scenario->labels(),
                               {SummaryOf(scenario->labels(), {result.figures})}, {}, 0,
                               figures.within);
  }

  // The page is UTF-8, as the names are: the file names as given become so.
  data.scenario = AsUtf8(data.scenario);
  // Names are converted this late so that loading and messages use them as given, but before both
  // ReportPage and ChartFiles read the data.
  for (std::string& name : data.headline.scenarios) name = AsUtf8(name);
  if (data.comparison) {
    for (std::string& name : data.comparison->variants) name = AsUtf8(name);
  }
  for (report::ScenarioSketch& sketch : data.sketches) sketch.name = AsUtf8(sketch.name);
  if (data.day) {
    for (report::DaySeries& series : data.day->series) series.name = AsUtf8(series.name);
  }

  // Every file is written whole before any is put in place.
  page.Write(report::ReportPage(data));
  std::vector<std::string> names;
  std::vector<std::unique_ptr<ReplacingFile>> charts;
  // Plain pointers are enough because page and charts own the files. The charts sit behind
  // unique_ptr, so they keep their addresses when the vector grows.
  std::vector<ReplacingFile*> files{&page};
  if (folder) {
    std::vector<report::SvgFile> svg = report::ChartFiles(data);
    // The names outlive the files that report them.
    names.reserve(svg.size());
    for (report::SvgFile& file : svg) {
      names.push_back(*folder + "/" + file.name);
      charts.push_back(std::make_unique<ReplacingFile>(context.platform, names.back()));
      charts.back()->Write(file.content);
      files.push_back(charts.back().get());
    }
  }
  // The page and all charts are finished in one call after the last Write, so a failure while
  // writing a chart comes before the page has replaced an older one.
  FinishOutputs(context, files, {});
  return 0;
}

}  // namespace zuv::lab
