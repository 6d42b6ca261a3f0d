// The business's day: the mean gaps of the services by stretch of time and
// the resources' shifts, as the scenario's schedule sections give them,
// and the two sources of timed events they make. Times are seconds of the
// run's elapsed time; with a cycle they repeat every cycle.
#ifndef ZUV_ENGINE_SCHEDULE_H_
#define ZUV_ENGINE_SCHEDULE_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/agenda.h"

namespace zuv {

class ResourceList;
class Resource;
class Service;
class ServiceList;

inline constexpr double kNever = std::numeric_limits<double>::infinity();

// The lines of the schedule sections, in file order, as read.
struct Schedule {
  struct RateLine {
    std::uint8_t service = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::uint16_t gap = 0;  // the mean gap in seconds; 0: none arrive
  };
  struct ShiftLine {
    std::uint8_t resource = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
  };
  std::vector<RateLine> rates;
  std::vector<ShiftLine> shifts;

  bool empty() const { return rates.empty() && shifts.empty(); }
};

// A step function of time: `fallback` everywhere but within the stretches
// [from, to) that are added, where the last stretch added that covers an
// instant gives its value. With a cycle above 0 the stretches' times are
// taken within the cycle and repeat.
class Stretches {
 public:
  struct Piece {
    double from;
    double to;
    std::uint32_t value;
  };
  // `pieces` in file order.
  Stretches(const std::vector<Piece>& pieces, std::uint32_t fallback,
            double cycle);

  std::uint32_t ValueAt(double t) const;
  // The first instant after `t` at which the value may change; kNever.
  double NextChange(double t) const;
  // Whether some instant at or after `t` has a value other than 0.
  bool AnyAfter(double t) const;
  // The measure of the instants of [a, b) whose value is not 0.
  double NonZeroWithin(double a, double b) const;

 private:
  // The piece of the cycle (or of the line) holding `u`.
  std::size_t PieceOf(double u) const;

  double cycle_;
  std::vector<double> starts_;  // ascending from 0
  std::vector<std::uint32_t> values_;
};

// The mean gaps in force, by the services' places in their list.
class RateTable {
 public:
  RateTable(const Schedule& schedule, ServiceList& services,
            double cycle);

  // Whether the service at `place` has lines.
  bool Has(std::size_t place) const {
    return place < gaps_.size() && gaps_[place].has_value();
  }
  // The mean gap in force at `t` (the service's own outside its lines).
  std::uint16_t GapAt(std::size_t place, double t) const;
  // The arrival after `t` of the Poisson process whose rate is 1 / gap
  // when `work` units of its cumulative rate have passed from `t` (the
  // inversion of the cumulative rate); kNever when the rate stays 0.
  double After(std::size_t place, double t, double work) const;
  // Whether a request of the service can still arrive at or after `t`.
  bool MayArrive(std::size_t place, double t) const;

 private:
  std::vector<std::optional<Stretches>> gaps_;
};

// The shifts of the resources: a resource with lines is present only
// within them, one without is present always. Its events are the shift
// changes. Refers to the resources, which must outlive it.
class ShiftSource final : public EventSource {
 public:
  ShiftSource(const Schedule& schedule, ResourceList& resources,
              double cycle);

  // Makes each resource with lines present or absent as at `instant`, and
  // finds the next change after it.
  void ApplyAt(double instant);

  std::optional<double> NextEvent() const override;
  // Shifts are read only by the event rule: no step passes them.
  std::uint64_t QuietSteps(Elapsed, Elapsed, std::uint64_t) const override {
    return 0;
  }

  // Whether `resource` is present at some instant at or after `t`.
  bool MayBePresent(const Resource& resource, double t) const;
  bool MayBePresent(const Resource& resource,
                    const Prospect& prospect) const override {
    return MayBePresent(resource, prospect.now);
  }
  // Whether `resource` has shift lines.
  bool HasShifts(const Resource& resource) const;
  // The seconds of [a, b) within the shifts of `resource` (all of them
  // for one without lines).
  double PresentWithin(const Resource& resource, double a, double b) const;

 private:
  struct Shifted {
    Resource* resource;
    Stretches presence;  // 1: present
  };
  std::vector<Shifted> shifted_;
  std::vector<std::size_t> byIndex_;  // the place in shifted_, or npos
  double next_ = kNever;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_SCHEDULE_H_
