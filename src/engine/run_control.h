// RunControl: the targets of a run and the decision taken before each step.
#ifndef ZUV_ENGINE_RUN_CONTROL_H_
#define ZUV_ENGINE_RUN_CONTROL_H_

#include <cstdint>
#include <optional>

#include "engine/agenda.h"
#include "engine/arrivals.h"
#include "engine/world.h"
#include "model/clock.h"
#include "model/code_set.h"

namespace zuv {

// What a run that can never meet its targets says before it ends.
inline constexpr const char kEndlessNotice[] = "Ciel simulacie sa neda dosiahnut";

// The settings that the scenario's control lines and the console change.
// A plain value; it refers to nothing.
class RunControl {
 public:
  // What the run does next.
  enum class Decision {
    kStep,     // take one step
    kConsole,  // interactive, targets met: the console has the next round
    kEnd,      // batch, targets met: the end-of-run report, then the end
    kEndless,  // the run can provably never meet its targets from here
  };

  // Decides from the targets and the world, before a step. Starts the
  // world's run when it has not started (World::Start): the endless-run
  // proof asks its sources.
  Decision Decide(World& world) const;

  // Whether, after a step that left the clock at `clock`, an interactive
  // advance has reached its targets: the step's revenue report is due.
  bool StretchEnds(ClockValue clock) const;

  // Ends an advance that can never end, as if its targets had been met at
  // the next step from `clock` (by the event rule: at `clock`).
  void EndAdvance(ClockValue clock);

  // By the event rule: whether the time target is reached at `clock`, so
  // that only the budget can keep the run going: it lies 1 to 32767
  // seconds ahead otherwise.
  bool TargetReached(ClockValue clock) const {
    return !NotBefore(timeTarget, ClockPlus(clock, 1));
  }
  // The seconds from `clock` to the time target while it lies ahead.
  std::optional<Elapsed> TargetAhead(ClockValue clock) const {
    if (TargetReached(clock)) return std::nullopt;
    return Elapsed{static_cast<ClockValue>(timeTarget - clock)};
  }
  // By the event rule: the time target of a console advance of `seconds`
  // from `clock`, in whole strides of the step length (at least one; a
  // stride of 0 takes the seconds as they are).
  ClockValue AdvanceTarget(ClockValue clock, std::uint16_t seconds) const;

  // Where `world` stands by these rules, for what the agenda's sources can
  // still bring about (the endless-run proof asks them).
  Prospect ProspectOf(const World& world) const;

  ClockValue timeTarget = 1000;
  std::uint16_t actionBudget = 100;
  std::uint16_t stepLength = 10;
  bool interactive = false;
  ArrivalRule arrivals = ArrivalRule::kStep;
  WorkRule work = WorkRule::kFixed;
  TimeRule time = TimeRule::kSteps;
  // Control key 7: the schedule's times repeat every this many minutes (0:
  // they are the run's elapsed seconds).
  std::uint16_t cycleMinutes = 0;
  // Control key 8: at the time target no more requests arrive and the run
  // goes on until nothing waits and nothing is in progress.
  bool closing = false;
  // The services whose completions count against the budget.
  CodeSet countedServices;

 private:
  // For a run with an action budget above 0 that is to go on.
  bool IsEndless(const World& world, ClockValue next) const;
  bool CountedCompletionPossible(const World& world) const;
  // Decide by the event rule, after each instant.
  Decision DecideByEvents(const World& world) const;
  // By the event rule, where time moves by itself.
  bool CountedCompletionPossibleByEvents(const World& world) const;
  // By the closing rule, the doors closed: whether every waiting request
  // can still start.
  bool ClosingCanEnd(const World& world) const;
};

// Before every step: kept here so that it is inlined into the run loops.
inline RunControl::Decision RunControl::Decide(World& world) const {
  world.Start(*this);
  if (time == TimeRule::kEvents) return DecideByEvents(world);
  ClockValue next = ClockPlus(world.clock, stepLength);
  if (interactive && actionBudget == 0 && NotBefore(next, timeTarget)) {
    return Decision::kConsole;
  }
  bool goOn = NotBefore(timeTarget, ClockPlus(next, 1)) || actionBudget > 0;
  if (!goOn) return Decision::kEnd;
  // With no budget the time target lies ahead: the run is endless only when
  // the clock stands still.
  bool endless =
      actionBudget == 0 ? stepLength == 0 : IsEndless(world, next);
  return endless ? Decision::kEndless : Decision::kStep;
}

// The smallest quantity of `service` that waits in `world`'s queue or
// that a source of its agenda can still bring, by `prospect`; none when
// neither holds one.
std::optional<std::uint16_t> LeastQuantityOf(const World& world,
                                             const Service& service,
                                             const Prospect& prospect);

}  // namespace zuv

#endif  // ZUV_ENGINE_RUN_CONTROL_H_
