#include "engine/batch_run.h"

namespace zuv {

void PrepareRun(World& world, RunControl& control) {
  if (control.interactive) {
    control.timeTarget = 0;
    control.actionBudget = 0;
  }
  control.countedServices = world.allServices;
  world.PrepareSkills(control);
}

std::uint64_t StepsBeforeTarget(const RunControl& control, ClockValue clock) {
  if (control.actionBudget != 0 || control.stepLength == 0 ||
      control.stepLength >= kHalfRange) {
    return 0;
  }
  // Target 1000, clock 970 and step 10 give 29, hence 2 steps; a target equal to the clock wraps
  // to 65535 and gives 0.
  auto ahead = static_cast<ClockValue>(control.timeTarget - clock - 1);
  if (ahead >= kHalfRange) return 0;
  return ahead / control.stepLength;
}

std::optional<Elapsed> EndOfSettings(const RunControl& control) {
  if (control.actionBudget != 0 || control.stepLength == 0) return std::nullopt;
  // Decide's test without a budget, step by step: the clock takes at most
  // 65536 values, so a run that has not ended by then never ends.
  ClockValue clock = 0;
  for (Elapsed steps = 0; steps <= 65536; ++steps) {
    const ClockValue next = ClockPlus(clock, control.stepLength);
    if (!NotBefore(control.timeTarget, ClockPlus(next, 1))) {
      return steps * control.stepLength;
    }
    clock = next;
  }
  return std::nullopt;
}

}  // namespace zuv
