#include "engine/run_control.h"

#include "engine/world.h"

namespace zuv {

RunControl::Decision RunControl::Decide(const World& world) const {
  ClockValue next = ClockPlus(world.clock, stepLength);
  if (interactive && actionBudget == 0 && NotBefore(next, timeTarget)) {
    return Decision::kConsole;
  }
  bool goOn = NotBefore(timeTarget, ClockPlus(next, 1)) || actionBudget > 0;
  if (!goOn) return Decision::kEnd;
  return IsEndless(world, next) ? Decision::kEndless : Decision::kStep;
}

bool RunControl::StretchEnds(ClockValue clock) const {
  return actionBudget == 0 && interactive &&
         NotBefore(ClockPlus(clock, stepLength), timeTarget);
}

void RunControl::EndAdvance(ClockValue clock) {
  actionBudget = 0;
  timeTarget = ClockPlus(clock, stepLength);
}

bool RunControl::IsEndless(const World& world, ClockValue next) const {
  if (actionBudget == 0) return stepLength == 0;  // the target lies ahead
  // While the clock moves, the run reaches its time target and the budget
  // alone keeps it going from there; a clock that stands still never
  // reaches the target, so the budget alone decides at once.
  if (stepLength != 0 && NotBefore(timeTarget, ClockPlus(next, 1))) {
    return false;
  }
  return !CountedCompletionPossible(world);
}

// Whether a completion of a counted service can still come. Requests come
// only from services with a mean gap above 0, whose draws can give any of
// their possible quantities again; a resource takes a smaller quantity
// whenever it takes a larger one, and sooner; so the smallest possible
// quantity stands for every request waiting or still to come.
bool RunControl::CountedCompletionPossible(const World& world) const {
  ActionList& actions = *world.actions;
  for (ListItem* item = actions.First(); item != nullptr;
       item = actions.Next()) {
    const auto* action = As<Action>(item);
    // With a clock that stands still, work in progress is never done.
    if (countedServices.Contains(action->resource()->GetService()->code()) &&
        (stepLength > 0 || action->due() <= world.elapsed)) {
      return true;
    }
  }
  for (const ResourceGroup& group : world.resources->Groups()) {
    const Service* service = group.service();
    if (!countedServices.Contains(service->code()) || service->meanGap() == 0) {
      continue;
    }
    // Every member takes the smallest quantity at some clock value, and
    // with a moving clock both that value and a free member come.
    if (stepLength > 0) return true;
    // The clock stands still: only a free member whose work on it takes no
    // time at all can complete it.
    for (std::size_t slot = group.FirstFree(0); slot != ResourceGroup::kNone;
         slot = group.FirstFree(slot + 1)) {
      auto work = group.At(slot)->WorkTime(service->SmallestQuantity(),
                                           world.clock);
      if (work && *work == 0) return true;
    }
  }
  return false;
}

}  // namespace zuv
