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

void World::StartRun(const RunControl& control) {
  if (!chainsLimited_) {
    if (control.time == TimeRule::kEvents && routes.HasSkills()) ApplySkills();
    for (const auto& group : resources->groups()) {
      queue->SetBands(*group->service(), group->limits());
    }
    for (const auto& group : resources->groups()) {
      served_.push_back({group.get(), queue->BandsFor(*group->service())});
    }
    chainsLimited_ = true;
  }
  if (arrivals_) return;
  bool sized = control.work == WorkRule::kExponential;
  const ArrivalRuleKind& rule = KindOf(control.arrivals);
  double cycle = 60.0 * control.cycleMinutes;
  // The schedule is the event rule's alone: a run by steps (a rule chosen
  // over the file's) has none.
  bool scheduled = control.time == TimeRule::kEvents;
  if (scheduled && !schedule.rates.empty()) {
    rates_ = std::make_unique<RateTable>(schedule, *services, cycle);
  }
  if (sized || rule.OwnStreams()) {
    // Nothing has been drawn yet: the seed is the run's.
    customers_.Start(*services, random.seed(), rates_.get());
  }
  arrivals_ = rule.Start(
      {services.get(), &random, &customers_, sized, rates_.get()},
      control.time, control.stepLength);
  agenda_.Clear();
  agenda_.Add(&completions_);
  if (scheduled && !schedule.shifts.empty()) {
    shifts_ = std::make_unique<ShiftSource>(schedule, *resources, cycle);
    shifts_->ApplyAt(now);
    agenda_.Add(shifts_.get());
  }
  agenda_.Add(arrivals_.get());
  patience.Reset();
  routes.Reset();
  sized_ = sized;
  routing_ = false;
  if (control.time == TimeRule::kEvents) {
    patience.Start(*services, *queue, random.seed());
    if (patience.Active()) agenda_.Add(&patience);
    routes.Start(*services, random.seed());
    routing_ = routes.Active();
    patience.CloseTripsIn(routing_ ? &routes : nullptr);
  }
}

bool World::Step(RunControl& control) {
  if (!arrivals_) StartRun(control);
  if (control.time == TimeRule::kEvents) return StepEvents(control);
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

  arrivals_->ArriveInStep(control.stepLength, from, elapsed, *queue, observer);
  if (observer != nullptr) observer->OnStepEnd(elapsed);

  return control.StretchEnds(clock);
}

bool World::MaySkipIdleSteps(const RunControl& control) const {
  return arrivals_ && !arrivals_->DrawsEveryStep() &&
         control.time == TimeRule::kSteps && control.stepLength != 0;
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
  // Every source of timed events says how many steps pass without one.
  std::uint64_t count = agenda_.QuietSteps(elapsed, step, most);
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
  now = 0;
  revenue = 0;
  arrivals_.reset();
  agenda_.Clear();
  patience.Reset();
  routes.Reset();
  routing_ = false;
  if (shifts_) {
    // Every resource present again, as read.
    for (ListItem* item = resources->First(); item != nullptr;
         item = resources->Next()) {
      As<Resource>(item)->SetPresent(true);
    }
  }
  shifts_.reset();
  rates_.reset();
  closed_ = false;
  closedAt_ = 0;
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
template <bool kExact>
void World::DispatchAs() {
  if (queue->IsEmpty()) return;
  if constexpr (kExact) {
    if (skilled_) {
      DispatchBySkills();
      return;
    }
  }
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
    std::unique_ptr<Action> action =
        kExact ? ResourceList::TryStartAt(group, request, clock, now, eventLog)
               : ResourceList::TryStartIn(group, request, clock, elapsed,
                                          eventLog);
    if (action) {
      action->SetVisit(request.arrival(), request.trip());
      revenue = request.Price() + revenue;
      if (observer != nullptr) observer->OnStart(request, *action, elapsed);
      queue->RemoveAt(requests, candidate.at);
      actions->InsertSorted(std::move(action));
    } else {
      ++candidate.at;
    }
    // Places that customers who gave up left behind are passed over.
    candidate.at = requests.WaitingFrom(candidate.at);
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

template void World::DispatchAs<false>();
template void World::DispatchAs<true>();

}  // namespace zuv
