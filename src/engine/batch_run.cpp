/*
 * Sets up a run's control values and counts the steps certain to remain before the time target.
 */
#include "engine/batch_run.h"

namespace zuv {

void PrepareRun(const World& world, RunControl& control) {
  if (control.interactive) {
    control.timeTarget = 0;
    control.actionBudget = 0;
  }
  control.countedServices = world.allServices;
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

}  // namespace zuv
