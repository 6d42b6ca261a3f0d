#include "stats/run_statistics.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv::stats {


RunStatistics::RunStatistics(const World& world, bool keepTimeline,
                             Elapsed warmup)
    : world_(&world),
      services_(world.services->Count()),
      resources_(world.resources->Count()),
      warmup_(warmup),
      keepTimeline_(keepTimeline) {
  ServiceList& services = *world.services;
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    services_[service->index()].service = service;
    services_[service->index()].meanGap = service->meanGap();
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
  // A Poisson arrival counts from its own time, inside the step.
  if (warmup_ == 0 || (arrival >= static_cast<double>(warmup_) &&
                       elapsed > warmup_)) {
    ++tally.arrivals;
  }
  ++tally.waiting;
  ++tally.arrivedInStep;
  // From its arrival (or the warm-up's end) to the step end that brought
  // it; nothing by the step rule.
  double from = std::max(arrival, static_cast<double>(warmup_));
  if (from < static_cast<double>(elapsed)) {
    tally.queueIntegral += static_cast<double>(elapsed) - from;
  }
}

void RunStatistics::OnStart(const Request& request, const Action& action,
                            Elapsed elapsed) {
  std::size_t row = request.service()->index();
  ServiceTally& service = services_[row];
  --service.waiting;
  double arrival = request.arrival();
  if (arrival >= static_cast<double>(warmup_)) {
    service.waits.push_back(static_cast<double>(elapsed) - arrival);
  }
  ResourceTally& resource = resources_[action.resource()->index()];
  if (elapsed >= warmup_) {
    std::uint64_t price =
        std::uint64_t{request.quantity()} * request.service()->price();
    ++service.started;
    service.revenue += price;
    ++resource.started;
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

void RunStatistics::Finished(const Action& action, Elapsed elapsed,
                             bool completed) {
  ResourceTally& resource = resources_[action.resource()->index()];
  resource.busy += std::max<Elapsed>(0, elapsed - std::max(resource.start, warmup_));
  resource.running = false;
  if (completed && elapsed >= warmup_) {
    ++resource.completed;
    ++services_[action.resource()->GetService()->index()].completed;
  }
  if (keepTimeline_) timeline_.actions[resource.record].end = elapsed;
}

void RunStatistics::OnCompletion(const Action& action, Elapsed) {
  // Done at its due time, which the step's clock advance has reached.
  Finished(action, action.due(), true);
}

void RunStatistics::OnRelease(const Action& action, Elapsed elapsed) {
  Finished(action, elapsed, false);
}

void RunStatistics::OnClear(const Request& request, Elapsed) {
  --services_[request.service()->index()].waiting;
}

void RunStatistics::OnStepEnd(Elapsed elapsed) {
  // The part of the step from the warm-up on.
  Elapsed length = std::max<Elapsed>(0, elapsed - std::max(lastStepEnd_, warmup_));
  for (std::size_t row = 0; row < services_.size(); ++row) {
    ServiceTally& tally = services_[row];
    std::uint64_t afterDispatch = tally.waiting - tally.arrivedInStep;
    tally.queueIntegral +=
        static_cast<double>(afterDispatch) * static_cast<double>(length);
    if (elapsed >= warmup_) tally.queueMax = std::max(tally.queueMax, tally.waiting);
    tally.arrivedInStep = 0;
    if (keepTimeline_) {
      std::vector<QueuePoint>& points = timeline_.queues[row];
      if (points.empty() || points.back().length != afterDispatch) {
        points.push_back({lastStepEnd_, afterDispatch});
      }
    }
  }
  lastStepEnd_ = elapsed;
}

RunFigures RunStatistics::Figures(std::uint32_t seed, Elapsed end,
                                  std::uint64_t steps,
                                  std::string notice) const {
  RunTotals run{seed, end, steps, 0};
  for (const ServiceTally& tally : services_) run.revenue += tally.revenue;
  RunFigures figures;
  figures.run = TakeRow(run);
  figures.notice = std::move(notice);
  // The time the figures count over.
  const Elapsed span = end - std::min(warmup_, end);

  for (const ServiceTally& tally : services_) {
    ServiceTotals totals;
    totals.end = end;
    totals.span = span;
    totals.before_warmup = end < warmup_;
    totals.arrivals = tally.arrivals;
    totals.started = tally.started;
    totals.completed = tally.completed;
    totals.waiting = tally.waiting;
    totals.revenue = tally.revenue;
    totals.waits = tally.waits;
    std::sort(totals.waits.begin(), totals.waits.end());
    // The ages of its requests still waiting, in their queue order.
    world_->queue->ForEachOf(*tally.service, [&](const Request& request) {
      double age = static_cast<double>(end) - request.arrival();
      totals.age_sum += age;
      totals.age_max = std::max(totals.age_max, age);
    });
    totals.queue_integral = tally.queueIntegral;
    totals.queue_max = tally.queueMax;
    totals.mean_gap = tally.meanGap;
    figures.services.push_back(TakeRow(totals));
  }

  for (const ResourceTally& tally : resources_) {
    Elapsed busy = tally.busy;
    if (tally.running) {
      busy += std::max<Elapsed>(
          0, std::min(tally.due, end) - std::max(tally.start, warmup_));
    }
    figures.resources.push_back(TakeRow(ResourceTotals{
        span, tally.started, tally.completed, static_cast<double>(busy), tally.revenue}));
  }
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
