// The one way a run goes from its scenario's settings to its end: the
// preparation after the reader, the steps of a batch run, and the
// end-of-run report. zuv's shell, zuvlab and the tests drive runs through
// it; only the console's rounds of an interactive run are the shell's own.
#ifndef ZUV_ENGINE_BATCH_RUN_H_
#define ZUV_ENGINE_BATCH_RUN_H_

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/run_control.h"
#include "engine/world.h"
#include "model/clock.h"

namespace zuv {

// After the scenario is read: every service counts against the action
// budget, an interactive run waits for the console's first advance, and
// by the event rule the resources' skills take effect.
void PrepareRun(World& world, RunControl& control);

// How many further steps a batch run with no action budget takes for
// certain, each ending before the time target: step k from `clock` is
// taken while (target - clock - 1 - k x step) mod 65536 stays below
// 32767. With a budget the run may go on past the target, and is left to
// decide step by step.
std::uint64_t StepsBeforeTarget(const RunControl& control, ClockValue clock);

// The elapsed time at which a batch run from clock 0 ends when nothing but
// its settings decide it: no action budget, a step above 0 and a time
// target that the steps reach. None when the end depends on the run (a
// budget) or never comes (the run is endless).
std::optional<Elapsed> EndOfSettings(const RunControl& control);

struct BatchEnd {
  std::uint64_t steps = 0;
  bool endless = false;  // ended because its targets can never be met
};

// Steps a batch run to its end, then writes the end-of-run report. The end
// is the run control's targets or, with `until`, the last step that ends
// before that elapsed time (by the event rule: that time itself, after
// the instants before it; each instant counts as a step). Stretches in which nothing can happen are
// skipped at once (World::SkipIdleSteps), counted as the steps they are.
// `afterStep()` is called after each step or stretch (a stop signal may end
// the run there by throwing); `onEndless()` just before the report of a run
// that cannot meet its targets; `beforeReportLine`, when given, before each
// line of the report's lists (as World::WriteEndOfRunReport).
template <typename AfterStep, typename OnEndless>
BatchEnd RunBatch(World& world, RunControl& control, std::optional<std::int64_t> until,
                  AfterStep afterStep, OnEndless onEndless,
                  const std::function<void()>& beforeReportLine = {}) {
  BatchEnd end;
  if (until && control.time == TimeRule::kEvents) {
    // The instants before the horizon, then the horizon itself.
    auto bound = static_cast<double>(*until);
    while (world.now < bound) {
      world.StepEventsBefore(control, bound);
      ++end.steps;
      afterStep();
    }
  } else if (until) {
    // Steps while the next one ends before the horizon, as a time target.
    while (world.elapsed + control.stepLength < *until) {
      if (control.stepLength == 0) {
        end.endless = true;
        break;
      }
      world.Step(control);
      ++end.steps;
      if (world.MaySkipIdleSteps(control)) {
        // The steps left: while elapsed + k x step < until.
        auto left = static_cast<std::uint64_t>((*until - 1 - world.elapsed) /
                                               control.stepLength);
        end.steps += world.SkipIdleSteps(control, left);
      }
      afterStep();
    }
  } else {
    for (;;) {
      RunControl::Decision decision = control.Decide(world);
      if (decision != RunControl::Decision::kStep) {
        end.endless = decision == RunControl::Decision::kEndless;
        break;
      }
      world.Step(control);
      ++end.steps;
      if (world.MaySkipIdleSteps(control)) {
        end.steps += world.SkipIdleSteps(control, StepsBeforeTarget(control, world.clock));
      }
      afterStep();
    }
  }
  if (end.endless) onEndless();
  world.WriteEndOfRunReport(beforeReportLine);
  return end;
}

}  // namespace zuv

#endif  // ZUV_ENGINE_BATCH_RUN_H_
