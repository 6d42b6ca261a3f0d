// The run loop's decision, the end-of-run report, and runs that can never
// reach their targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "shell/program.h"
#include "shell/simulation.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::Captured;
using testing::FakePlatform;

// Exercises the run loop at three levels: single calls of Simulation::Control, whole runs through
// Simulation::Run, and RunProgram on scenario files held by a fake platform. Bench serves the
// first two and keeps the event log apart from standard output, so that a batch run's report can
// be told from the notice and the console's prompts. A run goes on while its time target lies
// ahead or its action budget is unspent; the EndlessRunTest cases cover targets that no further
// step can reach, and runs that look like that but still end.
constexpr char kNotice[] = "Ciel simulacie sa neda dosiahnut\r\n";
// A log equal to this also shows that no work was started or completed, since either would add a
// line before the report.
constexpr char kEmptyReport[] =
    "TRZBA: 0.00\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n";

// A simulation without a scenario, its event log captured apart from
// standard output.
struct Bench {
  Bench() { simulation.world.eventLog = &log.out; }

  // Both quantity bounds are 100, so each arrival is for 1.00m. The code must also enter
  // countedServices, or completions of this service could not spend the budget.
  Service* AddService(std::uint8_t code, std::uint16_t meanGap,
                      std::uint16_t price = 100) {
    auto service =
        std::make_unique<Service>(code, 100, 100, meanGap, price, "A", "m");
    Service* raw = service.get();
    simulation.world.services->Append(std::move(service));
    simulation.world.allServices.Include(code);
    simulation.control.countedServices.Include(code);
    return raw;
  }
  void AddDuration(std::uint8_t code, const Service* service,
                   std::uint16_t duration) {
    simulation.world.resources->Append(
        std::make_unique<DurationResource>(code, service, "D", duration));
    simulation.world.allResources.Include(code);
    simulation.consoleState.countedResources.Include(code);
  }
  // Queues work without a random arrival, so that a service with mean gap 0 can still have
  // something to do.
  void Wait(const Service* service, std::uint16_t quantity) {
    simulation.world.queue->Append(Request(service, quantity));
  }

  const std::string& Log() { return log.Text(); }

  // The order matters: simulation is built from platform and its world points into log, so both
  // are declared before it and destroyed after it.
  FakePlatform platform;
  Captured log;
  Simulation simulation{platform};
};

// Control returns kEnd for kConsole too, because the input is "q"; the prompt and the absent
// report tell the two apart.
enum class Outcome { kStep, kConsole, kEnd };

// With the budget spent, a batch run steps for a from 1 to 32767; 0 and the upper half of the
// 16-bit range count as reached. An interactive run opens the console there, except at 32768 and
// 32769, where it ends. An unspent budget keeps the run stepping even at a = 0.
TEST(ControlTest, DecisionTable) {
  // a is the distance of the target ahead of S = clock + stepLength.
  struct Case {
    bool interactive;
    std::uint16_t budget;
    std::uint16_t a;
    Outcome outcome;
    std::uint16_t clock = 1000;
  };
  // In the rows with clock 65530, S wraps to 65540 - 65536 = 4, so with a = 1 the target is 5:
  // still ahead, though the number is below the clock.
  const Case cases[] = {
      {false, 5, 0, Outcome::kStep},
      {false, 5, 40000, Outcome::kStep},
      {false, 0, 1, Outcome::kStep},
      {false, 0, 32767, Outcome::kStep},
      {false, 0, 0, Outcome::kEnd},
      {false, 0, 32768, Outcome::kEnd},
      {false, 0, 65535, Outcome::kEnd},
      {false, 0, 1, Outcome::kStep, 65530},
      {false, 0, 0, Outcome::kEnd, 65530},
      {true, 5, 0, Outcome::kStep},
      {true, 0, 1, Outcome::kStep},
      {true, 0, 32767, Outcome::kStep},
      {true, 0, 0, Outcome::kConsole},
      {true, 0, 32770, Outcome::kConsole},
      {true, 0, 65535, Outcome::kConsole},
      {true, 0, 32768, Outcome::kEnd},
      {true, 0, 32769, Outcome::kEnd},
      {true, 0, 0, Outcome::kConsole, 65530},
  };
  for (const auto& c : cases) {
    Bench bench;
    // A counted service that can still complete work, so only the targets
    // decide.
    Service* service = bench.AddService(1, 10);
    bench.AddDuration(1, service, 5);
    bench.platform.input = "q\n";
    Simulation& s = bench.simulation;
    s.control.interactive = c.interactive;
    s.control.actionBudget = c.budget;
    s.world.clock = c.clock;
    // The cast wraps like the clock: 1000 + 10 + 65535 becomes 1009, one behind S = 1010.
    s.control.timeTarget = static_cast<ClockValue>(c.clock + s.control.stepLength + c.a);
    Simulation::Next next = s.Control();
    std::string what = std::string(c.interactive ? "interactive" : "batch") +
                       ", budget " + std::to_string(c.budget) + ", a " +
                       std::to_string(c.a) + ", clock " +
                       std::to_string(c.clock);
    // The console's "q" ends the run.
    EXPECT_EQ(next, c.outcome == Outcome::kStep ? Simulation::Next::kStep
                                                : Simulation::Next::kEnd)
        << what;
    EXPECT_EQ(bench.platform.output, c.outcome == Outcome::kConsole ? ":" : "")
        << what;
    EXPECT_EQ(bench.Log(), c.outcome == Outcome::kEnd ? kEmptyReport : "")
        << what;
    // Control only decides; moving the clock is left to the step.
    EXPECT_EQ(s.world.clock, c.clock) << what;
  }
}

TEST(ControlTest, BatchRunStopsBeforeTheStepThatReachesTheTarget) {
  Bench bench;
  bench.simulation.control.timeTarget = 1000;
  bench.simulation.control.actionBudget = 0;
  bench.simulation.Run();
  // At 990 the next step would end exactly on 1000, so a = 0 and it is not taken.
  EXPECT_EQ(bench.simulation.world.clock, 990);
  EXPECT_EQ(bench.Log(), kEmptyReport);
}

TEST(ControlTest, TargetReachedAtTheStartTakesNoStep) {
  // S is 10 at the start, so these targets give a = 65526 and a = 39990, both in the half that
  // counts as reached.
  for (std::uint16_t target : {0, 40000}) {
    Bench bench;
    bench.simulation.control.timeTarget = target;
    bench.simulation.control.actionBudget = 0;
    bench.simulation.Run();
    EXPECT_EQ(bench.simulation.world.clock, 0) << target;
    EXPECT_EQ(bench.Log(), kEmptyReport) << target;
    EXPECT_EQ(bench.platform.output, "") << target;
  }
}

TEST(ControlTest, ReportListsAllWorkWhateverCounts) {
  Bench bench;
  Service* service = bench.AddService(1, 0, 250);
  bench.AddDuration(4, service, 100);
  bench.Wait(service, 100);
  bench.Wait(service, 200);
  // Empty sets must hide nothing: revenue, the work in progress and the waiting request all still
  // appear.
  bench.simulation.control.countedServices.MakeEmpty();
  bench.simulation.consoleState.countedResources.MakeEmpty();
  bench.simulation.control.timeTarget = 20;
  bench.simulation.control.actionBudget = 0;
  bench.simulation.Run();
  EXPECT_EQ(bench.simulation.world.clock, 10);
  // At 250 per 1.00m the requests cost 2.50 and 5.00. Revenue is booked when work starts, so 2.50
  // is there although that work would end only at 100.
  EXPECT_EQ(bench.Log(),
            "ZAC cas: 0\tsluzba:  A\tobsluha: D\tmn.: 1.00m\tcena: 2.50\r\n"
            "TRZBA: 2.50\r\n"
            "VYKONAVA SA\r\n"
            "cas: 100\tsluzba: A\tobsluha: D\r\n"
            "CAKA NA VYKONANIE\r\n"
            "sluzba: A\tmn.: 2.00m\tcena: 5.00\r\n");
}

TEST(ControlTest, RevenueLineOfTheReport) {
  Bench bench;
  bench.simulation.world.revenue = 1234.5;
  // S = 0 + 10 is already the target, so a single call ends the run and writes the report.
  bench.simulation.control.timeTarget = 10;
  bench.simulation.control.actionBudget = 0;
  EXPECT_EQ(bench.simulation.Control(), Simulation::Next::kEnd);
  EXPECT_EQ(bench.Log(),
            "TRZBA: 1234.50\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n");
}

// Runs that can never reach their targets end with a notice.

TEST(EndlessRunTest, BatchWhoseClockCannotMove) {
  FakePlatform platform;
  // With step length 0 the target stays 100 ahead for good. Giving up is no error: the exit code
  // is 0 and the report is still written.
  platform.files["zuv.inp"] =
      "SLUZBY\r\n1:100:100:10:100:A:m\r\nZDROJE2\r\n1:1:5:R\r\n"
      "RIADENIE\r\n0:100\r\n2:0\r\n";
  EXPECT_EQ(RunProgram({}, platform), 0);
  EXPECT_EQ(platform.output, kNotice);
  EXPECT_EQ(platform.files["zuv.out"], kEmptyReport);
}

TEST(EndlessRunTest, BatchWhoseBudgetCannotBeSpent) {
  // No time target is set, so the budget is judged at once. In the first three a step would bring
  // at least one arrival, so the empty report shows that none was taken. In the third the resource
  // is read before the service it names.
  const char* scenarios[] = {
      // no resources
      "SLUZBY\r\n1:100:100:10:100:A:m\r\nRIADENIE\r\n1:5\r\n",
      // only a resource of speed 0
      "SLUZBY\r\n1:100:100:10:100:A:m\r\nZDROJE1\r\n1:1:0:R\r\n"
      "RIADENIE\r\n1:5\r\n",
      // only a resource without a service
      "ZDROJE2\r\n1:1:5:R\r\nSLUZBY\r\n1:100:100:10:100:A:m\r\n"
      "RIADENIE\r\n1:5\r\n",
      // no arrivals and nothing waiting
      "SLUZBY\r\n1:100:100:0:100:A:m\r\nZDROJE2\r\n1:1:5:R\r\n"
      "RIADENIE\r\n1:5\r\n",
  };
  for (const char* scenario : scenarios) {
    FakePlatform platform;
    platform.files["zuv.inp"] = scenario;
    EXPECT_EQ(RunProgram({}, platform), 0) << scenario;
    EXPECT_EQ(platform.output, kNotice) << scenario;
    EXPECT_EQ(platform.files["zuv.out"], kEmptyReport) << scenario;
  }
}

TEST(EndlessRunTest, BudgetIsJudgedOnlyOnceTheTargetIsReached) {
  // One arrival per step and no resource: the run steps to the target as
  // usual, then gives up with the requests still waiting.
  Bench bench;
  // x = 10 / 20 = 0.5, and 0.5 + U rounds to 1 for any U below 1.
  bench.AddService(1, 20);
  bench.simulation.control.timeTarget = 50;
  bench.simulation.control.actionBudget = 3;
  bench.simulation.Run();
  // The steps from 0, 10, 20 and 30 bring four requests; at 40 the next step would reach 50, and
  // only then is the budget judged.
  EXPECT_EQ(bench.simulation.world.clock, 40);
  EXPECT_EQ(bench.platform.output, kNotice);
  const std::string waiting = "sluzba: A\tmn.: 1.00m\tcena: 1.00\r\n";
  EXPECT_EQ(bench.Log(), "TRZBA: 0.00\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n" +
                             waiting + waiting + waiting + waiting);
}

TEST(EndlessRunTest, CompletionsOfServicesThatDoNotCountCannotSpendTheBudget) {
  Bench bench;
  Service* service = bench.AddService(1, 20);
  bench.AddDuration(1, service, 5);
  // Service 1 has both arrivals and a resource, so the empty set alone makes the budget impossible
  // to spend.
  bench.simulation.control.countedServices.MakeEmpty();
  bench.simulation.control.timeTarget = 0;
  bench.simulation.control.actionBudget = 2;
  bench.simulation.Run();
  EXPECT_EQ(bench.simulation.world.clock, 0);
  EXPECT_EQ(bench.platform.output, kNotice);
  EXPECT_EQ(bench.Log(), kEmptyReport);
}

TEST(EndlessRunTest, WaitingWorkAndWorkInProgressKeepTheRunGoing) {
  // No arrivals, but two waiting requests and a resource that takes them,
  // one at a time: the run ends normally once both have completed.
  Bench bench;
  Service* service = bench.AddService(1, 0);
  bench.AddDuration(1, service, 25);
  bench.Wait(service, 100);
  bench.Wait(service, 100);
  bench.simulation.control.timeTarget = 0;
  bench.simulation.control.actionBudget = 2;
  bench.simulation.Run();
  EXPECT_EQ(bench.platform.output, "");
  // Work is taken at the start of a step: the resource is free at 25 but begins again at 30, and
  // the step in which it finishes at 55 ends at 60.
  EXPECT_EQ(bench.simulation.world.clock, 60);
  const std::string start = "\tsluzba:  A\tobsluha: D\tmn.: 1.00m\tcena: 1.00\r\n";
  const std::string end = "\tsluzba: A\tobsluha: D\r\n";
  EXPECT_EQ(bench.Log(), "ZAC cas: 0" + start + "KON cas: 25" + end +
                             "ZAC cas: 30" + start + "KON cas: 55" + end +
                             "TRZBA: 2.00\r\n"
                             "VYKONAVA SA\r\nCAKA NA VYKONANIE\r\n");
}

TEST(EndlessRunTest, StepLengthZeroWithBudgetStillEnds) {
  // The clock stands still, but work of duration 0 completes at once; the
  // draws from seed 0 bring requests in steps 3, 5 and 12.
  Bench bench;
  Service* service = bench.AddService(1, 10);
  bench.AddDuration(1, service, 0);
  // S equals both clock and target, so only the budget keeps this run going. A clock that stands
  // still makes a run endless only while the time target is ahead.
  bench.simulation.control.stepLength = 0;
  bench.simulation.control.timeTarget = 0;
  bench.simulation.control.actionBudget = 3;
  bench.simulation.world.random.SetSeed(0);
  bench.simulation.Run();
  EXPECT_EQ(bench.platform.output, "");
  const std::string work =
      "ZAC cas: 0\tsluzba:  A\tobsluha: D\tmn.: 1.00m\tcena: 1.00\r\n"
      "KON cas: 0\tsluzba: A\tobsluha: D\r\n";
  EXPECT_EQ(bench.Log(), work + work + work +
                             "TRZBA: 3.00\r\n"
                             "VYKONAVA SA\r\nCAKA NA VYKONANIE\r\n");
}

TEST(EndlessRunTest, InteractiveAdvanceWhoseClockCannotMove) {
  FakePlatform platform;
  platform.files["zuv.inp"] = "INTERAKT\r\nRIADENIE\r\n2:0\r\n";
  platform.input = "v 100\nt\nq\n";
  EXPECT_EQ(RunProgram({}, platform), 0);
  // After the notice the console opens again instead of the program ending, and "t" shows the
  // clock still at 0.
  EXPECT_EQ(platform.output,
            std::string(":TRZBA: 0.00\r\n") + kNotice + ":0\r\n:");
  // An interactive run sends its event log to standard output, so no log file is made.
  EXPECT_EQ(platform.files.count("zuv.out"), 0u);
}

TEST(EndlessRunTest, InteractiveAdvanceWhoseBudgetCannotBeSpent) {
  // Service 2 gets one request per step and has a resource, but only
  // service 1, which has neither, counts.
  FakePlatform platform;
  platform.files["zuv.inp"] =
      "SLUZBY\r\n1:100:100:0:100:A:m\r\n2:100:100:20:100:B:u\r\n"
      "ZDROJE2\r\n5:2:1:RB\r\nINTERAKT\r\n";
  platform.input = "v 10\np 1\na 1\nt\nq\n";
  EXPECT_EQ(RunProgram({}, platform), 0);
  // Service 2's work at 10 is done and paid for, but its completion does not spend the budget set
  // by "a 1"; the notice follows at clock 20.
  EXPECT_EQ(platform.output,
            std::string(":TRZBA: 0.00\r\n::") +
                "ZAC cas: 10\tsluzba:  B\tobsluha: RB\tmn.: 1.00u\tcena: 1.00\r\n"
                "KON cas: 11\tsluzba: B\tobsluha: RB\r\n"
                "TRZBA: 1.00\r\n" +
                kNotice + ":20\r\n:");
}

}  // namespace
}  // namespace zuv
