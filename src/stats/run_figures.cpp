/*
 * Turns the totals of a run, a service or a resource into a row of doubles, one per figure.
 * TakeRow picks the figure table by the type of the totals, and Take calls each entry's `take` on
 * them, in table order. The functions in `take` only read their argument, so they can be called in
 * any order. A mean, share or rate whose divisor is zero is mostly given as NaN, to keep "no
 * value" apart from a true 0.
 */
#include "stats/run_figures.h"

#include <limits>

namespace zuv::stats {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The smallest value that at least `percent` % of the sorted values do not
// exceed; none for none.
double NearestRank(const std::vector<double>& sorted, unsigned percent) {
  if (sorted.empty()) return kNone;
  std::size_t rank = (sorted.size() * percent + 99) / 100;  // 1-based
  return sorted[rank - 1];
}

// 125000 becomes 12.5.
double Money(std::uint64_t tenThousandths) {
  return static_cast<double>(tenThousandths) / 10000.0;
}

// Makes the divisions below floating-point ones; whole numbers are exact in a double up to 2^53.
double Count(std::uint64_t count) { return static_cast<double>(count); }

double PerHour(double count, std::int64_t seconds) {
  return seconds > 0 ? count * 3600.0 / static_cast<double>(seconds) : kNone;
}

// Cell k belongs to entry k of the table, so reordering a table reorders its row. Row is named by
// the caller, as it cannot be deduced from the arguments.
template <typename Row, typename Table, typename Totals>
Row Take(const Table& table, const Totals& totals) {
  Row row{};
  for (std::size_t k = 0; k < table.size(); ++k) row[k] = table[k].take(totals);
  return row;
}

}  // namespace

namespace take {

double Seed(const RunTotals& t) { return static_cast<double>(t.seed); }
double End(const RunTotals& t) { return static_cast<double>(t.end); }
double Steps(const RunTotals& t) { return Count(t.steps); }
double RunRevenue(const RunTotals& t) { return Money(t.revenue); }
double RunCosts(const RunTotals& t) { return t.costs / kCostParts; }
// Revenue is first brought to the parts that costs are counted in, so that the subtraction is done
// in one unit and divided once.
double Profit(const RunTotals& t) {
  return (static_cast<double>(t.revenue) * (kCostParts / 10000) - t.costs) / kCostParts;
}
double ClosingOvertime(const RunTotals& t) { return t.closingOvertime; }

double Arrivals(const ServiceTotals& t) { return Count(t.arrivals); }
double Started(const ServiceTotals& t) { return Count(t.started); }
double Completed(const ServiceTotals& t) { return Count(t.completed); }
double Waiting(const ServiceTotals& t) { return Count(t.waiting); }
double Revenue(const ServiceTotals& t) { return Money(t.revenue); }
double WaitMean(const ServiceTotals& t) {
  if (t.waits.empty()) return kNone;
  double sum = 0;
  for (double wait : t.waits) sum += wait;
  return sum / static_cast<double>(t.waits.size());
}
double WaitP50(const ServiceTotals& t) { return NearestRank(t.waits, 50); }
double WaitP90(const ServiceTotals& t) { return NearestRank(t.waits, 90); }
double WaitP95(const ServiceTotals& t) { return NearestRank(t.waits, 95); }
// Relies on the same ascending order as the percentiles: the last wait is the longest.
double WaitMax(const ServiceTotals& t) { return t.waits.empty() ? kNone : t.waits.back(); }
double AgeMean(const ServiceTotals& t) {
  return t.waiting == 0 ? kNone : t.ageSum / Count(t.waiting);
}
double AgeMax(const ServiceTotals& t) { return t.waiting == 0 ? kNone : t.ageMax; }
// A mean over time, not over requests: an integral of 7200 over a span of 3600 seconds is a mean
// queue of 2.
double QueueMean(const ServiceTotals& t) {
  return t.span > 0 ? t.queueIntegral / static_cast<double>(t.span) : kNone;
}
// The flag tells a queue that was not counted (NaN) from one that was counted and stayed at 0.
double QueueMax(const ServiceTotals& t) {
  return t.queueCounted ? Count(t.queueMax) : kNone;
}
double ArrivalsPerHour(const ServiceTotals& t) { return PerHour(Count(t.arrivals), t.span); }
// The rate that the mean gap implies, unlike ArrivalsPerHour, which counts what came: a gap of 120
// seconds gives 30. A gap of 0 gives 0 here and not NaN.
double GapPerHour(const ServiceTotals& t) { return t.meanGap > 0 ? 3600.0 / t.meanGap : 0; }
double MaterialCost(const ServiceTotals& t) { return t.material / kCostParts; }
// Divides by every arrival, where WaitMean divides by the number of recorded waits.
double WaitAllMean(const ServiceTotals& t) {
  return t.arrivals == 0 ? kNone : t.queueTime / Count(t.arrivals);
}
// Subtracts arrivalsStarted, not `started`; it must not exceed the arrivals, as Count takes an
// unsigned number. With 8 arrivals and 6 of them started the share is 0.25.
double NotStartedShare(const ServiceTotals& t) {
  return t.arrivals == 0 ? kNone : Count(t.arrivals - t.arrivalsStarted) / Count(t.arrivals);
}
double WithinShare(const ServiceTotals& t) {
  return t.arrivals == 0 ? kNone : Count(t.within) / Count(t.arrivals);
}
double GaveUp(const ServiceTotals& t) { return Count(t.gaveUp); }
double TurnedAway(const ServiceTotals& t) { return Count(t.turnedAway); }
double GaveUpShare(const ServiceTotals& t) {
  return t.arrivals == 0 ? kNone : Count(t.gaveUp) / Count(t.arrivals);
}
double TurnedAwayShare(const ServiceTotals& t) {
  return t.arrivals == 0 ? kNone : Count(t.turnedAway) / Count(t.arrivals);
}
double LostRevenue(const ServiceTotals& t) { return Money(t.lostRevenue); }
double GaveUpWaitMean(const ServiceTotals& t) {
  return t.gaveUp == 0 ? kNone : t.gaveUpWaits / Count(t.gaveUp);
}
double Routed(const ServiceTotals& t) { return Count(t.routed); }
// The divisor is customersDone, which is kept apart from the `completed` that Completed reports.
double SystemTimeMean(const ServiceTotals& t) {
  return t.customersDone == 0 ? kNone : t.systemTime / Count(t.customersDone);
}
#ifdef ZUV_TEST_FIGURE
double WaitingPerStart(const ServiceTotals& t) {
  return t.started == 0 ? kNone : Count(t.waiting) / Count(t.started);
}
#endif

double ResourceStarted(const ResourceTotals& t) { return Count(t.started); }
double ResourceCompleted(const ResourceTotals& t) { return Count(t.completed); }
double Busy(const ResourceTotals& t) { return t.busy; }
// Not capped at 1: 30000 busy seconds over 28800 present give about 1.04.
double Utilisation(const ResourceTotals& t) {
  return t.present > 0 ? t.busy / t.present : kNone;
}
double ResourceRevenue(const ResourceTotals& t) { return Money(t.revenue); }
double Held(const ResourceTotals& t) { return t.held; }
double HeldShare(const ResourceTotals& t) {
  return t.present > 0 ? t.held / t.present : kNone;
}
double ResourceCost(const ResourceTotals& t) { return t.cost / kCostParts; }
double Present(const ResourceTotals& t) { return t.present; }
double Overtime(const ResourceTotals& t) { return t.overtime; }
double SkillStarted(const ResourceTotals& t) { return Count(t.skillStarted); }
double SkillBusy(const ResourceTotals& t) { return t.skillBusy; }

}  // namespace take

// A figure's function must accept the totals type of the table that it is listed in.
RunRow TakeRow(const RunTotals& totals) { return Take<RunRow>(kRunFigures, totals); }
ServiceRow TakeRow(const ServiceTotals& totals) {
  return Take<ServiceRow>(kServiceFigures, totals);
}
ResourceRow TakeRow(const ResourceTotals& totals) {
  return Take<ResourceRow>(kResourceFigures, totals);
}

}  // namespace zuv::stats
