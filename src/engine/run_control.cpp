#include "engine/run_control.h"

#include <algorithm>
#include <numeric>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/world.h"

namespace zuv {

bool RunControl::StretchEnds(ClockValue clock) const {
  if (time == TimeRule::kEvents) {
    return actionBudget == 0 && interactive && TargetReached(clock);
  }
  return actionBudget == 0 && interactive &&
         NotBefore(ClockPlus(clock, stepLength), timeTarget);
}

void RunControl::EndAdvance(ClockValue clock) {
  actionBudget = 0;
  timeTarget = time == TimeRule::kEvents ? clock : ClockPlus(clock, stepLength);
}

ClockValue RunControl::AdvanceTarget(ClockValue clock,
                                     std::uint16_t seconds) const {
  std::uint32_t covered = seconds;
  if (stepLength > 0) {
    std::uint32_t strides = (covered + stepLength - 1) / stepLength;
    covered = std::max<std::uint32_t>(strides, 1) * stepLength;
  }
  return static_cast<ClockValue>(clock + covered);
}

RunControl::Decision RunControl::DecideByEvents(const World& world) const {
  bool reached = TargetReached(world.clock) || world.closed();
  if (actionBudget == 0) {
    if (!reached) return Decision::kStep;  // time moves to the target
    if (interactive) return Decision::kConsole;
    if (closing && (!world.queue->IsEmpty() || !world.actions->IsEmpty())) {
      return ClosingCanEnd(world) ? Decision::kStep : Decision::kEndless;
    }
    return Decision::kEnd;
  }
  if (!reached) return Decision::kStep;
  return CountedCompletionPossibleByEvents(world) ? Decision::kStep
                                                  : Decision::kEndless;
}

// After the doors close, work in progress completes at its instant, and a
// waiting request starts once a resource of its service that takes it at
// all is free and present; a resource whose shifts are over never is.
bool RunControl::ClosingCanEnd(const World& world) const {
  const Agenda& agenda = world.agenda();
  const Prospect prospect = ProspectOf(world);
  const RequestQueue& queue = *world.queue;
  ServiceList& services = *world.services;
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    for (std::size_t band = 0; band < queue.BandCount(*service); ++band) {
      const RequestBand* requests = queue.Band(*service, band);
      if (requests == nullptr) continue;
      for (std::size_t at = 0; at < requests->size(); ++at) {
        std::uint16_t quantity = requests->QuantityAt(at);
        float size = requests->WorkSizeAt(at);
        const ResourceGroup* group = world.resources->GroupOf(*service);
        bool taken = false;
        for (std::size_t slot = 0;
             group != nullptr && slot < group->size() && !taken; ++slot) {
          const Resource* member = group->At(slot);
          taken = member->ExactWorkTime(quantity, size).has_value() &&
                  agenda.MayBePresent(*member, prospect);
        }
        if (!taken) return false;
      }
    }
  }
  return true;
}

Prospect RunControl::ProspectOf(const World& world) const {
  return {world.now, world.elapsed, stepLength, time};
}

// By the event rule every event comes at its instant: work in progress
// completes, and a request that a resource of its service takes at all
// starts once that resource is free and present. A resource's refusals do
// not depend on the clock or the work size (Resource::ExactWorkTime), so
// the smallest quantity that waits or that a source can still bring stands
// for all.
bool RunControl::CountedCompletionPossibleByEvents(const World& world) const {
  if (world.routes.HasRoutes()) return RoutedCompletionPossible(world, *this);
  const Agenda& agenda = world.agenda();
  const Prospect prospect = ProspectOf(world);
  if (agenda.CompletesWorkOf(countedServices, prospect)) return true;
  for (const auto& owned : world.resources->groups()) {
    const ResourceGroup& group = *owned;
    const Service* service = group.service();
    if (!countedServices.Contains(service->code())) continue;
    std::optional<std::uint16_t> least =
        LeastQuantityOf(world, *service, prospect);
    if (!least) continue;
    for (std::size_t slot = 0; slot < group.size(); ++slot) {
      const Resource* member = group.At(slot);
      if (member->ExactWorkTime(*least, 0.0f) &&
          agenda.MayBePresent(*member, prospect)) {
        return true;
      }
    }
  }
  return false;
}

bool RunControl::IsEndless(const World& world, ClockValue next) const {
  // While the clock moves, the run reaches its time target and the budget
  // alone keeps it going from there; a clock that stands still never
  // reaches the target, so the budget alone decides at once.
  if (stepLength != 0 && NotBefore(timeTarget, ClockPlus(next, 1))) {
    return false;
  }
  return !CountedCompletionPossible(world);
}

// Whether a completion of a counted service can still come. Requests still
// come while a source of the agenda can bring them (the arrivals: from
// services with a mean gap above 0, unless Poisson arrivals meet a clock
// that stands still); their draws can give any of their possible
// quantities and work sizes again. Besides, the requests already waiting
// can be started. A resource takes a smaller quantity (or work size)
// whenever it takes a larger one, and sooner; so the smallest quantity and
// the smallest work size that are waiting or can still come stand for all
// of them.
bool RunControl::CountedCompletionPossible(const World& world) const {
  const Agenda& agenda = world.agenda();
  const Prospect prospect = ProspectOf(world);
  // With a clock that stands still, work in progress is never done.
  if (agenda.CompletesWorkOf(countedServices, prospect)) return true;
  for (const auto& owned : world.resources->groups()) {
    const ResourceGroup& group = *owned;
    const Service* service = group.service();
    if (!countedServices.Contains(service->code())) continue;
    // Drawn quantities are never below the smallest the draws can give,
    // drawn work sizes come as close to 0 as one likes; without arrivals,
    // only the requests already waiting can come.
    std::optional<std::uint16_t> least =
        agenda.LeastQuantityToCome(*service, prospect);
    float leastSize = work == WorkRule::kExponential ? 0.0f : 1.0f;
    if (!least) {
      leastSize = 1.0f;
      // Every band, since the smallest size may wait in any of them.
      const RequestQueue& queue = *world.queue;
      for (std::size_t band = 0; band < queue.BandCount(*service); ++band) {
        const RequestBand* requests = queue.Band(*service, band);
        if (requests == nullptr) continue;
        for (std::size_t at = 0; at < requests->size(); ++at) {
          if (requests->IsGoneAt(at)) continue;
          std::uint16_t quantity = requests->QuantityAt(at);
          if (!least || quantity < *least) least = quantity;
          leastSize = std::min(leastSize, requests->WorkSizeAt(at));
        }
      }
    }
    if (!least) continue;
    // The clock values still to come are the present one plus multiples of
    // the step length, modulo 65536: the smallest of them is the present
    // value modulo their common divisor, and work takes no longer at a
    // smaller clock value.
    auto earliest = static_cast<ClockValue>(
        world.clock % std::gcd(std::uint32_t{stepLength}, std::uint32_t{65536}));
    for (std::size_t slot = 0; slot < group.size(); ++slot) {
      const Resource* member = group.At(slot);
      if (stepLength > 0) {
        // The clock moves: the member turns free and the clock comes round
        // to the values at which it takes the quantity, if any.
        if (member->WorkTime(*least, earliest)) return true;
      } else if (member->IsFree()) {
        // The clock stands still: only work that takes no time at all can
        // complete.
        auto taken = member->SizedWorkTime(*least, leastSize, world.clock);
        if (taken && *taken == 0) return true;
      }
    }
  }
  return false;
}

std::optional<std::uint16_t> LeastQuantityOf(const World& world,
                                             const Service& service,
                                             const Prospect& prospect) {
  std::optional<std::uint16_t> least =
      world.agenda().LeastQuantityToCome(service, prospect);
  const RequestQueue& queue = *world.queue;
  for (std::size_t band = 0; band < queue.BandCount(service); ++band) {
    const RequestBand* requests = queue.Band(service, band);
    if (requests == nullptr) continue;
    for (std::size_t at = 0; at < requests->size(); ++at) {
      if (requests->IsGoneAt(at)) continue;
      std::uint16_t quantity = requests->QuantityAt(at);
      if (!least || quantity < *least) least = quantity;
    }
  }
  return least;
}

}  // namespace zuv
