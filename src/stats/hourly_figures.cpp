/*
 * Turns the events of a run into a table by hour and summarises such tables over replications.
 * HourSlots cuts time into slots; the collector adds each event to its slot and remembers when
 * each busy resource started. Rows then folds the slots of the same hour in successive cycles into
 * one row. The tally keeps every row at the same number of replications by adding zeros where a
 * run had no such row, except for the mean wait.
 */
#include "stats/hourly_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/schedule.h"
#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"

namespace zuv::stats {

namespace {
constexpr double kHour = 3600;
}  // namespace

// The last hour of a cycle may be short: 9000 s gives 3 slots, the third 1800 s long. A cycle of 0
// or less means no folding, with slots numbered straight on.
HourSlots::HourSlots(double cycle)
    : cycle_(cycle),
      perCycle_(cycle > 0 ? static_cast<std::size_t>(std::ceil(cycle / kHour)) : 0) {}

// With a cycle of 9000 s, t = 17000 lies 8000 s into cycle 1, hour 2, so its slot is 1 * 3 + 2 =
// 5. Negative times fall in slot 0.
std::size_t HourSlots::SlotOf(double t) const {
  if (t < 0) t = 0;
  if (perCycle_ == 0) return static_cast<std::size_t>(t / kHour);
  const double c = std::floor(t / cycle_);
  const double within = t - c * cycle_;
  // The cap keeps a remainder rounded up to the cycle's full length from spilling into the next
  // cycle's first slot.
  const std::size_t hour =
      std::min(static_cast<std::size_t>(within / kHour), perCycle_ - 1);
  return static_cast<std::size_t>(c) * perCycle_ + hour;
}

double HourSlots::Start(std::size_t slot) const {
  if (perCycle_ == 0) return static_cast<double>(slot) * kHour;
  return static_cast<double>(slot / perCycle_) * cycle_ +
         static_cast<double>(slot % perCycle_) * kHour;
}

// Slot 2 of a 9000 s cycle starts at 7200 and ends at 9000, not 10800.
double HourSlots::End(std::size_t slot) const {
  if (perCycle_ == 0) return static_cast<double>(slot + 1) * kHour;
  const double cycleEnd = static_cast<double>(slot / perCycle_ + 1) * cycle_;
  return std::min(Start(slot) + kHour, cycleEnd);
}

std::size_t HourSlots::RowOf(std::size_t slot) const {
  return perCycle_ == 0 ? slot : slot % perCycle_;
}

// -1 marks a resource with no action in progress. The world is kept by pointer and must outlive
// the collector, and its resources must already be in place, as their count sizes running_.
HourlyCollector::HourlyCollector(const World& world, double cycle)
    : world_(&world), slots_(cycle), running_(world.resources->count(), -1) {}

// Growing may move the slots, so a returned reference holds only until the next call that can grow
// them.
HourlyCollector::Slot& HourlyCollector::At(double t) {
  const std::size_t slot = slots_.SlotOf(t);
  if (slot >= slot_.size()) slot_.resize(slot + 1);
  return slot_[slot];
}

// Records one request entering (+1) or leaving (-1) the queue as a net step and a signed offset
// into the slot. Joining at 600 s and leaving at 1000 s gives steps 0 and offset -400, which Rows
// turns into 400 request-seconds.
void HourlyCollector::Joins(double t, double sign) {
  Slot& slot = At(t);
  slot.steps += sign;
  slot.offset += sign * (std::max(t, 0.0) - slots_.Start(slots_.SlotOf(t)));
}

void HourlyCollector::OnArrival(const Request& request, Elapsed) {
  const double t = request.arrival();
  At(t).arrivals += 1;
  Joins(t, +1);
}

void HourlyCollector::OnStart(const Request& request, const Action& action, Elapsed) {
  const double t = action.start();
  At(t).started += 1;
  // The wait belongs to the hour of arrival, though the start was counted in the hour of starting.
  Slot& arrived = At(request.arrival());
  arrived.waits += t - request.arrival();
  arrived.waited += 1;
  Joins(t, -1);
  running_[action.resource()->index()] = t;
}

// Splits the work at slot borders and keeps what lies outside the shifts. Work from 3000 to 4500
// with a shift ending at 3600 adds 0 to the first hour and 900 s to the second.
void HourlyCollector::Overtime(const Action& action, double from, double to) {
  const ShiftSource* shifts = world_->shifts();
  const Resource& resource = *action.resource();
  if (shifts == nullptr || from < 0 || to <= from || !shifts->HasShifts(resource)) return;
  for (std::size_t slot = slots_.SlotOf(from); slots_.Start(slot) < to; ++slot) {
    const double a = std::max(from, slots_.Start(slot));
    const double b = std::min(to, slots_.End(slot));
    if (b <= a) continue;
    if (slot >= slot_.size()) slot_.resize(slot + 1);
    slot_[slot].overtime += (b - a) - shifts->PresentWithin(resource, a, b);
  }
}

void HourlyCollector::OnCompletion(const Action& action, Elapsed) {
  double& start = running_[action.resource()->index()];
  Overtime(action, start, action.at());
  // Without the reset Rows would count this work again as still in progress.
  start = -1;
}

void HourlyCollector::OnRelease(const Action& action, Elapsed elapsed) {
  double& start = running_[action.resource()->index()];
  Overtime(action, start, static_cast<double>(elapsed));
  start = -1;
}

void HourlyCollector::OnClear(const Request&, Elapsed elapsed) {
  Joins(static_cast<double>(elapsed), -1);
}

void HourlyCollector::OnGiveUp(const Request&, double at, Elapsed) { Joins(at, -1); }

// Leaving at the arrival time cancels the step made by OnArrival, while the arrival itself stays
// counted.
void HourlyCollector::OnTurnAway(const Request& request, Elapsed) {
  Joins(request.arrival(), -1);
}

// Works on a copy of the slots, so the collector's own sums stay unchanged by the work still in
// progress.
std::vector<HourRow> HourlyCollector::Rows(double end, double doorsClose) const {
  std::vector<Slot> slots = slot_;
  // The work still in progress at the end, outside its shifts.
  const ShiftSource* shifts = world_->shifts();
  // The list itself keeps the position for Next, so no caller may be halfway through walking it.
  ResourceList& resources = *world_->resources;
  // A run ending exactly at 3600 has one slot; without the step back an empty second one would
  // count as a cycle. Hours without events still get their slots.
  const std::size_t before = end > 0 ? slots_.SlotOf(std::nextafter(end, 0.0)) + 1 : 0;
  if (slots.size() < before) slots.resize(before);
  if (shifts != nullptr) {
    for (ListItem* item = resources.First(); item != nullptr; item = resources.Next()) {
      const auto* resource = As<Resource>(item);
      const double from = running_[resource->index()];
      if (from < 0 || !shifts->HasShifts(*resource)) continue;
      for (std::size_t slot = slots_.SlotOf(from); slot < before; ++slot) {
        const double a = std::max(from, slots_.Start(slot));
        const double b = std::min(end, slots_.End(slot));
        if (b > a) slots[slot].overtime += (b - a) - shifts->PresentWithin(*resource, a, b);
      }
    }
  }
  struct Sum {
    double cycles = 0, open = 0, seconds = 0, arrivals = 0, started = 0, waits = 0, waited = 0,
           queue = 0, present = 0;
  };
  std::vector<Sum> rows;
  double waiting = 0;  // requests in the queue at the slot's start
  for (std::size_t slot = 0; slot < before; ++slot) {
    const Slot& s = slots[slot];
    const double a = slots_.Start(slot);
    const double b = std::min(end, slots_.End(slot));
    const double length = std::max(b - a, 0.0);
    const std::size_t row = slots_.RowOf(slot);
    if (row >= rows.size()) rows.resize(row + 1);
    Sum& sum = rows[row];
    sum.cycles += 1;
    if (a < doorsClose) sum.open += 1;
    sum.seconds += length;
    sum.arrivals += s.arrivals;
    sum.started += s.started;
    sum.waits += s.waits;
    sum.waited += s.waited;
    // Those waiting at the start count for the whole slot, each joiner from its offset on. Two
    // waiting and one joining at 600 s of 3600 give 7200 + 3600 - 600 = 10200. `waiting` may take
    // in the steps only afterwards.
    sum.queue += waiting * length + s.steps * length - s.offset;
    waiting += s.steps;
    // Overtime comes on top of the shift time; a resource without shifts is present throughout.
    double present = s.overtime;
    for (ListItem* item = resources.First(); item != nullptr; item = resources.Next()) {
      const auto* resource = As<Resource>(item);
      present += shifts != nullptr && shifts->HasShifts(*resource)
                     ? shifts->PresentWithin(*resource, a, b)
                     : length;
    }
    sum.present += present;
  }
  std::vector<HourRow> out;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Sum& sum : rows) {
    // Counts are averaged over the cycles in which the hour began before the doors closed: 12
    // arrivals in 3 cycles, 2 of them open, give 6. If none was open, all cycles count.
    const double cycles = sum.open > 0 ? sum.open : sum.cycles;
    out.push_back({sum.arrivals / cycles, sum.started / cycles,
                   sum.waited > 0 ? sum.waits / sum.waited : nan,
                   sum.seconds > 0 ? sum.queue / sum.seconds : 0,
                   sum.seconds > 0 ? sum.present / sum.seconds : 0});
  }
  return out;
}

void HourlyTally::AddAbsent(Cells& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (kHourFigures[i].key != "wait_mean") cells[i].Add(0);
  }
}

// A row first seen after three replications gets three absent ones, so its means cover the same
// runs as the others'.
void HourlyTally::Grow(std::size_t size) {
  while (rows_.size() < size) {
    Cells& cells = rows_.emplace_back();
    for (std::size_t k = 0; k < n_; ++k) AddAbsent(cells);
  }
}

void HourlyTally::Add(const std::vector<HourRow>& rows) {
  Grow(rows.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (r >= rows.size()) {
      AddAbsent(rows_[r]);
      continue;
    }
    for (std::size_t i = 0; i < kHourFigures.size(); ++i) {
      if (!std::isnan(rows[r][i])) rows_[r][i].Add(rows[r][i]);
    }
  }
  // Counted last, because Grow must fill new rows for the earlier replications only.
  ++n_;
}

void HourlyTally::Merge(const HourlyTally& later) {
  Grow(later.rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (r < later.rows_.size()) {
      for (std::size_t i = 0; i < kHourFigures.size(); ++i) rows_[r][i].Merge(later.rows_[r][i]);
    } else {
      // Rows that `later` lacks are merged as if it had held them, absent in each of its
      // replications.
      Cells absent;
      for (std::size_t k = 0; k < later.n_; ++k) AddAbsent(absent);
      for (std::size_t i = 0; i < kHourFigures.size(); ++i) rows_[r][i].Merge(absent[i]);
    }
  }
  n_ += later.n_;
}

void HourlyTally::Clear() {
  n_ = 0;
  rows_.clear();
}

std::vector<std::array<Summary, kHourFigures.size()>> HourlyTally::Summarize() const {
  std::vector<std::array<Summary, kHourFigures.size()>> out;
  for (const Cells& cells : rows_) {
    auto& row = out.emplace_back();
    for (std::size_t i = 0; i < cells.size(); ++i) row[i] = cells[i].Summarize();
  }
  return out;
}

// Opening at 28800 with a row starting at 61200 makes 90000 s, labelled "d2 1:00" with many days
// and "1:00" otherwise. Without an opening time the label is the plain seconds, "61200".
std::string HourLabel(const HourSlots& slots, std::size_t row,
                      std::optional<std::int32_t> opening, bool manyDays) {
  const auto start = static_cast<std::int64_t>(slots.Start(row));
  if (!opening) return std::to_string(start);
  const std::int64_t clock = *opening + start;
  const std::int64_t day = clock / 86400;
  const std::int64_t second = clock % 86400;
  char label[48];
  if (manyDays) {
    std::snprintf(label, sizeof label, "d%lld %lld:%02lld", static_cast<long long>(day + 1),
                  static_cast<long long>(second / 3600),
                  static_cast<long long>(second % 3600 / 60));
  } else {
    std::snprintf(label, sizeof label, "%lld:%02lld", static_cast<long long>(second / 3600),
                  static_cast<long long>(second % 3600 / 60));
  }
  return label;
}

}  // namespace zuv::stats
