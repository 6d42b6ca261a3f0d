/*
 * Turns the schedule's from-to lines into step functions of time and answers the run's questions
 * from them. Stretches cuts time at the lines' ends into pieces of one value, repeated every cycle
 * when there is one. RateTable keeps one per service with lines, its values being mean gaps, and
 * walks it to place the next arrival; ShiftSource keeps one per resource with lines, where 1 means
 * present. ApplyAt must run before NextEvent, which just hands back the change ApplyAt found, and
 * again at that instant to move on.
 */
#include "engine/schedule.h"

#include <algorithm>
#include <cmath>

#include "model/resource.h"
#include "model/service.h"

namespace zuv {

Stretches::Stretches(const std::vector<Piece>& pieces, std::uint32_t fallback,
                     double cycle)
    : cycle_(cycle) {
  double end = cycle > 0 ? cycle : kNever;
  starts_.push_back(0);
  for (const Piece& piece : pieces) {
    for (double at : {piece.from, piece.to}) {
      // Ends at or past the cycle's end make no cut; a line reaching beyond it still covers the
      // cycle's last piece.
      if (at > 0 && at < end) starts_.push_back(at);
    }
  }
  std::sort(starts_.begin(), starts_.end());
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
  // The value at a piece's start holds for the whole piece, since no line begins or ends inside
  // it. Lines [0, 100) with 5 and [50, 80) with 9 over fallback 7 give starts 0, 50, 80, 100 and
  // values 5, 9, 5, 7.
  for (double start : starts_) {
    std::uint32_t value = fallback;
    for (const Piece& piece : pieces) {
      if (piece.from <= start && start < piece.to) value = piece.value;
    }
    values_.push_back(value);
  }
}

std::size_t Stretches::PieceOf(double u) const {
  auto after = std::upper_bound(starts_.begin(), starts_.end(), u);
  if (after == starts_.begin()) return 0;
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::uint32_t Stretches::ValueAt(double t) const {
  double u = cycle_ > 0 ? t - std::floor(t / cycle_) * cycle_ : t;
  return values_[PieceOf(u)];
}

double Stretches::NextChange(double t) const {
  double base = cycle_ > 0 ? std::floor(t / cycle_) * cycle_ : 0;
  for (;;) {
    std::size_t piece = PieceOf(t - base);
    double next = kNever;
    if (piece + 1 < starts_.size()) {
      next = base + starts_[piece + 1];
    } else if (cycle_ > 0) {
      // The last piece runs to the next cycle: with cycle 3600 and starts 0 and 600, t = 4300 has
      // base 3600 and gives 7200.
      next = base + cycle_;
    }
    // The result must lie above `t`, or NonZeroWithin and After, which step from change to change,
    // would never move on.
    if (next > t) return next;
    // Rounding put `t` at the very start of the next piece.
    if (piece + 1 < starts_.size()) {
      t = next;
    } else {
      base += cycle_;
    }
  }
}

bool Stretches::AnyAfter(double t) const {
  // With a cycle every piece comes round again, so all count.
  std::size_t from = cycle_ > 0 ? 0 : PieceOf(std::max(t, 0.0));
  return std::any_of(values_.begin() + static_cast<std::ptrdiff_t>(from),
                     values_.end(), [](std::uint32_t v) { return v != 0; });
}

double Stretches::NonZeroWithin(double a, double b) const {
  double sum = 0;
  for (double t = a; t < b;) {
    double next = std::min(NextChange(t), b);
    if (ValueAt(t) != 0) sum += next - t;
    t = next;
  }
  return sum;
}

RateTable::RateTable(const Schedule& schedule, ServiceList& services,
                     double cycle) {
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    std::vector<Stretches::Piece> pieces;
    for (const Schedule::RateLine& line : schedule.rates) {
      if (line.service != service->code()) continue;
      pieces.push_back({static_cast<double>(line.from),
                        static_cast<double>(line.to), line.gap});
    }
    if (gaps_.size() <= service->index()) gaps_.resize(service->index() + 1);
    if (!pieces.empty()) {
      gaps_[service->index()].emplace(pieces, service->meanGap(), cycle);
    }
  }
}

// Has(place) must hold here, in After and in MayArrive: the optional is read unchecked.
std::uint16_t RateTable::GapAt(std::size_t place, double t) const {
  return static_cast<std::uint16_t>(gaps_[place]->ValueAt(t));
}

// Spends `work` stretch by stretch. With gap 10 until 100 and 20 from there, t = 70 and work 5:
// 120 is past 100, the 30 seconds use up 3, and the remaining 2 give 100 + 40 = 140.
double RateTable::After(std::size_t place, double t, double work) const {
  const Stretches& gaps = *gaps_[place];
  for (;;) {
    auto gap = static_cast<double>(gaps.ValueAt(t));
    double end = gaps.NextChange(t);
    if (gap > 0) {
      double at = t + gap * work;
      if (at < end) return at;
      // The rest of the stretch uses up (end - t) / gap of the work.
      work = std::max(0.0, work - (end - t) / gap);
    }
    // With a cycle there is always a next change, so AnyAfter is what ends the walk when every gap
    // is 0.
    if (end == kNever || !gaps.AnyAfter(end)) return kNever;
    t = end;
  }
}

bool RateTable::MayArrive(std::size_t place, double t) const {
  return gaps_[place]->AnyAfter(t);
}

ShiftSource::ShiftSource(const Schedule& schedule, ResourceList& resources,
                         double cycle) {
  for (ListItem* item = resources.First(); item != nullptr;
       item = resources.Next()) {
    auto* resource = As<Resource>(item);
    std::vector<Stretches::Piece> pieces;
    for (const Schedule::ShiftLine& line : schedule.shifts) {
      if (line.resource != resource->GetCode()) continue;
      pieces.push_back({static_cast<double>(line.from),
                        static_cast<double>(line.to), 1});
    }
    if (byIndex_.size() <= resource->index()) {
      byIndex_.resize(resource->index() + 1, static_cast<std::size_t>(-1));
    }
    if (pieces.empty()) continue;
    byIndex_[resource->index()] = shifted_.size();
    shifted_.push_back({resource, Stretches(pieces, 0, cycle)});
  }
}

void ShiftSource::ApplyAt(double instant) {
  next_ = kNever;
  for (Shifted& shifted : shifted_) {
    shifted.resource->SetPresent(shifted.presence.ValueAt(instant) != 0);
    next_ = std::min(next_, shifted.presence.NextChange(instant));
  }
}

std::optional<double> ShiftSource::NextEvent() const {
  if (next_ == kNever) return std::nullopt;
  return next_;
}

bool ShiftSource::HasShifts(const Resource& resource) const {
  return resource.index() < byIndex_.size() &&
         byIndex_[resource.index()] != static_cast<std::size_t>(-1);
}

double ShiftSource::PresentWithin(const Resource& resource, double a,
                                  double b) const {
  // Tested first, so that a resource without lines never yields a negative span.
  if (!(b > a)) return 0;
  if (!HasShifts(resource)) return b - a;
  return shifted_[byIndex_[resource.index()]].presence.NonZeroWithin(a, b);
}

bool ShiftSource::MayBePresent(const Resource& resource, double t) const {
  if (!HasShifts(resource)) return true;
  return shifted_[byIndex_[resource.index()]].presence.AnyAfter(t);
}

}  // namespace zuv
