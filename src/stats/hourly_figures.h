// The figures of a run by the hour: of the hours of the cycle (control key
// 7) when the run has one, else of the hours of the run. Each row of the
// table is one hour; a run of many cycles adds its cycles' same hours into
// one row, per cycle.
#ifndef ZUV_STATS_HOURLY_FIGURES_H_
#define ZUV_STATS_HOURLY_FIGURES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/observer.h"
#include "stats/summary.h"

namespace zuv {
class World;
}

namespace zuv::stats {

// The hours of the run, slot by slot: without a cycle slot s is [3600 s,
// 3600 (s + 1)) and its row s; with a cycle of L seconds each cycle has
// ceil(L / 3600) slots, its last one shorter when L is not whole hours,
// and the slot of hour h of cycle c is in row h.
class HourSlots {
 public:
  explicit HourSlots(double cycle);  // seconds; 0: none

  std::size_t SlotOf(double t) const;
  double Start(std::size_t slot) const;
  double End(std::size_t slot) const;
  std::size_t RowOf(std::size_t slot) const;
  // Rows per cycle; 0 without one.
  std::size_t RowsPerCycle() const { return perCycle_; }

 private:
  double cycle_;
  std::size_t perCycle_;
};

// What a row says, in its order: the requests that arrived in the hour,
// the starts in it (per cycle), the mean wait of the requests that arrived
// in it and started, the mean queue length over it and the mean number of
// resources present over it.
struct HourFigure {
  std::string_view key;    // of the data outputs
  std::string_view words;  // Slovak, for the text
  bool whole;              // a count that a single run gives whole
};
inline constexpr std::array kHourFigures = {
    HourFigure{"arrivals", "prichody", true},
    HourFigure{"started", "zacate", true},
    HourFigure{"wait_mean", "cakanie priemer (s)", false},
    HourFigure{"queue_mean", "rad priemer", false},
    HourFigure{"present", "pritomne zdroje", false},
};
using HourRow = std::array<double, kHourFigures.size()>;

// Watches one run, as RunStatistics does (the same world's lists must
// outlive it), and counts by slot:
// - a request's arrival and its wait (start - arrival, once started) in
//   the slot of its arrival, its start in the slot of its start;
// - the queue: each request from its arrival to its start, to the instant
//   it gave up, or to the end, exactly in every slot it spans;
// - the resources present: within their shifts (all the time for one
//   without lines), and while they work past a shift's end.
// Per row, for a run that ended at `end`: arrivals and starts divided by
// the cycles whose slot of the row began before the end; the wait over the
// row's requests that started (NaN for none); the queue and the resources
// present over the seconds of the row's slots before the end.
class HourlyCollector final : public RunObserver {
 public:
  HourlyCollector(const World& world, double cycle);

  void OnArrival(const Request& request, Elapsed elapsed) override;
  void OnStart(const Request& request, const Action& action, Elapsed elapsed) override;
  void OnCompletion(const Action& action, Elapsed elapsed) override;
  void OnRelease(const Action& action, Elapsed elapsed) override;
  void OnClear(const Request& request, Elapsed elapsed) override;
  void OnGiveUp(const Request& request, double at, Elapsed elapsed) override;
  void OnTurnAway(const Request& request, Elapsed elapsed) override;

  // The rows of the run that ended at `end` (seconds), one per row that a
  // slot before the end has. Under the closing rule `doorsClose` is the
  // time target: a row's arrivals and starts are then per cycle that
  // began it before the doors closed (or per cycle that began it at all,
  // for a row of the overtime alone), so that work after the closing that
  // runs into the next cycle's hours does not halve their arrivals.
  std::vector<HourRow> Rows(double end,
                            double doorsClose = std::numeric_limits<double>::infinity()) const;

 private:
  struct Slot {
    double arrivals = 0;
    double started = 0;
    double waits = 0;
    double waited = 0;  // the requests whose waits these are
    // The queue as a sum of steps: a request joining at t adds a step up
    // at t, one leaving a step down. `steps` counts them (+1, -1), `offset`
    // sums their distance from the slot's start, so that the slot's own
    // integral is steps x length - offset, and every later slot gains
    // `steps` requests for its whole length.
    double steps = 0;
    double offset = 0;
    double overtime = 0;  // resource-seconds worked outside shifts
  };
  Slot& At(double t);
  void Joins(double t, double sign);
  // Work over [from, to) by `action`'s resource, outside its shifts.
  void Overtime(const Action& action, double from, double to);

  const World* world_;
  HourSlots slots_;
  std::vector<Slot> slot_;
  std::vector<double> running_;  // by resource: its action's start, or -1
};

// The rows of replications summarised: each cell over the replications,
// those that did not reach a row counting 0 (nothing arrived, started or
// waited, and nobody was present: the run had ended), but none for the
// wait. Added in replication order and merged as Tally is, so that the
// same replications in the same chunks give the same bits.
class HourlyTally {
 public:
  void Add(const std::vector<HourRow>& rows);
  void Merge(const HourlyTally& later);
  void Clear();
  std::size_t count() const { return n_; }
  std::vector<std::array<Summary, kHourFigures.size()>> Summarize() const;

 private:
  using Cells = std::array<Tally, kHourFigures.size()>;
  // Rows up to `size`, a new one holding n_ replications of a row not
  // reached.
  void Grow(std::size_t size);
  static void AddAbsent(Cells& cells);
  std::size_t n_ = 0;
  std::vector<Cells> rows_;
};

// The label of a row: the clock time of its start when the opening clock
// is given ("9:00", with the day first in a cycle or run longer than a
// day: "d2 9:00"), else its start in seconds.
std::string HourLabel(const HourSlots& slots, std::size_t row,
                      std::optional<std::int32_t> opening, bool manyDays);

}  // namespace zuv::stats

#endif  // ZUV_STATS_HOURLY_FIGURES_H_
