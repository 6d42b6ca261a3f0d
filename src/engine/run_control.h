// RunControl: the targets of a run and the decision taken before each step.
#ifndef ZUV_ENGINE_RUN_CONTROL_H_
#define ZUV_ENGINE_RUN_CONTROL_H_

#include <cstdint>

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

  // Decides from the targets and the world, before a step.
  Decision Decide(const World& world) const;

  // Whether, after a step that left the clock at `clock`, an interactive
  // advance has reached its targets: the step's revenue report is due.
  bool StretchEnds(ClockValue clock) const;

  // Ends an advance that can never end, as if its targets had been met at
  // the next step from `clock`.
  void EndAdvance(ClockValue clock);

  ClockValue timeTarget = 1000;
  std::uint16_t actionBudget = 100;
  std::uint16_t stepLength = 10;
  bool interactive = false;
  ArrivalRule arrivals = ArrivalRule::kStep;
  WorkRule work = WorkRule::kFixed;
  // The services whose completions count against the budget.
  CodeSet countedServices;

 private:
  // For a run with an action budget above 0 that is to go on.
  bool IsEndless(const World& world, ClockValue next) const;
  bool CountedCompletionPossible(const World& world) const;
};

// Before every step: kept here so that it is inlined into the run loops.
inline RunControl::Decision RunControl::Decide(const World& world) const {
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

}  // namespace zuv

#endif  // ZUV_ENGINE_RUN_CONTROL_H_
