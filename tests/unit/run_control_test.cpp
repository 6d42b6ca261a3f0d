// The decision before a step, on a world built by hand: above all the test
// for runs that can never end, which must fire for every such run and never
// for one that could still end.
#include "engine/run_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv {
namespace {

using Decision = RunControl::Decision;

// One service with one resource, and the run's settings.
struct Case {
  const char* why;
  // `low` may lie above `high`; several rows use this to let quantities wrap past 65535 to small
  // values. A mean gap of 0 means no arrivals.
  std::uint16_t low, high, meanGap;  // the service's
  bool speed;    // a speed resource, else a duration resource
  // Cast to 16 bits for a duration resource, while a speed is used as it stands.
  double value;  // its speed or duration
  std::uint16_t stepLength;
  // 0 stands for no budget, which leaves the time target alone to end the run.
  std::uint16_t budget;
  bool targetAhead;   // the time target lies ahead, else it is reached
  // -1 is the mark for none because 0 is a quantity that a request can have.
  int waiting = -1;   // the quantity of a waiting request, -1 for none
  bool busy = false;  // the resource works on a request of quantity `low`
  bool counted = true;
  // The default lets rows of endless runs stop early. A row that expects another decision must
  // fill in the fields before this one, as the initialisers go by position.
  Decision expected = Decision::kEndless;
  ArrivalRule arrivals = ArrivalRule::kStep;
  WorkRule work = WorkRule::kFixed;
  float waitingSize = 1.0f;  // the waiting request's work size
};

Decision DecideFor(const Case& c) {
  World world;
  // The clock is the elapsed time modulo 65536: 3 * 65536 + 100 leaves 100. Both must be changed
  // together.
  world.clock = 100;
  world.elapsed = 3 * 65536 + 100;
  auto owned = std::make_unique<Service>(1, c.low, c.high, c.meanGap, 100,
                                         "S", "u");
  // Kept because the list takes over the pointer, while the resource and the requests still refer
  // to this service.
  const Service* service = owned.get();
  world.services->Append(std::move(owned));
  std::unique_ptr<Resource> resource;
  if (c.speed) {
    resource = std::make_unique<SpeedResource>(1, service, "R", c.value);
  } else {
    resource = std::make_unique<DurationResource>(
        1, service, "R", static_cast<std::uint16_t>(c.value));
  }
  Resource* raw = resource.get();
  world.resources->Append(std::move(resource));
  if (c.busy) {
    // The action must start at the world's own clock and elapsed time, so that its due time fits
    // the state that Decide sees.
    auto action = raw->TryStart(Request(service, c.low), world.clock,
                                world.elapsed, nullptr);
    EXPECT_NE(action, nullptr) << c.why;
    world.actions->InsertSorted(std::move(action));
  }
  if (c.waiting >= 0) {
    world.queue->Append(Request(
        service, static_cast<std::uint16_t>(c.waiting), 0.0, c.waitingSize));
  }

  RunControl control;
  control.stepLength = c.stepLength;
  control.actionBudget = c.budget;
  // 20000 lies ahead of the clock's 100 although it is below the elapsed time, and 0 counts as
  // reached.
  control.timeTarget = c.targetAhead ? 20000 : 0;
  control.arrivals = c.arrivals;
  control.work = c.work;
  // 1 is the code given to the service above. Without it no completed work counts towards the
  // budget, and the run is expected to be endless.
  if (c.counted) control.countedServices.Include(1);
  return control.Decide(world);
}

TEST(RunControlTest, EndlessRuns) {
  // So slow that any quantity above 0 needs more seconds than 32 bits hold; only quantity 0 gets
  // through.
  const double tiny = 1e-60;
  // Quantity 1 needs 65536 seconds, which fits, while 65535 needs 4294901760, which does not.
  const double k2toMinus16 = std::ldexp(1.0, -16);
  // Several rows differ from another in one setting that turns the decision. The first row and the
  // first that can end differ only in the time target. Likewise 65535 at 2^-16 is refused, but at
  // 2^-15 it needs 2147450880 seconds, and with the clock's 100 that still fits.
  const Case cases[] = {
      // Can never end.
      {"a speed that refuses every quantity of its service", 100, 100, 10,
       true, tiny, 10, 5, false},
      {"step 0, a resource whose work takes time", 100, 100, 10, false, 5, 0,
       5, true},
      {"step 0, work in progress that never becomes due", 100, 100, 10, false,
       5, 0, 5, true, -1, true},
      {"step 0, no budget, the target ahead: the clock never moves", 100, 100,
       10, false, 0, 0, 0, true},
      {"65535 x 65536 leaves the 32-bit range", 65535, 65535, 10, true,
       k2toMinus16, 10, 5, false},
      {"a waiting quantity that no resource takes, no arrivals", 0, 0, 0,
       true, tiny, 10, 5, false, 100},
      {"nothing waiting, no arrivals", 100, 100, 0, false, 5, 10, 5, false},
      {"only a service that does not count", 100, 100, 10, false, 5, 10, 5,
       false, 100, true, false},
      // Can end.
      {"the time target lies ahead: judged only once it is reached", 100,
       100, 10, true, tiny, 10, 5, true, -1, false, true, Decision::kStep},
      {"step 0, a duration of 0", 100, 100, 10, false, 0, 0, 5, true, -1,
       false, true, Decision::kStep},
      {"step 0, a duration of 0, a request waiting, no arrivals", 100, 100, 0,
       false, 0, 0, 5, true, 100, false, true, Decision::kStep},
      {"step 0, work in progress due at once", 100, 100, 0, false, 0, 0, 5,
       true, -1, true, true, Decision::kStep},
      {"quantities wrap to 0, which a tiny speed takes", 65000, 1000, 10,
       true, tiny, 10, 5, false, -1, false, true, Decision::kStep},
      {"quantities wrap to 0, step 0: work of no time", 65535, 0, 10, true,
       tiny, 0, 5, true, -1, false, true, Decision::kStep},
      {"quantities wrap to 1, which 1 / 2^-16 takes", 64999, 64998, 10, true,
       k2toMinus16, 10, 5, false, -1, false, true, Decision::kStep},
      {"65535 x 32768 just fits", 65535, 65535, 10, true,
       std::ldexp(1.0, -15), 10, 5, false, -1, false, true, Decision::kStep},
      {"a busy resource, step above 0, no arrivals", 100, 100, 0, false,
       40000, 10, 5, false, -1, true, true, Decision::kStep},
      {"a waiting request, no arrivals", 100, 100, 0, false, 5, 10, 5, false,
       100, false, true, Decision::kStep},
      {"a waiting quantity 0 that a tiny speed takes", 0, 0, 0, true, tiny,
       10, 5, false, 0, false, true, Decision::kStep},
      {"no budget, target reached: the end", 100, 100, 10, false, 5, 0, 0,
       false, -1, false, true, Decision::kEnd},
  };
  for (const Case& c : cases) {
    // The row's text is printed on failure, and the loop goes on to the remaining rows.
    EXPECT_EQ(DecideFor(c), c.expected) << c.why;
  }
}

// Poisson arrivals need a moving clock; drawn work sizes can make a
// duration resource's work take no time.
TEST(RunControlTest, EndlessRunsByTheOtherRules) {
  using enum ArrivalRule;
  using enum WorkRule;
  // With step 0 the clock stands still, so only work that takes no time can ever complete. A fixed
  // duration of 5 never does, but a drawn size can shrink it: 5 x 0.05 is 0.25 and rounds to 0,
  // whereas 5 x 0.1 is 0.5 and rounds to 1. The speed 1e-9 takes quantities up to 2, since 3 /
  // 1e-9 seconds passes 2147483647; the same service is judged differently under the two arrival
  // rules.
  const Case cases[] = {
      {"Poisson, step 0, a duration of 0: nothing arrives", 100, 100, 10,
       false, 0, 0, 5, true, -1, false, true, Decision::kEndless, kPoisson},
      {"Poisson, step 0, a duration of 0, a request waiting", 100, 100, 10,
       false, 0, 0, 5, true, 100, false, true, Decision::kStep, kPoisson},
      {"Poisson, a step above 0 brings arrivals", 100, 100, 10, false, 5, 10,
       5, false, -1, false, true, Decision::kStep, kPoisson},
      {"Poisson: only the fine draws wrap to 0, which a tiny speed takes", 10,
       0, 10, true, 1e-9, 10, 5, false, -1, false, true, Decision::kStep,
       kPoisson},
      {"the step rule's draws of the same service never wrap to 0", 10, 0, 10,
       true, 1e-9, 10, 5, false, -1, false, true, Decision::kEndless, kStep},
      {"drawn sizes, step 0: some arrival's work takes no time", 100, 100, 10,
       false, 5, 0, 5, true, -1, false, true, Decision::kStep, kStep,
       kExponential},
      {"drawn sizes, Poisson, step 0: nothing arrives", 100, 100, 10, false,
       5, 0, 5, true, -1, false, true, Decision::kEndless, kPoisson,
       kExponential},
      {"drawn sizes, step 0, waiting work of 5 x 0.05 rounds to 0", 100, 100,
       0, false, 5, 0, 5, true, 100, false, true, Decision::kStep, kStep,
       kExponential, 0.05f},
      {"drawn sizes, step 0, waiting work of 5 x 0.1 rounds to 1", 100, 100,
       0, false, 5, 0, 5, true, 100, false, true, Decision::kEndless, kStep,
       kExponential, 0.1f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideFor(c), c.expected) << c.why;
  }
}

}  // namespace
}  // namespace zuv
