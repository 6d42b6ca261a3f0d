// What the report draws: a plain description of one scenario and its run
// (and optionally of its replications and of compared variants), filled by
// the caller from the scenario and the statistics of the run. The report
// reads nothing else: no clock, no file, no engine.
//
// Units: times are elapsed seconds of the run (0 is the run's start, not
// wrapped at the clock's range); quantities are whole units of the
// service's unit (the scenario's hundredths divided by 100); prices and
// revenues are money (the scenario's price field divided by 100, so a
// request's price is quantity × price); utilisation is a fraction, 0 to 1.
// Names and units are the scenario's bytes as cut by the reader; any byte is
// allowed (the report escapes them, bytes above 127 are Latin-1).
//
// Services and resources are indexed in the order of the scenario file;
// every per-service vector below has one entry per element of `services`,
// every per-resource vector one entry per element of `resources`.
#ifndef ZUV_REPORT_REPORT_DATA_H_
#define ZUV_REPORT_REPORT_DATA_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuv::report {

struct ServiceInfo {
  int code = 0;
  std::string name;
  std::string unit;
  double minQuantity = 0;   // units
  double maxQuantity = 0;   // units
  double meanGap = 0;       // seconds between arrivals; 0: no arrivals
  double price = 0;         // money per unit
};

enum class ResourceKind { kSpeed, kDuration };

struct ResourceInfo {
  int code = 0;
  std::string name;
  int serviceCode = -1;   // the service code of its line
  int service = -1;       // index into `services`; -1 when it serves none
  ResourceKind kind = ResourceKind::kDuration;
  // kSpeed: hundredths of the unit per second; kDuration: seconds.
  double setting = 0;
};

struct ControlInfo {
  std::int64_t timeTarget = 0;     // seconds (key 0); 0: none
  std::int64_t actionBudget = 0;   // actions (key 1); 0: none
  std::int64_t stepLength = 0;     // seconds (key 2)
  bool interactive = false;        // the file asks for a console run
  std::optional<std::int64_t> horizon;  // --until, seconds, when given
  std::int64_t warmup = 0;              // --warmup, seconds; 0: none
};

// One action of a resource: from its start to its end (which may lie
// beyond the run's end when it was still in progress).
struct ActionSpan {
  double start = 0;  // seconds
  double end = 0;    // seconds
  int service = 0;   // index into `services`
};

// A service's queue length from `time` until the next point's time (the
// last one until the run's end). Points in increasing time; the length is
// taken as 0 before the first point.
struct QueuePoint {
  double time = 0;          // seconds
  std::int64_t length = 0;  // waiting requests
};

struct ServiceRun {
  std::vector<QueuePoint> queue;
  std::vector<double> waits;  // seconds, one per started request, any order
  double waitMean = 0;        // seconds, of `waits`
  double waitP95 = 0;         // seconds, nearest rank, of `waits`
  double revenue = 0;         // money, of the work started
};

struct ResourceRun {
  std::vector<ActionSpan> actions;  // in increasing start time
  double utilisation = 0;           // busy ÷ run end
  double held = 0;  // held (from a start to the dispatch that finds it free) ÷ run end
};

// A figure over replications: the mean and the half-width of its 95 %
// confidence interval, in the figure's unit.
struct Estimate {
  double mean = 0;
  double halfWidth = 0;
};

struct ReplicationSummary {
  int runs = 0;
  std::vector<Estimate> waitMean;     // per service, seconds
  std::vector<Estimate> revenue;      // per service, money
  std::vector<Estimate> utilisation;  // per resource, fraction
};

// The figures that a comparison of variants reports.
enum class FigureKind {
  kRunProfit,             // money; index unused
  kRunRevenue,            // money; index unused
  kServiceWaitMean,       // seconds; index of the service
  kServiceRevenue,        // money; index of the service
  kResourceUtilisation,   // fraction; index of the resource
};

struct ComparedFigure {
  FigureKind kind = FigureKind::kRunRevenue;
  int index = -1;  // into the base scenario's services or resources
  Estimate base;   // the base scenario's mean over its runs
  // Per variant (in the order of ComparisonSummary::variants): its mean, and
  // the mean of the paired differences variant − base with its half-width.
  std::vector<Estimate> variants;
  std::vector<Estimate> differences;
};

struct ComparisonSummary {
  int runs = 0;                       // paired runs per variant
  std::vector<std::string> variants;  // the variants' file names
  std::vector<ComparedFigure> figures;
};

// What a business reader looks at first, at the top of the page: the money
// and the service level of each scenario (the base, then the variants).
// Each row is one figure with a value per scenario; a value over
// replications carries its interval, the one run's value a half-width of
// NaN, and a value that a scenario lacks a mean of NaN.
struct HeadlineRow {
  std::string label;     // e.g. "zisk", "zacate do 600 s: Strihanie"
  bool percent = false;  // a fraction, shown as a per cent
  std::vector<Estimate> values;  // per scenario
};

// What a scenario is, in a line: who performs each service at what wage,
// how customers come and work is timed, and how long the figures run.
struct StaffGroup {
  std::string service;             // the service's name
  std::vector<std::string> names;  // the resources that perform it, in file order
  std::vector<double> wages;       // their costs per hour, money
};

struct ScenarioSketch {
  std::string name;   // the file name, or the variant's name
  std::string edits;  // a variant's edits as given; empty for a file
  std::vector<StaffGroup> staff;
  bool poisson = false;    // Poisson arrivals, else the step rule
  bool drawnWork = false;  // drawn work sizes, else fixed durations
  std::int64_t until = 0;  // seconds the run goes to: the horizon or the time target
  std::int64_t step = 0;   // seconds
};

// The decision a comparison leads with: the scenarios ranked by one figure
// (multiple comparisons with the best), each with its mean and interval of
// that figure, of the profit and of each service level.
struct Decision {
  std::string figure;        // the words of the figure ranked by, e.g. "zisk"
  bool percent = false;      // that figure is a fraction
  bool higherIsBetter = true;
  double confidence = 0.95;  // of the whole family of intervals
  // Per scenario, the base first: its mean of the figure, the interval of
  // its mean minus the best of the others', and whether it can be the best.
  std::vector<double> mean, low, high;
  std::vector<bool> canBeBest;
};

struct Headline {
  int runs = 0;  // replications behind each value; 0: the one run
  std::vector<std::string> scenarios;  // the file names, the base first
  std::vector<HeadlineRow> money;  // revenue, costs, profit, ...
  // With variants: each money row's paired difference variant - base (the
  // base's value has a mean of NaN), and so for the service level.
  std::vector<HeadlineRow> moneyDifferences;
  std::vector<HeadlineRow> serviceLevel;  // per service
  std::vector<HeadlineRow> serviceLevelDifferences;  // as money_differences
};

// The mean number of waiting requests (all services) after each step's
// dispatch, over replications of a run to a horizon, and the warm-up that a
// truncation rule suggests for it.
struct WarmupCurve {
  int runs = 0;
  double step = 0;            // seconds from one point to the next, from 0
  std::vector<double> queue;  // waiting requests, one point per step
  std::string rule;           // the truncation rule's name, e.g. "MSER-5"
  double suggested = 0;       // seconds
  double used = 0;            // the warm-up the figures count from; 0: none
};

// The business's day by the hour (zuvlab's hourly table): one series per
// scenario, the base first, each hour's mean over the replications with
// its 95 % interval (of the one run: a half-width of NaN), and the base's
// shifts drawn under it. Hour h spans [3600 h, 3600 (h + 1)) seconds of
// the cycle or of the run.
struct DaySeries {
  std::string name;  // the file name, or the variant's name
  // Per hour: the arrivals, the mean queue and the mean wait of those who
  // arrived then (a mean of NaN where none started).
  std::vector<Estimate> arrivals, queue, wait;
};
struct ShiftRow {
  std::string name;  // the resource's
  std::vector<std::pair<double, double>> spans;  // seconds present, from, to
};
struct DayChart {
  int runs = 0;                    // replications; 0: the one run
  std::vector<std::string> hours;  // each hour's label: "9:00", or its start in seconds
  std::vector<DaySeries> series;
  std::vector<ShiftRow> shifts;    // the base's resources with shift lines
};

struct ReportData {
  // The header.
  std::string scenario;  // the scenario's file name as given
  std::string version;   // the program's version
  std::string date;      // the date of the report, as the caller writes it
  std::vector<ServiceInfo> services;
  std::vector<ResourceInfo> resources;
  ControlInfo control;
  std::uint32_t runSeed = 0;  // the seed of the run drawn
  // The replications' seeds: replication i takes the i-th seed of the
  // permutation keyed by this base seed (as replicate does).
  std::uint32_t seedBase = 0;

  // The run drawn.
  double runEnd = 0;  // seconds, the elapsed time at the end of the run
  std::vector<ServiceRun> serviceRuns;     // per service
  std::vector<ResourceRun> resourceRuns;   // per resource

  Headline headline;
  // Per scenario, the base first: what it is.
  std::vector<ScenarioSketch> sketches;
  std::optional<Decision> decision;  // with variants
  std::optional<ReplicationSummary> replications;
  std::optional<ComparisonSummary> comparison;
  std::optional<WarmupCurve> warmup;
  std::optional<DayChart> day;  // for a scenario with a day
};

}  // namespace zuv::report

#endif  // ZUV_REPORT_REPORT_DATA_H_
