// What a stop signal does to the run.
#include "platform/platform.h"
#include "shell/simulation.h"

namespace zuv {

void Simulation::Interrupt(int signal) {
  if (!interactive || signal != kKeyboardSignal) throw RunInterrupted{signal};
  auto next = ClockPlus(clock, stepLength);
  // At the prompt, or the step just taken ended the advance: nothing to do.
  if (actionBudget == 0 && NotBefore(next, timeTarget)) return;
  WriteStretchRevenue();
  actionBudget = 0;
  timeTarget = next;
}

}  // namespace zuv
