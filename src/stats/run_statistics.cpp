#include "stats/run_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv::stats {


RunStatistics::RunStatistics(const World& world, bool keepTimeline,
                             FigureTerms terms)
    : world_(&world),
      services_(world.services->count()),
      resources_(world.resources->count()),
      warmup_(terms.warmup),
      within_(terms.within),
      keepTimeline_(keepTimeline) {
  ServiceList& services = *world.services;
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    services_[service->index()].service = service;
    services_[service->index()].meanGap = service->meanGap();
  }
  // Costs count to the ten-thousandth, as revenue does, so that they add up
  // exactly (kCostParts).
  for (std::size_t row = 0; row < services_.size() && row < terms.materialPerUnit.size(); ++row) {
    services_[row].materialPerUnit = std::round(terms.materialPerUnit[row] * 10000);
  }
  for (std::size_t row = 0; row < resources_.size() && row < terms.costPerHour.size(); ++row) {
    resources_[row].costPerHour = std::round(terms.costPerHour[row] * 10000);
  }
  if (keepTimeline_) {
    timeline_.queues.resize(services_.size());
    timeline_.waits.resize(services_.size());
  }
}

void RunStatistics::OnArrival(const Request& request, Elapsed elapsed) {
  ServiceTally& tally = services_[request.service()->index()];
  double arrival = request.arrival();
  // By the step rule a request arrives at the end of the step that drew
  // it: one that arrives at the warm-up was drawn for the step before it.
  // A Poisson arrival counts from its own time, inside the step; by the
  // event rule `elapsed` is its instant's whole second, which may be the
  // warm-up's own although the arrival is after it.
  const double from = static_cast<double>(warmup_);
  const bool counted =
      warmup_ == 0 || arrival > from || (arrival == from && elapsed > warmup_);
  ++tally.waiting;
  ++tally.arrivedInStep;
  if (arrival < static_cast<double>(elapsed) && keepTimeline_) {
    tally.stepArrivals.push_back(arrival);
  }
  if (arrival == static_cast<double>(warmup_)) tally.atWarmupCounted = counted;
  if (!counted) return;
  ++tally.arrivals;
  if (request.trip() != 0) ++tally.routed;
  ++tally.countedWaiting;
  ++tally.countedInStep;
  if (arrival < static_cast<double>(elapsed)) {
    ++tally.arrivedBeforeStepEnd;
    // From its arrival to the step end that brought it; nothing by the
    // step rule.
    tally.queueIntegral += static_cast<double>(elapsed) - arrival;
  }
}

void RunStatistics::OnStart(const Request& request, const Action& action,
                            Elapsed elapsed) {
  std::size_t row = request.service()->index();
  ServiceTally& service = services_[row];
  --service.waiting;
  const double arrival = request.arrival();
  // From the exact instant of the start: by the event rule, a real time
  // within the second `elapsed`.
  const double wait = action.start() - arrival;
  const bool counted = Counted(service, arrival);
  ResourceTally& resource = resources_[action.resource()->index()];
  resource.counted = counted;
  resource.skill = action.resource()->IsTwin();
  if (counted) {
    --service.countedWaiting;
    service.waits.push_back(wait);
    ++service.arrivalsStarted;
    service.arrivalsWaits += wait;
    if (wait <= within_) ++service.within;
    std::uint64_t price =
        std::uint64_t{request.quantity()} * request.service()->price();
    ++service.started;
    service.revenue += price;
    // Hundredths of a unit times ten-thousandths per unit: millionths.
    service.material += static_cast<double>(request.quantity()) * service.materialPerUnit *
                        (kCostParts / 1e6);
    ++resource.started;
    if (resource.skill) ++resource.skillStarted;
    resource.revenue += price;
  }
  resource.running = true;
  resource.start = elapsed;
  resource.due = action.due();
  if (keepTimeline_) {
    resource.record = timeline_.actions.size();
    timeline_.actions.push_back(
        {action.resource()->index(), row, elapsed, action.due()});
  }
}

void RunStatistics::Finished(const Action& action, Elapsed done, Elapsed freed,
                             bool completed) {
  ResourceTally& resource = resources_[action.resource()->index()];
  const Elapsed from = std::max(resource.start, warmup_);
  resource.busy += std::max<Elapsed>(0, done - from);
  if (resource.skill) resource.skillBusy += std::max<Elapsed>(0, done - from);
  resource.held += std::max<Elapsed>(0, freed - from);
  resource.overtime += OvertimeWithin(*action.resource(), from, done);
  resource.running = false;
  if (completed && resource.counted) {
    ++resource.completed;
    ++services_[action.resource()->GetService()->index()].completed;
  }
  if (keepTimeline_) timeline_.actions[resource.record].end = done;
}

double RunStatistics::OvertimeWithin(const Resource& resource, Elapsed from,
                                     Elapsed to) const {
  const ShiftSource* shifts = world_->shifts();
  if (shifts == nullptr || to <= from || !shifts->HasShifts(resource)) return 0;
  auto a = static_cast<double>(from);
  auto b = static_cast<double>(to);
  return (b - a) - shifts->PresentWithin(resource, a, b);
}

void RunStatistics::OnCompletion(const Action& action, Elapsed elapsed) {
  // Done at its due time, which the step's clock advance has reached; the
  // resource is held until that step's end, where the next dispatch finds
  // it free.
  Finished(action, action.due(), elapsed, true);
  if (!action.leaves()) return;
  // The customer leaves served: its time in the business counts for the
  // service it came to first, as its arrival there counted.
  double first = action.arrival();
  std::size_t entry = action.resource()->GetService()->index();
  if (action.trip() != 0) {
    const Trip& trip = world_->routes.TripOf(action.trip());
    first = trip.firstArrival;
    entry = trip.entry;
  }
  ServiceTally& tally = services_[entry];
  if (!Counted(tally, first)) return;
  ++tally.customersDone;
  tally.systemTime += action.at() - first;
}

void RunStatistics::OnRelease(const Action& action, Elapsed elapsed) {
  Finished(action, elapsed, elapsed, false);
}

void RunStatistics::OnClear(const Request& request, Elapsed) {
  ServiceTally& service = services_[request.service()->index()];
  --service.waiting;
  if (Counted(service, request.arrival())) --service.countedWaiting;
}

void RunStatistics::OnGiveUp(const Request& request, double at, Elapsed) {
  ServiceTally& tally = services_[request.service()->index()];
  --tally.waiting;
  if (!Counted(tally, request.arrival())) return;
  --tally.countedWaiting;
  const double wait = at - request.arrival();
  ++tally.gaveUp;
  tally.gaveUpWaits += wait;
  tally.arrivalsWaits += wait;
  tally.lostRevenue += std::uint64_t{request.quantity()} * request.service()->price();
}

void RunStatistics::OnTurnAway(const Request& request, Elapsed) {
  ServiceTally& tally = services_[request.service()->index()];
  // It leaves at the instant of its arrival, before that instant ends.
  --tally.waiting;
  --tally.arrivedInStep;
  if (!Counted(tally, request.arrival())) return;
  --tally.countedWaiting;
  --tally.countedInStep;
  ++tally.turnedAway;
  tally.lostRevenue += std::uint64_t{request.quantity()} * request.service()->price();
}

void RunStatistics::OnStepEnd(Elapsed elapsed) {
  // The part of the step from the warm-up on.
  Elapsed length = std::max<Elapsed>(0, elapsed - std::max(lastStepEnd_, warmup_));
  for (std::size_t row = 0; row < services_.size(); ++row) {
    ServiceTally& tally = services_[row];
    const std::uint64_t countedAfterDispatch = tally.countedWaiting - tally.countedInStep;
    tally.queueIntegral +=
        static_cast<double>(countedAfterDispatch) * static_cast<double>(length);
    // The queue only grows from the dispatch to the step's end: the most
    // is just before the end, with the arrivals inside the step.
    if (length > 0) {
      tally.queueMax =
          std::max(tally.queueMax, countedAfterDispatch + tally.arrivedBeforeStepEnd);
      tally.queueCounted = true;
    }
    tally.countedInStep = 0;
    tally.arrivedBeforeStepEnd = 0;
    if (keepTimeline_) {
      // The charts show every request, counted or not.
      const std::uint64_t afterDispatch = tally.waiting - tally.arrivedInStep;
      std::vector<QueuePoint>& points = timeline_.queues[row];
      auto add = [&points](double time, std::uint64_t queued) {
        if (!points.empty() && points.back().time == time) {
          points.back().length = queued;
        } else if (points.empty() || points.back().length != queued) {
          points.push_back({time, queued});
        }
      };
      add(static_cast<double>(lastStepEnd_), afterDispatch);
      std::uint64_t queued = afterDispatch;
      for (double arrival : tally.stepArrivals) add(arrival, ++queued);
      tally.stepArrivals.clear();
    }
    tally.arrivedInStep = 0;
  }
  lastStepEnd_ = elapsed;
}

RunFigures RunStatistics::Figures(std::uint32_t seed, Elapsed end,
                                  std::uint64_t steps,
                                  std::string notice) const {
  RunTotals run{seed, end, steps, 0, 0};
  for (const ServiceTally& tally : services_) run.revenue += tally.revenue;
  RunFigures figures;
  figures.notice = std::move(notice);
  // The time the figures count over.
  const Elapsed span = end - std::min(warmup_, end);

  for (const ServiceTally& tally : services_) {
    ServiceTotals totals;
    totals.end = end;
    totals.span = span;
    totals.queueCounted = tally.queueCounted;
    totals.arrivals = tally.arrivals;
    totals.started = tally.started;
    totals.completed = tally.completed;
    totals.waiting = tally.countedWaiting;
    totals.revenue = tally.revenue;
    totals.waits = tally.waits;
    std::sort(totals.waits.begin(), totals.waits.end());
    totals.queueTime = tally.arrivalsWaits;
    // The ages of its requests still waiting, in their queue order.
    world_->queue->ForEachOf(*tally.service, [&](const Request& request) {
      if (!Counted(tally, request.arrival())) return;
      double age = static_cast<double>(end) - request.arrival();
      totals.ageSum += age;
      totals.ageMax = std::max(totals.ageMax, age);
      totals.queueTime += age;
    });
    totals.material = tally.material;
    totals.arrivalsStarted = tally.arrivalsStarted;
    totals.within = tally.within;
    totals.gaveUp = tally.gaveUp;
    totals.turnedAway = tally.turnedAway;
    totals.lostRevenue = tally.lostRevenue;
    totals.gaveUpWaits = tally.gaveUpWaits;
    totals.routed = tally.routed;
    totals.customersDone = tally.customersDone;
    totals.systemTime = tally.systemTime;
    run.costs += tally.material;
    totals.queueIntegral = tally.queueIntegral;
    totals.queueMax = tally.queueMax;
    totals.meanGap = tally.meanGap;
    figures.services.push_back(TakeRow(totals));
  }

  if (world_->closed() && static_cast<double>(end) > world_->closedAt()) {
    run.closingOvertime = static_cast<double>(end) - world_->closedAt();
  }
  const ShiftSource* shifts = world_->shifts();
  ListItem* item = world_->resources->First();
  for (const ResourceTally& tally : resources_) {
    const auto* member = As<Resource>(item);
    item = world_->resources->Next();
    Elapsed busy = tally.busy;
    Elapsed held = tally.held;
    double overtime = tally.overtime;
    Elapsed skillBusy = tally.skillBusy;
    if (tally.running) {
      const Elapsed from = std::max(tally.start, warmup_);
      busy += std::max<Elapsed>(0, std::min(tally.due, end) - from);
      if (tally.skill) skillBusy += std::max<Elapsed>(0, std::min(tally.due, end) - from);
      held += std::max<Elapsed>(0, end - from);
      overtime += OvertimeWithin(*member, from, std::min(tally.due, end));
    }
    double present = static_cast<double>(span);
    if (shifts != nullptr && shifts->HasShifts(*member)) {
      present = shifts->PresentWithin(*member, static_cast<double>(end - span),
                                      static_cast<double>(end)) +
                overtime;
    }
    // Ten-thousandths per hour times seconds: 1 / (3600 x 10000) of money.
    const double cost = tally.costPerHour * present * (kCostParts / 3.6e7);
    run.costs += cost;
    figures.resources.push_back(TakeRow(ResourceTotals{span, tally.started, tally.completed,
                                                       static_cast<double>(busy), tally.revenue,
                                                       static_cast<double>(held), cost,
                                                       present, overtime,
                                                       tally.skillStarted,
                                                       static_cast<double>(skillBusy)}));
  }
  figures.run = TakeRow(run);
  return figures;
}

Timeline RunStatistics::TakeTimeline(Elapsed end) {
  if (keepTimeline_) {
    for (const ResourceTally& tally : resources_) {
      if (tally.running) {
        timeline_.actions[tally.record].end = std::min(tally.due, end);
      }
    }
    for (std::size_t row = 0; row < services_.size(); ++row) {
      timeline_.waits[row] = services_[row].waits;
    }
  }
  return std::move(timeline_);
}

}  // namespace zuv::stats
