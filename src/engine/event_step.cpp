// The event rule's instant: the run as a sequence of events at their own
// instants in continuous time, taken from the agenda.
#include <limits>
#include <optional>

#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/text_output.h"

namespace zuv {

void World::MoveTo(double instant) {
  now = instant;
  elapsed = static_cast<Elapsed>(instant);
  clock = static_cast<ClockValue>(elapsed);
}

bool World::TakeInstant(RunControl& control, double instant, bool budgetEnds) {
  MoveTo(instant);
  // The stretch since the last instant ends here, before its events.
  if (observer != nullptr) observer->OnStepEnd(elapsed);
  bool impatient = patience.Active();
  while (std::unique_ptr<Action> action = actions->PopAt(instant)) {
    const Service* next = routing_ ? RouteOf(*action) : nullptr;
    if (eventLog != nullptr) action->PrintCompletion(*eventLog);
    if (observer != nullptr) observer->OnCompletion(*action, elapsed);
    action->Release();
    if (routing_) {
      GoOn(*action, next, impatient ? patience.Watching(observer) : observer);
    }
    if (control.actionBudget != 0 &&
        control.countedServices.Contains(
            action->resource()->GetService()->code())) {
      --control.actionBudget;
      if (control.actionBudget == 0 && budgetEnds &&
          control.TargetReached(clock)) {
        // The visits that this instant's completions sent on wait from
        // here, with their patience.
        if (impatient) patience.Settle(clock, elapsed, eventLog, observer);
        if (observer != nullptr) observer->OnStepEnd(elapsed);
        return false;
      }
    }
  }
  // A shift's change after the instant's completions: a resource that
  // leaves does not start again, one that comes takes work below.
  if (shifts_) {
    if (std::optional<double> change = shifts_->NextEvent();
        change && *change <= instant) {
      shifts_->ApplyAt(instant);
    }
  }
  // Then the customers whose patience ends here leave.
  if (impatient) patience.GiveUp(instant, clock, elapsed, eventLog, observer);
  if (std::optional<double> arriving = arrivals_->NextEvent();
      !closed_ && arriving && *arriving <= instant) {
    arrivals_->ArriveAt(instant, control.stepLength, elapsed, *queue,
                        impatient ? patience.Watching(observer) : observer);
  }
  DispatchAs<true>();
  if (impatient) patience.Settle(clock, elapsed, eventLog, observer);
  // An instant of no length: what arrived and did not start waits from
  // here.
  if (observer != nullptr) observer->OnStepEnd(elapsed);
  return true;
}

void World::StepEventsBefore(RunControl& control, double bound) {
  if (!arrivals_) StartRun(control);
  arrivals_->Stride(now, control.stepLength);
  // What waits from before (the start of the run, a console round) is
  // offered at the present instant first.
  DispatchAs<true>();
  std::optional<double> next = agenda_.Next();
  if (next && *next < bound) {
    TakeInstant(control, *next, false);
    return;
  }
  if (bound > now) MoveTo(bound);
  if (observer != nullptr) observer->OnStepEnd(elapsed);
}

bool World::StepEvents(RunControl& control) {
  arrivals_->Stride(now, control.stepLength);
  DispatchAs<true>();
  // The end of the stretch: the time target's instant while it lies
  // ahead; without it, none while the budget goes on, else the present.
  double bound = now;
  if (closed_) {
    bound = std::numeric_limits<double>::infinity();
  } else if (std::optional<Elapsed> ahead = control.TargetAhead(clock)) {
    bound = static_cast<double>(elapsed + *ahead);
  } else if (control.actionBudget > 0) {
    bound = std::numeric_limits<double>::infinity();
  } else if (control.closing && !control.interactive) {
    // The doors close at the time target: what is inside is served.
    closed_ = true;
    closedAt_ = now;
    bound = std::numeric_limits<double>::infinity();
  }
  std::optional<double> next = agenda_.Next();
  if (closed_) {
    next = completions_.NextEvent();
    if (std::optional<double> change = shifts_ ? shifts_->NextEvent()
                                               : std::nullopt;
        change && (!next || *change < *next)) {
      next = change;
    }
  }
  if (next && *next < bound) {
    TakeInstant(control, *next, true);
  } else {
    if (bound > now && bound < std::numeric_limits<double>::infinity()) {
      MoveTo(bound);
    }
    if (observer != nullptr) observer->OnStepEnd(elapsed);
  }
  return control.StretchEnds(clock);
}

}  // namespace zuv
