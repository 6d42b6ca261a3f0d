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

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The smallest value that at least `percent` % of the sorted values do not
// exceed; none for none.
double NearestRank(const std::vector<double>& sorted, unsigned percent) {
  if (sorted.empty()) return kNone;
  std::size_t rank = (sorted.size() * percent + 99) / 100;  // 1-based
  return sorted[rank - 1];
}

double Money(std::uint64_t tenThousandths) {
  return static_cast<double>(tenThousandths) / 10000.0;
}

double PerHour(double count, Elapsed seconds) {
  return seconds > 0 ? count * 3600.0 / static_cast<double>(seconds) : kNone;
}

}  // namespace

RunStatistics::RunStatistics(const World& world, bool keepTimeline,
                             Elapsed warmup)
    : services_(world.services->Count()),
      resources_(world.resources->Count()),
      warmup_(warmup),
      keepTimeline_(keepTimeline) {
  ServiceList& services = *world.services;
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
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
  tally.queue.emplace_back(&request, arrival);
}

double RunStatistics::Leave(ServiceTally& service, const Request& request) {
  auto at = service.queue.begin();
  // Almost always the first: only a request passed over by every free
  // resource leaves from further back.
  while (at->first != &request) ++at;
  double arrival = at->second;
  if (at == service.queue.begin()) {
    service.queue.pop_front();
  } else {
    service.queue.erase(at);
  }
  --service.waiting;
  return arrival;
}

void RunStatistics::OnStart(const Request& request, const Action& action,
                            Elapsed elapsed) {
  std::size_t row = request.service()->index();
  ServiceTally& service = services_[row];
  double arrival = Leave(service, request);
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
  Leave(services_[request.service()->index()], request);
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
  std::uint64_t revenue = 0;
  for (const ServiceTally& tally : services_) revenue += tally.revenue;
  RunFigures figures;
  figures.run = {static_cast<double>(seed), static_cast<double>(end),
                 static_cast<double>(steps), Money(revenue)};
  figures.notice = std::move(notice);
  // The time the figures count over.
  const Elapsed span = end - std::min(warmup_, end);
  const double spanSeconds = static_cast<double>(span);

  for (std::size_t row = 0; row < services_.size(); ++row) {
    const ServiceTally& tally = services_[row];
    double ageSum = 0;
    double ageMax = 0;
    for (const auto& [request, arrival] : tally.queue) {
      double age = static_cast<double>(end) - arrival;
      ageSum += age;
      ageMax = std::max(ageMax, age);
    }
    std::vector<double> waits = tally.waits;
    std::sort(waits.begin(), waits.end());
    double waitSum = 0;
    for (double wait : waits) waitSum += wait;
    auto count = static_cast<double>(waits.size());
    auto waiting = static_cast<double>(tally.waiting);
    figures.services.push_back(ServiceRow{
        static_cast<double>(tally.arrivals),
        static_cast<double>(tally.started),
        static_cast<double>(tally.completed),
        waiting,
        Money(tally.revenue),
        waits.empty() ? kNone : waitSum / count,
        NearestRank(waits, 50),
        NearestRank(waits, 90),
        NearestRank(waits, 95),
        waits.empty() ? kNone : waits.back(),
        tally.waiting == 0 ? kNone : ageSum / waiting,
        tally.waiting == 0 ? kNone : ageMax,
        span > 0 ? tally.queueIntegral / spanSeconds : kNone,
        end < warmup_ ? kNone : static_cast<double>(tally.queueMax),
        PerHour(static_cast<double>(tally.arrivals), span),
        tally.meanGap > 0 ? 3600.0 / tally.meanGap : 0,
    });
  }

  for (const ResourceTally& tally : resources_) {
    Elapsed busy = tally.busy;
    if (tally.running) {
      busy += std::max<Elapsed>(
          0, std::min(tally.due, end) - std::max(tally.start, warmup_));
    }
    auto seconds = static_cast<double>(busy);
    figures.resources.push_back(ResourceRow{
        static_cast<double>(tally.started),
        static_cast<double>(tally.completed),
        seconds,
        span > 0 ? seconds / spanSeconds : kNone,
        Money(tally.revenue),
    });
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
