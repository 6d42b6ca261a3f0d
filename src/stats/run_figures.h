// The figures of one run, as zuvlab reports them: a few for the whole run,
// one row per service and one row per resource, in the order of the
// scenario file. Every figure is a double (counts are whole numbers), so
// that replications can summarise any of them the same way.
//
// The three tables below are the one place that names a figure: its key
// (the data outputs' name, a CSV column or a JSON key), its Slovak words
// and unit for the text reports, its kind, whether it is written as a
// whole number, whether a run may leave it without a value, the function
// that takes it from what the run's statistics collected, and which way it
// is better. Every
// output walks the tables in their order or looks a figure up by its key;
// adding a figure is one entry here and its collection in RunStatistics.
#ifndef ZUV_STATS_RUN_FIGURES_H_
#define ZUV_STATS_RUN_FIGURES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/hourly_figures.h"

namespace zuv::stats {

// What a figure measures. A share is a fraction in the data and shows as a
// per cent in the text reports.
enum class FigureKind { kCount, kTime, kShare, kMoney };

// Which way a figure is better, for a ranking of scenarios by it: money
// earned and the customers served are better higher; costs, waits, queues
// and the customers left waiting lower; what a scenario is given
// (arrivals, the run's length) or what only describes its work (a
// resource's counts and its busy time) neither way.
enum class Better { kNeither, kHigher, kLower };

// Costs are kept in parts of the money unit, kCostParts to the unit: a cost
// per hour of whole ten-thousandths times seconds, and a material's whole
// ten-thousandths per unit times hundredths of a unit, are both whole
// numbers of parts, so that their sums, like the revenue's, are exact
// (while they stay below 2^53 parts, some 2.5 million money units).
inline constexpr double kCostParts = 3.6e9;

// The money figures of a run stay within +-kMostMoney: the range in which
// a double holds every whole number of ten-thousandths, as revenue counts
// them. Only profit is below 0.
inline constexpr double kMostMoney = 9007199254740992.0 / 10000;

// What the figures of a run are taken from, once the run has ended. Times
// are in seconds; revenue in ten-thousandths of the money unit, costs in
// parts (kCostParts); `span` is the time the figures count over (the run
// after its warm-up).
struct RunTotals {
  std::uint32_t seed = 0;
  std::int64_t end = 0;
  std::uint64_t steps = 0;
  std::uint64_t revenue = 0;
  double costs = 0;  // the resources' and the services' material, in parts
  double closingOvertime = 0;  // seconds past the time target (key 8)
};
struct ServiceTotals {
  std::int64_t end = 0;
  std::int64_t span = 0;
  bool queueCounted = true;  // some stretch of positive length was counted
  std::uint64_t arrivals = 0;
  std::uint64_t started = 0;
  std::uint64_t completed = 0;
  std::uint64_t waiting = 0;  // at the end
  std::uint64_t revenue = 0;
  std::vector<double> waits;  // of the started requests, sorted
  double ageSum = 0;          // of the requests waiting at the end
  double ageMax = 0;
  double queueIntegral = 0;  // request-seconds
  std::uint64_t queueMax = 0;  // over the stretches of positive length
  std::uint16_t meanGap = 0;   // the scenario's, in seconds
  double material = 0;         // cost of the started requests' material, in parts
  // Of the requests counted in `arrivals` alone, whether started or not:
  std::uint64_t arrivalsStarted = 0;   // started by the end
  std::uint64_t within = 0;            // started within the service level
  double queueTime = 0;                // waits of the started and of those who
                                       // gave up, ages of the rest
  std::uint64_t gaveUp = 0;            // gave up waiting
  std::uint64_t turnedAway = 0;        // found the waiting room full
  std::uint64_t lostRevenue = 0;       // their prices, as revenue is kept
  double gaveUpWaits = 0;              // how long those who gave up waited
  std::uint64_t routed = 0;            // arrivals that came by a route
  // Of the customers who came first to this service (and count from that
  // first arrival) and left served: how many, and their times from the
  // first arrival to the last completion.
  std::uint64_t customersDone = 0;
  double systemTime = 0;
};
struct ResourceTotals {
  std::int64_t span = 0;
  std::uint64_t started = 0;
  std::uint64_t completed = 0;
  double busy = 0;  // seconds
  std::uint64_t revenue = 0;
  double held = 0;  // seconds
  double cost = 0;  // in parts
  // Seconds within its shifts over the span counted, plus its overtime:
  // the span for a resource without shift lines.
  double present = 0;
  double overtime = 0;  // seconds worked past a shift's end
  // Of `started` and `busy`: on services beyond its own (its skills).
  std::uint64_t skillStarted = 0;
  double skillBusy = 0;
};

template <typename Totals>
struct Figure {
  std::string_view key;
  std::string_view words;  // Slovak, without the unit
  std::string_view unit;   // shown after the words in parentheses, if any
  FigureKind kind;
  bool whole;           // written without decimals
  bool mayBeMissing;    // NaN when the run gives it no value
  double (*take)(const Totals&);
  Better better = Better::kNeither;
};

using RunFigure = Figure<RunTotals>;
using ServiceFigure = Figure<ServiceTotals>;
using ResourceFigure = Figure<ResourceTotals>;

// How each figure is taken; see run_figures.cpp.
namespace take {
double Seed(const RunTotals&);
double End(const RunTotals&);
double Steps(const RunTotals&);
double RunRevenue(const RunTotals&);
double RunCosts(const RunTotals&);
double Profit(const RunTotals&);
double ClosingOvertime(const RunTotals&);

double Arrivals(const ServiceTotals&);
double Started(const ServiceTotals&);
double Completed(const ServiceTotals&);
double Waiting(const ServiceTotals&);
double Revenue(const ServiceTotals&);
double WaitMean(const ServiceTotals&);
double WaitP50(const ServiceTotals&);
double WaitP90(const ServiceTotals&);
double WaitP95(const ServiceTotals&);
double WaitMax(const ServiceTotals&);
double AgeMean(const ServiceTotals&);
double AgeMax(const ServiceTotals&);
double QueueMean(const ServiceTotals&);
double QueueMax(const ServiceTotals&);
double ArrivalsPerHour(const ServiceTotals&);
double GapPerHour(const ServiceTotals&);
double MaterialCost(const ServiceTotals&);
double WaitAllMean(const ServiceTotals&);
double NotStartedShare(const ServiceTotals&);
double WithinShare(const ServiceTotals&);
double GaveUp(const ServiceTotals&);
double TurnedAway(const ServiceTotals&);
double GaveUpShare(const ServiceTotals&);
double TurnedAwayShare(const ServiceTotals&);
double LostRevenue(const ServiceTotals&);
double GaveUpWaitMean(const ServiceTotals&);
double Routed(const ServiceTotals&);
double SystemTimeMean(const ServiceTotals&);

double ResourceStarted(const ResourceTotals&);
double ResourceCompleted(const ResourceTotals&);
double Busy(const ResourceTotals&);
double Utilisation(const ResourceTotals&);
double ResourceRevenue(const ResourceTotals&);
double Held(const ResourceTotals&);
double HeldShare(const ResourceTotals&);
double ResourceCost(const ResourceTotals&);
double Present(const ResourceTotals&);
double Overtime(const ResourceTotals&);
double SkillStarted(const ResourceTotals&);
double SkillBusy(const ResourceTotals&);
#ifdef ZUV_TEST_FIGURE
double WaitingPerStart(const ServiceTotals&);
#endif
}  // namespace take

inline constexpr std::array kRunFigures = {
    RunFigure{"seed", "semienko", "", FigureKind::kCount, true, false, take::Seed},
    RunFigure{"elapsed", "cas na konci", "s", FigureKind::kTime, true, false, take::End},
    RunFigure{"steps", "kroky", "", FigureKind::kCount, true, false, take::Steps},
    RunFigure{"revenue", "trzba", "", FigureKind::kMoney, false, false, take::RunRevenue,
              Better::kHigher},
    RunFigure{"costs", "naklady", "", FigureKind::kMoney, false, false, take::RunCosts,
              Better::kLower},
    RunFigure{"profit", "zisk", "", FigureKind::kMoney, false, false, take::Profit,
              Better::kHigher},
    RunFigure{"closing_overtime", "nadcas po zatvoreni", "s", FigureKind::kTime, false, false,
              take::ClosingOvertime, Better::kLower},
};

inline constexpr std::array kServiceFigures = {
    ServiceFigure{"arrivals", "prichody", "", FigureKind::kCount, true, false, take::Arrivals},
    ServiceFigure{"started", "zacate", "", FigureKind::kCount, true, false, take::Started,
                  Better::kHigher},
    ServiceFigure{"completed", "dokoncene", "", FigureKind::kCount, true, false, take::Completed,
                  Better::kHigher},
    ServiceFigure{"waiting_at_end", "cakajuce na konci", "", FigureKind::kCount, true, false,
                  take::Waiting, Better::kLower},
    ServiceFigure{"revenue", "trzba", "", FigureKind::kMoney, false, false, take::Revenue,
                  Better::kHigher},
    ServiceFigure{"wait_mean", "cakanie priemer", "s", FigureKind::kTime, false, true, take::WaitMean,
                  Better::kLower},
    ServiceFigure{"wait_p50", "cakanie median", "s", FigureKind::kTime, true, true, take::WaitP50,
                  Better::kLower},
    ServiceFigure{"wait_p90", "cakanie 90 %", "s", FigureKind::kTime, true, true, take::WaitP90,
                  Better::kLower},
    ServiceFigure{"wait_p95", "cakanie 95 %", "s", FigureKind::kTime, true, true, take::WaitP95,
                  Better::kLower},
    ServiceFigure{"wait_max", "cakanie najviac", "s", FigureKind::kTime, true, true, take::WaitMax,
                  Better::kLower},
    ServiceFigure{"age_mean", "vek cakajucich priemer", "s", FigureKind::kTime, false, true,
                  take::AgeMean, Better::kLower},
    ServiceFigure{"age_max", "vek cakajucich najviac", "s", FigureKind::kTime, true, true, take::AgeMax,
                  Better::kLower},
    ServiceFigure{"queue_mean", "rad priemer", "", FigureKind::kCount, false, true, take::QueueMean,
                  Better::kLower},
    ServiceFigure{"queue_max", "rad najviac", "", FigureKind::kCount, true, true, take::QueueMax,
                  Better::kLower},
    ServiceFigure{"arrivals_per_hour", "prichody za hodinu", "", FigureKind::kCount, false, true,
                  take::ArrivalsPerHour},
    ServiceFigure{"gap_per_hour", "prichody za hodinu z medzicasu", "", FigureKind::kCount, false, false,
                  take::GapPerHour},
    ServiceFigure{"material_cost", "naklady na material", "", FigureKind::kMoney, false, false,
                  take::MaterialCost, Better::kLower},
    ServiceFigure{"wait_all_mean", "cakanie vsetkych priemer", "s", FigureKind::kTime, false, true,
                  take::WaitAllMean, Better::kLower},
    ServiceFigure{"not_started_share", "nezacate", "%", FigureKind::kShare, false, true,
                  take::NotStartedShare, Better::kLower},
    ServiceFigure{"within_share", "zacate do limitu", "%", FigureKind::kShare, false, true,
                  take::WithinShare, Better::kHigher},
    // Customers who do not wait forever (the patience section): of the
    // arrivals counted, those who gave up waiting and those whom a full
    // waiting room turned away, and the revenue they would have brought.
    ServiceFigure{"gave_up", "odisli z radu", "", FigureKind::kCount, true, false, take::GaveUp,
                  Better::kLower},
    ServiceFigure{"turned_away", "neprijate", "", FigureKind::kCount, true, false,
                  take::TurnedAway, Better::kLower},
    ServiceFigure{"gave_up_share", "odisli z radu", "%", FigureKind::kShare, false, true,
                  take::GaveUpShare, Better::kLower},
    ServiceFigure{"turned_away_share", "neprijate", "%", FigureKind::kShare, false, true,
                  take::TurnedAwayShare, Better::kLower},
    ServiceFigure{"lost_revenue", "stratena trzba", "", FigureKind::kMoney, false, false,
                  take::LostRevenue, Better::kLower},
    ServiceFigure{"gave_up_wait_mean", "cakanie odislych priemer", "s", FigureKind::kTime, false,
                  true, take::GaveUpWaitMean, Better::kLower},
    // Visits (the routes section): of the arrivals, those that came by a
    // route from another service; and of the customers who came first to
    // this service and left served, the mean time from that first arrival
    // to their last completion.
    ServiceFigure{"routed", "prichody po trase", "", FigureKind::kCount, true, false,
                  take::Routed},
    ServiceFigure{"system_time_mean", "cas v podniku priemer", "s", FigureKind::kTime, false,
                  true, take::SystemTimeMean, Better::kLower},
#ifdef ZUV_TEST_FIGURE
    // A figure that only a test build has: it shows that one entry here
    // reaches every output.
    ServiceFigure{"waiting_per_start", "cakajuce na zaciatok", "", FigureKind::kCount, false, true,
                  take::WaitingPerStart},
#endif
};

inline constexpr std::array kResourceFigures = {
    ResourceFigure{"started", "zacate", "", FigureKind::kCount, true, false, take::ResourceStarted},
    ResourceFigure{"completed", "dokoncene", "", FigureKind::kCount, true, false,
                   take::ResourceCompleted},
    ResourceFigure{"busy", "praca", "s", FigureKind::kTime, true, false, take::Busy},
    ResourceFigure{"utilisation", "vytazenie", "%", FigureKind::kShare, false, true, take::Utilisation},
    ResourceFigure{"revenue", "trzba", "", FigureKind::kMoney, false, false, take::ResourceRevenue},
    ResourceFigure{"held", "obsadenie", "s", FigureKind::kTime, true, false, take::Held},
    ResourceFigure{"held_share", "obsadenost", "%", FigureKind::kShare, false, true, take::HeldShare},
    ResourceFigure{"cost", "naklady", "", FigureKind::kMoney, false, false, take::ResourceCost,
                   Better::kLower},
    ResourceFigure{"present", "pritomnost", "s", FigureKind::kTime, true, false, take::Present},
    ResourceFigure{"overtime", "nadcas", "s", FigureKind::kTime, true, false, take::Overtime},
    // Skills (the skills section): of its starts and its work, those on
    // services beyond its own.
    ResourceFigure{"skill_started", "zacate inych sluzieb", "", FigureKind::kCount, true, false,
                   take::SkillStarted},
    ResourceFigure{"skill_busy", "praca na inych sluzbach", "s", FigureKind::kTime, true, false,
                   take::SkillBusy},
};

// The index of the figure with this key in its table; a key that is not
// there does not compile.
template <typename Totals, std::size_t N>
consteval std::size_t IndexOf(const std::array<Figure<Totals>, N>& table,
                              std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].key == key) return i;
  }
  throw "no figure with this key";
}
consteval std::size_t RunIndex(std::string_view key) { return IndexOf(kRunFigures, key); }
consteval std::size_t ServiceIndex(std::string_view key) {
  return IndexOf(kServiceFigures, key);
}
consteval std::size_t ResourceIndex(std::string_view key) {
  return IndexOf(kResourceFigures, key);
}

// The words of a text report: "cakanie priemer (s)".
template <typename Totals>
std::string Words(const Figure<Totals>& figure) {
  std::string out(figure.words);
  if (!figure.unit.empty()) (((out += " (") += figure.unit) += ")");
  return out;
}

// What the text reports multiply a figure by: a share shows as a per cent.
constexpr double TextScale(FigureKind kind) { return kind == FigureKind::kShare ? 100 : 1; }

using RunRow = std::array<double, kRunFigures.size()>;
using ServiceRow = std::array<double, kServiceFigures.size()>;
using ResourceRow = std::array<double, kResourceFigures.size()>;

// Every figure of a section taken from its totals, in table order.
RunRow TakeRow(const RunTotals& totals);
ServiceRow TakeRow(const ServiceTotals& totals);
ResourceRow TakeRow(const ResourceTotals& totals);

// What identifies a service and a resource in a report: the scenario's own
// bytes (names and units as cut by the reader).
struct ServiceLabel {
  int code = 0;
  std::string name;
  std::string unit;
};
struct ResourceLabel {
  int code = 0;
  std::string name;
  int service = -1;  // the code of its service; -1 when it serves none
};

// The rows and labels of a scenario, in file order; the same for every
// replication of one scenario.
struct ScenarioLabels {
  std::vector<ServiceLabel> services;
  std::vector<ResourceLabel> resources;
};

struct RunFigures {
  RunRow run{};
  std::string notice;  // the endless-run notice when it fired, else empty
  std::vector<ServiceRow> services;
  std::vector<ResourceRow> resources;
  // The hourly table (HourlyCollector), when the run kept one; else empty.
  std::vector<HourRow> hours;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_RUN_FIGURES_H_
