// What a stop signal does to the run.
#include "platform/platform.h"
#include "shell/simulation.h"

namespace zuv {

void Simulation::Interrupt(int signal) {
  if (!control.interactive || signal != kKeyboardSignal) throw RunInterrupted{signal};
  // At the prompt, or the step just taken ended the advance: nothing to do.
  if (control.Decide(world) == RunControl::Decision::kConsole) return;
  WriteStretchRevenue();
  control.EndAdvance(world.clock);
}

}  // namespace zuv
