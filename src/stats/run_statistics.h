// RunStatistics: an observer that turns the events of one run into the
// figures of RunFigures (counters, tallies of waits, time-weighted queue
// lengths, busy times), and on request keeps the run's timeline for charts.
#ifndef ZUV_STATS_RUN_STATISTICS_H_
#define ZUV_STATS_RUN_STATISTICS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/observer.h"
#include "model/clock.h"
#include "stats/run_figures.h"

namespace zuv {
class Resource;
class Service;
class World;
}

namespace zuv::stats {

// One action as the timeline keeps it.
struct ActionRecord {
  std::size_t resource = 0;  // row in the resource figures
  std::size_t service = 0;   // row in the service figures
  Elapsed start = 0;
  Elapsed end = 0;  // when it was done, or is due when still in progress
};

// A service's queue length from `time` on, until the next point: a point
// at each dispatch where the length changed, and, by Poisson arrivals, at
// each arrival inside a step. A length that lasts no time (the arrivals at
// a step's end, which the next dispatch meets at the same instant) has no
// point of its own.
struct QueuePoint {
  double time = 0;
  std::uint64_t length = 0;
};

// What a run's charts need besides its figures.
struct Timeline {
  std::vector<ActionRecord> actions;               // in order of start
  std::vector<std::vector<QueuePoint>> queues;     // by service row
  std::vector<std::vector<double>> waits;          // by service row
};

// What the figures are counted by besides the run: the warm-up, the
// service level and the costs of the scenario (as the command chose them).
struct FigureTerms {
  Elapsed warmup = 0;  // the figures count from this elapsed time on
  double within = 600;  // the service level: a start this long after arrival, or sooner
  std::vector<double> costPerHour;      // by resource row, money units; missing rows 0
  std::vector<double> materialPerUnit;  // by service row, money per whole unit
};

// Watches one world from before its first step. The world's services and
// resources must be complete when the statistics are made and must outlive
// them. Definitions:
// - a request arrives at its arrival time (Request::arrival: the step end
//   that made it by the step rule, its own time by Poisson arrivals) and
//   starts at the elapsed time of the dispatch that starts it; its wait is
//   start - arrival, its age at the end is end - arrival;
// - a service's queue length from a dispatch to the next clock advance is
//   the number of its requests waiting after that dispatch, and each
//   request that arrived during the advance counts from its arrival time;
//   the maximum is the most that wait during a stretch of positive length,
//   so the arrivals at a step's end, which the next dispatch meets at the
//   same instant, count only if they are still waiting after it;
// - a resource is busy (works) from each start to min(done, end), and held
//   from each start to the step end whose completions free it (the next
//   dispatch can give it work from there), or to the end;
// - every arrival counts in the service level: the time in queue over all
//   arrivals is the waits of those that started and of those that gave up
//   (from arrival to the instant they left) plus the ages at the end of
//   those still waiting, divided by the arrivals (one turned away waited
//   nothing); a request that gave up or was turned away was not started,
//   within the service level or at all;
// - a request that gave up or was turned away counts (with its price as
//   lost revenue) when it counts among the arrivals; the shares of arrivals not
//   started by the end and started within `within` seconds of arriving are
//   over the arrivals too;
// - a resource with shift lines is present within them, and also while it
//   works past a shift's end (its overtime); one without lines is present
//   the whole span; its utilisation and held share are over the time it is
//   present, and the closing overtime is the time the run went on past the
//   time target to serve those inside (control key 8);
// - a resource costs its cost per hour over the time it is present; a service's
//   material is its cost per unit times the units of the requests started
//   (those whose price is revenue), so that profit, revenue less both,
//   is of the same work;
// - percentiles are nearest-rank;
// - revenue is earned at the start, quantity x price / 10000 exactly.
// So the sum of the waits and of the ages at the end equals the integral of
// the queue lengths (exactly by the step rule, to rounding by Poisson
// arrivals), with a warm-up too, and the services' revenues add up to the
// run's.
//
// With a warm-up W, every figure of a customer counts one population: the
// arrivals after W (those at W end the step before it, so that the
// arrivals over end - W are those of its steps). Their starts, completions,
// revenue and material, their waits, the ages of those still waiting at the
// end, the queue of them (its integral and longest), the service level and
// the time in queue; a resource's starts, completions and revenue are of
// their work too. What is a resource's time, busy and held, counts over
// [W, end] whoever's work it is, as do costs per hour; the means and rates
// are over end - W.
//
// A figure that has no value in a run (the waits of a service that started
// nobody, the ages when nobody waits, a mean over no time or over no
// arrivals, the longest queue when no stretch of positive length was
// counted) is NaN.
class RunStatistics final : public RunObserver {
 public:
  RunStatistics(const World& world, bool keepTimeline, FigureTerms terms = {});

  void OnArrival(const Request& request, Elapsed elapsed) override;
  void OnStart(const Request& request, const Action& action,
               Elapsed elapsed) override;
  void OnCompletion(const Action& action, Elapsed elapsed) override;
  void OnRelease(const Action& action, Elapsed elapsed) override;
  void OnClear(const Request& request, Elapsed elapsed) override;
  void OnGiveUp(const Request& request, double at, Elapsed elapsed) override;
  void OnTurnAway(const Request& request, Elapsed elapsed) override;
  void OnStepEnd(Elapsed elapsed) override;

  // The figures of the run that ended at `end` after `steps` steps.
  // Revenues are the exact sums of the started
  // requests' prices (quantity x price / 10000), so the services' add up to
  // the run's. The ages of the requests still waiting are read from the
  // world's queue: call this before the world moves on.
  RunFigures Figures(std::uint32_t seed, Elapsed end, std::uint64_t steps,
                     std::string notice) const;

  // The timeline, complete for a run that ended at `end` (actions still in
  // progress end there). Empty unless it was kept.
  Timeline TakeTimeline(Elapsed end);

  // The integral of a service's queue length over time (request-seconds).
  double QueueIntegral(std::size_t service) const {
    return services_[service].queueIntegral;
  }

 private:
  struct ServiceTally {
    const Service* service = nullptr;
    std::uint16_t meanGap = 0;
    double materialPerUnit = 0;  // whole ten-thousandths of money
    std::uint64_t arrivals = 0;
    std::uint64_t started = 0;
    std::uint64_t completed = 0;
    std::uint64_t waiting = 0;         // all, for the timeline
    std::uint64_t arrivedInStep = 0;   // all, for the timeline
    std::uint64_t countedWaiting = 0;  // of the counted arrivals
    std::uint64_t countedInStep = 0;   // counted arrivals in this step
    std::uint64_t arrivedBeforeStepEnd = 0;  // of those, before the step's end
    std::uint64_t queueMax = 0;
    bool queueCounted = false;
    double queueIntegral = 0;
    std::uint64_t revenue = 0;  // in ten-thousandths of the money unit
    double material = 0;        // in parts (kCostParts)
    std::uint64_t arrivalsStarted = 0;
    std::uint64_t within = 0;
    double arrivalsWaits = 0;  // of the counted arrivals that started or gave up
    std::uint64_t gaveUp = 0;
    std::uint64_t turnedAway = 0;
    std::uint64_t lostRevenue = 0;  // in ten-thousandths of the money unit
    double gaveUpWaits = 0;
    std::uint64_t routed = 0;
    std::uint64_t customersDone = 0;  // who came here first and left served
    double systemTime = 0;            // theirs, first arrival to last completion
    std::vector<double> waits;
    // Whether the requests that arrived exactly at the warm-up's end count
    // among the arrivals: they all arrived in the same step.
    bool atWarmupCounted = false;
    std::vector<double> stepArrivals;  // inside the step, for the timeline
  };
  // A resource has at most one action at a time: its start and due time
  // are kept here while it runs.
  struct ResourceTally {
    std::uint64_t started = 0;
    std::uint64_t completed = 0;
    Elapsed busy = 0;  // of the actions that are done
    Elapsed held = 0;  // of the actions that are done
    double overtime = 0;  // of the actions that are done: work past a shift
    double costPerHour = 0;  // whole ten-thousandths of money
    std::uint64_t revenue = 0;  // in ten-thousandths of the money unit
    bool running = false;
    bool counted = false;  // whether its customer is among the counted arrivals
    bool skill = false;    // whether its work is on a service beyond its own
    std::uint64_t skillStarted = 0;
    Elapsed skillBusy = 0;  // of the actions that are done
    Elapsed start = 0;
    Elapsed due = 0;
    std::size_t record = 0;  // in the timeline, when kept
  };

  // Whether a request of `service` that arrived at `arrival` counts among
  // the arrivals (as OnArrival decided).
  bool Counted(const ServiceTally& service, double arrival) const {
    return warmup_ == 0 || arrival > static_cast<double>(warmup_) ||
           (arrival == static_cast<double>(warmup_) && service.atWarmupCounted);
  }
  // The seconds of the work of `resource` over [from, to) outside its
  // shifts.
  double OvertimeWithin(const Resource& resource, Elapsed from, Elapsed to) const;
  // The action's work ended at `done`; its resource is free from `freed`.
  void Finished(const Action& action, Elapsed done, Elapsed freed, bool completed);

  // Holds the requests still waiting at the end, with their arrival times.
  const World* world_;
  std::vector<ServiceTally> services_;
  std::vector<ResourceTally> resources_;
  Elapsed lastStepEnd_ = 0;
  Elapsed warmup_;
  double within_;
  bool keepTimeline_;
  Timeline timeline_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_RUN_STATISTICS_H_
