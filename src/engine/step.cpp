// The simulation step.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "engine/arrivals.h"
#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "model/merge_heap.h"
#include "platform/text_output.h"

namespace zuv {

World::World()
    : services(std::make_unique<ServiceList>()),
      resources(std::make_unique<ResourceList>()),
      queue(std::make_unique<RequestQueue>()),
      actions(std::make_unique<ActionList>()) {}

bool World::Step(RunControl& control) {
  if (!chainsLimited_) {
    for (const auto& group : resources->groups()) {
      queue->SetBands(*group->service(), group->limits());
    }
    for (const auto& group : resources->groups()) {
      served_.push_back({group.get(), queue->BandsFor(*group->service())});
    }
    chainsLimited_ = true;
  }
  bool sized = control.work == WorkRule::kExponential;
  bool poisson = control.arrivals == ArrivalRule::kPoisson;
  if (!customersStarted_ && (sized || poisson)) {
    // Nothing has been drawn yet: the seed is the run's.
    customers_.Start(*services, random.seed());
    customersStarted_ = true;
  }
  Dispatch();

  Elapsed from = elapsed;
  clock = ClockPlus(clock, control.stepLength);
  elapsed += control.stepLength;

  while (std::unique_ptr<Action> action = actions->PopDue(elapsed)) {
    if (eventLog != nullptr) action->PrintCompletion(*eventLog);
    if (observer != nullptr) observer->OnCompletion(*action, elapsed);
    action->Release();
    if (control.actionBudget != 0 &&
        control.countedServices.Contains(
            action->resource()->GetService()->code())) {
      --control.actionBudget;
    }
  }

  if (poisson) {
    customers_.Arrive(from, elapsed, sized, *queue, observer);
  } else {
    GenerateArrivals(control.stepLength, *services, *queue, random, observer,
                     elapsed, sized ? &customers_ : nullptr);
  }
  if (observer != nullptr) observer->OnStepEnd(elapsed);

  return control.StretchEnds(clock);
}

bool World::MaySkipIdleSteps(const RunControl& control) const {
  return customersStarted_ && control.arrivals == ArrivalRule::kPoisson &&
         control.stepLength != 0;
}

std::uint64_t World::SkipIdleSteps(const RunControl& control,
                                   std::uint64_t most) {
  if (!MaySkipIdleSteps(control) || most == 0) return 0;
  // The dispatch offers requests only to services with a free resource,
  // and only those of the quantity bands that a free resource takes:
  // without such a request, it starts nothing.
  for (const Served& served : served_) {
    const ResourceGroup& group = *served.group;
    if (!group.HasFree()) continue;
    std::size_t top = group.TopFreeBand();
    for (std::size_t band = 0; band <= top && band < served.bands.size(); ++band) {
      if (!served.bands[band].IsEmpty()) return 0;
    }
  }
  auto step = static_cast<Elapsed>(control.stepLength);
  std::uint64_t count = most;
  // Step k ends at elapsed + k x step; it completes the actions due by then
  // and brings the arrivals before then.
  if (std::optional<Elapsed> due = actions->FirstDue()) {
    count = std::min<std::uint64_t>(
        count, static_cast<std::uint64_t>((*due - elapsed - 1) / step));
  }
  if (std::optional<double> next = customers_.NextArrival()) {
    double steps = std::floor((*next - static_cast<double>(elapsed)) /
                              static_cast<double>(step));
    if (steps < static_cast<double>(count)) {
      count = static_cast<std::uint64_t>(std::max(steps, 0.0));
    }
  }
  if (count == 0) return 0;
  elapsed += static_cast<Elapsed>(count) * step;
  clock = ClockPlus(clock, static_cast<ClockValue>(count * control.stepLength));
  if (observer != nullptr) observer->OnStepEnd(elapsed);
  return count;
}

void World::Reset() {
  actions->Clear();
  queue->Clear();
  clock = 0;
  elapsed = 0;
  revenue = 0;
  customersStarted_ = false;
}

void World::WriteEndOfRunReport(const std::function<void()>& beforeLine) {
  if (eventLog == nullptr) return;
  eventLog->Text("TRZBA: ").Real(revenue).EndLine();
  DumpState(beforeLine);
}

void World::DumpState(const std::function<void()>& beforeLine) {
  if (eventLog == nullptr) return;
  eventLog->Text("VYKONAVA SA").EndLine();
  actions->PrintForResources(*eventLog, allResources, beforeLine);
  eventLog->Text("CAKA NA VYKONANIE").EndLine();
  queue->PrintForServices(*eventLog, allServices, beforeLine);
}

// Every waiting request is offered, in queue order, to the resources of its
// service in list order. A request can start only when its service has a
// free resource that takes its quantity, and resources turn free only at
// completions, so the walk goes straight to those requests: each service's
// requests wait in bands by the largest quantities its resources take, and
// for each band that a free resource takes, its requests are visited in
// queue order, merged across bands and services by arrival order. The
// result, start lines and revenue included, is that of offering every
// request in turn.
void World::Dispatch() {
  if (queue->IsEmpty()) return;
  candidates_.clear();
  for (const Served& served : served_) {
    const ResourceGroup& group = *served.group;
    if (!group.HasFree()) continue;
    std::span<RequestBand> bands = served.bands;
    std::size_t top = group.TopFreeBand();
    for (std::size_t band = 0; band <= top && band < bands.size(); ++band) {
      RequestBand& requests = bands[band];
      if (!requests.IsEmpty()) {
        candidates_.push_back({requests.KeyAt(0), &requests, 0, &group, band});
      }
    }
  }
  // Offers the candidate's request to its service's free resources, and
  // moves the candidate on to the band's next request; false when there is
  // none, or no free resource is left that takes the band's quantities.
  auto offer = [this](Candidate& candidate) -> bool {
    const ResourceGroup& group = *candidate.group;
    // Resources only turn busy during the dispatch.
    if (!group.HasFree() || candidate.band > group.TopFreeBand()) {
      return false;
    }
    // A request of the band can still be refused by every free resource:
    // at this clock its end time would leave the clock's range, or its work
    // size is too large. It is passed over and waits.
    RequestBand& requests = *candidate.requests;
    const Request request = requests.At(candidate.at);
    if (std::unique_ptr<Action> action = ResourceList::TryStartIn(
            group, request, clock, elapsed, eventLog)) {
      revenue = request.Price() + revenue;
      if (observer != nullptr) observer->OnStart(request, *action, elapsed);
      queue->RemoveAt(requests, candidate.at);
      actions->InsertSorted(std::move(action));
    } else {
      ++candidate.at;
    }
    if (candidate.at == requests.size()) return false;
    candidate.key = requests.KeyAt(candidate.at);
    return true;
  };

  if (candidates_.size() == 1) {
    // A single service: nothing to merge.
    Candidate& candidate = candidates_.front();
    while (offer(candidate)) {
    }
    return;
  }

  auto later = [](const Candidate& a, const Candidate& b) {
    return a.key > b.key;
  };
  std::make_heap(candidates_.begin(), candidates_.end(), later);
  while (!candidates_.empty()) {
    if (offer(candidates_.front())) {
      SiftDownFirst(std::span<Candidate>(candidates_), later);
    } else {
      std::pop_heap(candidates_.begin(), candidates_.end(), later);
      candidates_.pop_back();
    }
  }
}

}  // namespace zuv
