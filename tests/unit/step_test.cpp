// One simulation step: dispatch, clock advance, completions, arrivals and the
// interactive stretch report, on a simulation built by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "shell/simulation.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::Captured;
using testing::FakePlatform;
using Lines = std::vector<std::string>;

// A simulation without a scenario: the event log is captured apart from
// standard output, and services, resources and requests are added by hand.
struct Bench {
  // Init is not called on this simulation, so the log is pointed at the capture before a step can
  // write to it. This also keeps start and completion lines out of platform.output, where the
  // stretch report goes.
  Bench() { simulation.world.eventLog = &log.out; }

  // Low and high quantity are both 100, so each generated arrival asks for exactly 100 whatever
  // the draw. The default mean gap of 0 gives no arrivals, which keeps the queue under the test's
  // control.
  Service* AddService(std::uint8_t code, const char* name,
                      std::uint16_t meanGap = 0, std::uint16_t price = 100) {
    auto service =
        std::make_unique<Service>(code, 100, 100, meanGap, price, name, "m");
    // Taken before the move, as the list owns the service afterwards. Resources and requests refer
    // to the service by this pointer, so it must stay in the list while they are in use.
    Service* raw = service.get();
    simulation.world.services->Append(std::move(service));
    // Only the set of all codes is filled. A test that wants completions to lower the budget must
    // add the code to countedServices itself.
    simulation.world.allServices.Include(code);
    return raw;
  }
  void AddDuration(const Service* service, const char* name,
                   std::uint16_t duration) {
    simulation.world.resources->Append(
        std::make_unique<DurationResource>(1, service, name, duration));
  }
  void AddSpeed(const Service* service, const char* name, double speed) {
    simulation.world.resources->Append(
        std::make_unique<SpeedResource>(2, service, name, speed));
  }
  // Quantities are in hundredths of the unit: 250 appears in the log as 2.50m.
  void Wait(const Service* service, std::uint16_t quantity) {
    simulation.world.queue->Append(Request(service, quantity));
  }

  // The waiting requests as "name quantity".
  Lines Queue() {
    Lines lines;
    simulation.world.queue->ForEach([&](const Request& request) {
      lines.push_back(request.service()->name() + " " +
                      std::to_string(request.quantity()));
    });
    return lines;
  }

  // The text builds up over the whole life of the bench, so an expectation after a second step
  // repeats the lines of the first.
  const std::string& Log() { return log.Text(); }

  FakePlatform platform;
  Captured log;
  Simulation simulation{platform};
};

// The start line of a duration resource, and a completion line.
std::string Start(int now, const char* service, const char* resource,
                  const char* quantity, const char* price) {
  // A duration resource's line has two blanks after "sluzba:" and none before "cena:"; a speed
  // resource's line has one and two, so this helper does not fit it. The unit m is the one
  // AddService sets.
  return "ZAC cas: " + std::to_string(now) + "\tsluzba:  " + service +
         "\tobsluha: " + resource + "\tmn.: " + quantity + "m\tcena: " +
         price + "\r\n";
}
std::string End(int endTime, const char* service, const char* resource) {
  return "KON cas: " + std::to_string(endTime) + "\tsluzba: " + service +
         "\tobsluha: " + resource + "\r\n";
}

// Quantity and price are both in hundredths, hence 10000: 250 at 1200 gives 0.025 x 1200 = 30. The
// tests compare revenue with EXPECT_EQ, so the order of the operations matters; another order
// could round differently.
double Price(std::uint16_t quantity, std::uint16_t price) {
  return static_cast<double>(quantity) / 10000 * static_cast<double>(price);
}

TEST(StepTest, EmptyStepOnlyAdvancesTheClockAndWraps) {
  Bench bench;
  // 65530 + 10 = 65540, which wraps in 16 bits to 4.
  bench.simulation.world.clock = 65530;
  bench.simulation.Step();
  EXPECT_EQ(bench.simulation.world.clock, 4);
  EXPECT_EQ(bench.Log(), "");
  EXPECT_EQ(bench.platform.output, "");
}

TEST(StepTest, EveryWaitingRequestIsOfferedOnceInQueueOrder) {
  Bench bench;
  Service* a = bench.AddService(1, "A");
  Service* b = bench.AddService(2, "B");
  bench.AddDuration(nullptr, "none", 1);  // refuses everything
  bench.AddSpeed(b, "slow", 0);           // refuses everything
  bench.AddDuration(a, "A1", 100);
  bench.AddDuration(b, "B1", 100);
  bench.AddDuration(a, "A2", 100);
  // A 100 takes A1, B 200 is refused by slow and takes B1, and A 300 finds A1 busy and takes A2.
  // Nothing is free for the last two, which keep their order in the queue.
  bench.Wait(a, 100);
  bench.Wait(b, 200);
  bench.Wait(a, 300);
  bench.Wait(a, 400);
  bench.Wait(b, 500);
  bench.simulation.world.clock = 20;
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(), Start(20, "A", "A1", "1.00", "1.00") +
                             Start(20, "B", "B1", "2.00", "2.00") +
                             Start(20, "A", "A2", "3.00", "3.00"));
  EXPECT_EQ(bench.Queue(), (Lines{"A 400", "B 500"}));
  // Nested in the order of the starts, each price added to the sum so far, because floating-point
  // addition in another grouping may differ in the last bit.
  EXPECT_EQ(bench.simulation.world.revenue,
            Price(300, 100) + (Price(200, 100) + (Price(100, 100) + 0)));
  EXPECT_EQ(bench.simulation.world.clock, 30);
}

TEST(StepTest, RequestRefusedForItsEndTimeDoesNotHoldBackTheNext) {
  // At 1/65636 per second, 65535 takes about 4.3e9 seconds, outside the
  // signed 32-bit range; 1 takes 65636 seconds, the end time 100.
  Bench bench;
  Service* a = bench.AddService(1, "A");
  bench.AddSpeed(a, "S", 1.0 / 65636);
  bench.Wait(a, 65535);
  bench.Wait(a, 1);
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(),
            "ZAC cas: 0\tsluzba: A\tobsluha: S\tmn.: 0.01m\t  cena: 0.01\r\n");
  EXPECT_EQ(bench.Queue(), (Lines{"A 65535"}));
  // The step only moved the clock from 0 to 10, so the work is still under way. Its end time is
  // kept in 16 bits: 65636 - 65536 = 100.
  ListItem* first = bench.simulation.world.actions->First();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(As<Action>(first)->endTime(), 100);
}

TEST(StepTest, WorkEndingWithinTheStepCompletesInIt) {
  Bench bench;
  Service* a = bench.AddService(1, "A");
  bench.AddDuration(a, "R", 5);
  bench.Wait(a, 100);
  bench.Wait(a, 200);
  // The work runs from 20 to 25, inside the step from 20 to 30.
  bench.simulation.world.clock = 20;
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(),
            Start(20, "A", "R", "1.00", "1.00") + End(25, "A", "R"));
  EXPECT_EQ(bench.simulation.world.clock, 30);
  // The freed resource takes the next request only at the next step.
  EXPECT_EQ(bench.Queue(), (Lines{"A 200"}));
  EXPECT_TRUE(bench.simulation.world.actions->IsEmpty());
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(), Start(20, "A", "R", "1.00", "1.00") +
                             End(25, "A", "R") +
                             Start(30, "A", "R", "2.00", "2.00") +
                             End(35, "A", "R"));
}

TEST(StepTest, CompletionsComeByEndTimeThenByStart) {
  Bench bench;
  Service* a = bench.AddService(1, "A");
  bench.AddDuration(a, "first", 15);
  bench.AddDuration(a, "early", 10);
  bench.AddDuration(a, "second", 15);
  // Equal requests take the resources in list order, so the starts are first, early, second. With
  // the clock going from 10 to 30, the ends at 25, 20 and 25 all fall in this step; the tie at 25
  // goes to the earlier start.
  for (int i = 0; i < 3; ++i) bench.Wait(a, 100);
  bench.simulation.world.clock = 10;
  bench.simulation.control.stepLength = 20;
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(), Start(10, "A", "first", "1.00", "1.00") +
                             Start(10, "A", "early", "1.00", "1.00") +
                             Start(10, "A", "second", "1.00", "1.00") +
                             End(20, "A", "early") + End(25, "A", "first") +
                             End(25, "A", "second"));
}

TEST(StepTest, OnlyCountedCompletionsLowerTheBudgetAndNeverBelowZero) {
  struct Case {
    std::uint16_t budget;
    int counted;
    int uncounted;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {3, 2, 1, 1},
      {1, 2, 0, 0},
      {0, 2, 1, 0},
      {5, 0, 3, 5},
  };
  for (const auto& c : cases) {
    Bench bench;
    Service* counted = bench.AddService(1, "A");
    Service* other = bench.AddService(2, "B");
    bench.simulation.control.countedServices.Include(1);
    // Each request gets a resource of its own, and 5 seconds fit in the default step of 10, so all
    // the work starts and completes in a single step.
    for (int i = 0; i < c.counted; ++i) {
      bench.AddDuration(counted, "R", 5);
      bench.Wait(counted, 100);
    }
    for (int i = 0; i < c.uncounted; ++i) {
      bench.AddDuration(other, "R", 5);
      bench.Wait(other, 100);
    }
    bench.simulation.control.actionBudget = c.budget;
    bench.simulation.Step();
    EXPECT_EQ(bench.simulation.control.actionBudget, c.expected)
        << c.budget << " with " << c.counted << " counted and " << c.uncounted
        << " other completions";
  }
}

TEST(StepTest, WorkAcrossTheClockWrap) {
  Bench bench;
  Service* a = bench.AddService(1, "A");
  bench.AddDuration(a, "R", 20);
  bench.Wait(a, 100);
  bench.simulation.world.clock = 65530;
  bench.simulation.control.stepLength = 1;
  // The end time is 65530 + 20 = 65550, wrapped to 14. That is numerically below the starting
  // clock, yet the work must not count as overdue.
  const std::string started = Start(65530, "A", "R", "1.00", "1.00");
  // Nineteen steps of 1 bring the clock to 65549, wrapped to 13, one second short of the end. The
  // twentieth reaches 14, and an end time equal to the new clock completes.
  for (int step = 1; step < 20; ++step) bench.simulation.Step();
  EXPECT_EQ(bench.simulation.world.clock, 13);
  EXPECT_EQ(bench.Log(), started);
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(), started + End(14, "A", "R"));
}

TEST(StepTest, WorkEndingJustBeforeTheWrapCompletesAfterIt) {
  Bench bench;
  Service* a = bench.AddService(1, "A");
  // The work ends at 65534 while the clock goes from 65530 to 4, so a plain comparison of 65534
  // with 4 would leave it running.
  bench.AddDuration(a, "R", 4);
  bench.Wait(a, 100);
  bench.simulation.world.clock = 65530;
  bench.simulation.Step();
  EXPECT_EQ(bench.simulation.world.clock, 4);
  EXPECT_EQ(bench.Log(), Start(65530, "A", "R", "1.00", "1.00") +
                             End(65534, "A", "R"));
}

TEST(StepTest, RevenueGrowsByThePriceOfEachStart) {
  Bench bench;
  Service* a = bench.AddService(1, "A", 0, 1200);
  bench.AddDuration(a, "R", 100);
  bench.Wait(a, 250);
  // Starting from a value other than 0 shows that the price is added to the revenue and does not
  // replace it.
  bench.simulation.world.revenue = 1.5;
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(), Start(0, "A", "R", "2.50", "30.00"));
  EXPECT_EQ(bench.simulation.world.revenue, Price(250, 1200) + 1.5);
}

TEST(StepTest, StepLengthZeroStillDispatchesCompletesAndGeneratesArrivals) {
  Bench bench;
  Service* a = bench.AddService(1, "A", 10);
  bench.AddDuration(a, "R", 0);
  bench.Wait(a, 100);
  bench.simulation.world.clock = 50;
  bench.simulation.control.stepLength = 0;
  // The count is 0 / 10 + 16451 / 32767 = 0.502, which rounds to 1. A draw below one half would
  // give no arrival.
  bench.simulation.world.random.SetSeed(16);  // first draw 16451 / 32767: one arrival
  bench.simulation.Step();
  EXPECT_EQ(bench.simulation.world.clock, 50);
  EXPECT_EQ(bench.Log(),
            Start(50, "A", "R", "1.00", "1.00") + End(50, "A", "R"));
  // This is the new arrival: the request added by hand has already started and completed.
  EXPECT_EQ(bench.Queue(), (Lines{"A 100"}));
}

TEST(StepTest, ArrivalsOfAStepWaitForTheNextStep) {
  // Mean gap 20 with steps of 10: exactly one arrival per step.
  Bench bench;
  Service* a = bench.AddService(1, "A", 20);
  bench.AddDuration(a, "R", 5);
  // 10 / 20 plus a fraction from 0 to just below 1 lies between 0.5 and 1.5 and rounds to 1 for
  // every draw, so no seed is set. Dispatch finds the queue empty, since arrivals come last in the
  // step.
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(), "");
  EXPECT_EQ(bench.Queue(), (Lines{"A 100"}));
  bench.simulation.Step();
  EXPECT_EQ(bench.Log(),
            Start(10, "A", "R", "1.00", "1.00") + End(15, "A", "R"));
  EXPECT_EQ(bench.Queue(), (Lines{"A 100"}));
}

TEST(StepTest, StretchReportEndsAnInteractiveAdvance) {
  // Target 100, steps of 10: the report comes with the step that moves the
  // clock to 90, since 90 + 10 is not before 100. It includes the work
  // started in that step, goes to standard output and clears the revenue.
  struct Case {
    bool interactive;
    std::uint16_t budget;
    std::uint16_t clock;
    const char* report;  // on standard output
  };
  const Case cases[] = {
      {true, 0, 70, ""},
      {true, 0, 80, "TRZBA: 13.50\r\n"},
      {true, 0, 90, "TRZBA: 13.50\r\n"},
      {true, 1, 80, ""},
      {false, 0, 80, ""},
      {false, 0, 90, ""},
  };
  for (const auto& c : cases) {
    Bench bench;
    Service* a = bench.AddService(1, "A");
    // Lasting 100 seconds, the work cannot complete in the step, so the budget stays as the case
    // sets it and the log holds just the start line.
    bench.AddDuration(a, "R", 100);
    bench.Wait(a, 100);
    bench.simulation.control.interactive = c.interactive;
    bench.simulation.control.actionBudget = c.budget;
    bench.simulation.control.timeTarget = 100;
    bench.simulation.world.clock = c.clock;
    // The start adds 1.00 to this, giving the 13.50 of the report.
    bench.simulation.world.revenue = 12.5;
    bench.simulation.Step();
    std::string what = std::string(c.interactive ? "interactive" : "batch") +
                       ", budget " + std::to_string(c.budget) + ", clock " +
                       std::to_string(c.clock);
    EXPECT_EQ(bench.platform.output, c.report) << what;
    // An empty expected report means the revenue must be kept at 13.5; a printed one means it is
    // back to 0.
    EXPECT_EQ(bench.simulation.world.revenue, *c.report != '\0' ? 0.0 : 13.5)
        << what;
    EXPECT_EQ(bench.Log(),
              Start(c.clock, "A", "R", "1.00", "1.00"))
        << what;
  }
}

}  // namespace
}  // namespace zuv
