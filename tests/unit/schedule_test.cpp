// The business's day: the schedule sections and keys 7 and 8 as the reader
// takes them, shifts by hand (a start at the shift's start, overtime, a
// break), the closing rule and its endless case, and the inversion of the
// cumulative rate on a hand case.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/observer.h"

#include "engine/batch_run.h"
#include "engine/run_control.h"
#include "engine/schedule.h"
#include "engine/world.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "scenario/scenario_reader.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

ScenarioOutcome Read(const std::string& text, World& world,
                     RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  return ReadScenario(lines, world, control);
}

// A batch run of `text` with `waiting` requests of the first service in
// the queue at 0; the event log, with the endless notice where it comes.
std::string RunWith(const std::string& text, int waiting) {
  World world;
  RunControl control;
  EXPECT_EQ(Read(text, world, control).kind, ScenarioOutcome::Kind::kRead);
  auto* first = As<Service>(world.services->First());
  for (int i = 0; i < waiting; ++i) {
    world.queue->Append(Request(first, first->lowQuantity()));
  }
  Captured log;
  world.eventLog = &log.out;
  PrepareRun(world, control);
  RunBatch(world, control, std::nullopt, [] {},
           [&] { log.out.Text(kEndlessNotice).EndLine(); });
  return log.Text();
}

// One service without arrivals of its own, one resource of 10 s a request.
constexpr char kSalon[] =
    "SLUZBY\n1:100:100:0:100:A:ks\nZDROJE2\n5:1:10:Eva\n"
    "RIADENIE\n6:1\n2:7\n";
constexpr char kStart[] = "\tsluzba:  A\tobsluha: Eva\tmn.: 1.00ks\tcena: 1.00\r\n";
constexpr char kEnd[] = "\tsluzba: A\tobsluha: Eva\r\n";
std::string Start(int clock) { return "ZAC cas: " + std::to_string(clock) + kStart; }
std::string End(int clock) { return "KON cas: " + std::to_string(clock) + kEnd; }
std::string Report(const std::string& revenue, const std::string& inProgress,
                   int waiting) {
  std::string waits;
  for (int i = 0; i < waiting; ++i) waits += "sluzba: A\tmn.: 1.00ks\tcena: 1.00\r\n";
  return "TRZBA: " + revenue + "\r\nVYKONAVA SA\r\n" + inProgress +
         "CAKA NA VYKONANIE\r\n" + waits;
}

TEST(ScheduleTest, SectionsAndTheClosingRuleAreReadOnlyByTheEventRule) {
  struct Case {
    const char* text;
    bool read;
    int line;  // of the rejection
  };
  const Case cases[] = {
      {"SLUZBY\nSMENY\n5:0:10\nRIADENIE\n0:10\n", false, 2},
      {"PRICHODY\n1:0:10:5\nRIADENIE\n6:0\n", false, 1},
      {"RIADENIE\n8:1\n", false, 2},
      {"RIADENIE\n8:2\n6:1\n", false, 2},
      {"RIADENIE\n9:0\n6:1\n", false, 2},
      {"RIADENIE\n8:0\n7:1440\n", true, 0},
      {"SMENY\n5:0:10\nRIADENIE\n8:1\n7:1440\n6:1\n", true, 0},
  };
  for (const Case& c : cases) {
    World world;
    RunControl control;
    ScenarioOutcome outcome = Read(c.text, world, control);
    EXPECT_EQ(outcome.kind == ScenarioOutcome::Kind::kRead, c.read) << c.text;
    if (!c.read) {
      EXPECT_EQ(outcome.line, c.line) << c.text;
    } else {
      EXPECT_EQ(control.cycleMinutes, 1440) << c.text;
    }
  }
  World world;
  RunControl control;
  ASSERT_EQ(Read("PRICHODY\n1:0:10:5\n2:$10:20:0\nSMENY\n5:-3:7\n"
                 "RIADENIE\n6:1\n8:1\n",
                 world, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  ASSERT_EQ(world.schedule.rates.size(), 2u);
  EXPECT_EQ(world.schedule.rates[1].from, 16);
  EXPECT_EQ(world.schedule.rates[0].gap, 5);
  ASSERT_EQ(world.schedule.shifts.size(), 1u);
  EXPECT_EQ(world.schedule.shifts[0].from, -3);
  EXPECT_TRUE(control.closing);
}

TEST(ScheduleTest, ShiftsStartTakeOvertimeAndBreak) {
  struct Case {
    const char* lines;  // SMENY and more control lines
    int waiting;
    std::string log;
  };
  const Case cases[] = {
      // Waiting work is taken at the shift's very start.
      {"0:45\nSMENY\n5:20:100\n", 3,
       Start(20) + End(30) + Start(30) + End(40) + Start(40) +
           Report("3.00", "cas: 50\tsluzba: A\tobsluha: Eva\r\n", 0)},
      // Work in progress at the end is finished (5 s of overtime); no
      // start after it.
      {"0:100\nSMENY\n5:0:25\n", 4,
       Start(0) + End(10) + Start(10) + End(20) + Start(20) + End(30) +
           Report("3.00", "", 1)},
      // A break between two lines.
      {"0:100\nSMENY\n5:0:15\n5:40:100\n", 4,
       Start(0) + End(10) + Start(10) + End(20) + Start(40) + End(50) +
           Start(50) + End(60) + Report("4.00", "", 0)},
      // Key 7: the shift comes back every minute.
      {"0:100\n7:1\nSMENY\n5:0:15\n", 4,
       Start(0) + End(10) + Start(10) + End(20) + Start(60) + End(70) +
           Start(70) + End(80) + Report("4.00", "", 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunWith(std::string(kSalon) + c.lines, c.waiting), c.log)
        << c.lines;
  }
}

TEST(ScheduleTest, TheOpeningClockIsReadAndChangesNoRun) {
  struct Case {
    const char* line;
    std::optional<std::int32_t> opening;
  };
  const Case cases[] = {
      {"OTVARA:9:00", 9 * 3600},
      {"  OTVARA:0:00:more", 0},
      {"OTVARA:23:59", 23 * 3600 + 59 * 60},
      {"OTVARA:24:00", std::nullopt},
      {"OTVARA:9:0", std::nullopt},
      {"OTVARA:9", std::nullopt},
      {"OTVARA: 9:00", std::nullopt},
      {"ZATVARA:17:00", std::nullopt},
  };
  const std::string without = RunWith(std::string(kSalon) + "0:45\nSMENY\n5:20:100\n", 3);
  for (const Case& c : cases) {
    // Before and after a shift line: neither is read as a shift.
    const std::string text =
        std::string(kSalon) + "0:45\nSMENY\n" + c.line + "\n5:20:100\n" + c.line + "\n";
    World world;
    RunControl control;
    ScenarioOutcome outcome = Read(text, world, control);
    EXPECT_EQ(outcome.scenario.settings.opening, c.opening) << c.line;
    EXPECT_EQ(world.schedule.shifts.size(), 1u) << c.line;
    EXPECT_EQ(RunWith(text, 3), without) << c.line;
  }
  // A later valid line replaces an earlier one; an invalid one keeps it.
  World world;
  RunControl control;
  EXPECT_EQ(Read(std::string(kSalon) + "SMENY\nOTVARA:8:30\nOTVARA:9:15\nOTVARA:x\n",
                 world, control)
                .scenario.settings.opening,
            9 * 3600 + 15 * 60);
}

TEST(ScheduleTest, TheClosingRuleServesEveryoneInsideOrSaysItCannot) {
  // Without it the target ends the run; with it everyone inside is served.
  EXPECT_EQ(RunWith(std::string(kSalon) + "0:15\n", 3),
            Start(0) + End(10) + Start(10) +
                Report("2.00", "cas: 20\tsluzba: A\tobsluha: Eva\r\n", 1));
  EXPECT_EQ(RunWith(std::string(kSalon) + "0:15\n8:1\n", 3),
            Start(0) + End(10) + Start(10) + End(20) + Start(20) + End(30) +
                Report("3.00", "", 0));
  // Nobody is ever present again to serve those who wait.
  EXPECT_EQ(RunWith(std::string(kSalon) + "0:30\n8:1\nSMENY\n5:0:15\n", 3),
            Start(0) + End(10) + Start(10) + End(20) +
                std::string(kEndlessNotice) + "\r\n" + Report("2.00", "", 1));
  // A shift that comes back every minute serves them after the target.
  EXPECT_EQ(RunWith(std::string(kSalon) + "0:30\n8:1\n7:1\nSMENY\n5:0:15\n", 3),
            Start(0) + End(10) + Start(10) + End(20) + Start(60) + End(70) +
                Report("3.00", "", 0));
}

TEST(ScheduleTest, AnAbsentResourceIsListedAsNotFree) {
  World world;
  RunControl control;
  ASSERT_EQ(Read(std::string(kSalon) + "0:30\nSMENY\n5:10:20\n", world, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  PrepareRun(world, control);
  world.Step(control);  // the instant 10: the shift starts
  auto* eva = As<Resource>(world.resources->First());
  EXPECT_TRUE(eva->IsFree());
  world.Step(control);  // 20: it ends
  EXPECT_FALSE(eva->IsFree());
  Captured listing;
  eva->Print(listing.out);
  EXPECT_NE(listing.Text().find("volny: FALSE"), std::string::npos);
}

TEST(ScheduleTest, TheCumulativeRateIsInvertedAcrossStretches) {
  World world;
  RunControl control;
  ASSERT_EQ(Read("SLUZBY\n1:100:100:5:100:A:ks\nPRICHODY\n1:0:100:10\n"
                 "1:100:200:0\nRIADENIE\n6:1\n",
                 world, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  RateTable rates(world.schedule, *world.services, 0);
  // Gap 10 up to 100, none to 200, then the service's own 5.
  EXPECT_EQ(rates.After(0, 20, 1.5), 35);
  EXPECT_EQ(rates.After(0, 95, 1.0), 202.5);
  EXPECT_EQ(rates.GapAt(0, 150), 0);
  EXPECT_EQ(rates.GapAt(0, 250), 5);
  // Over a cycle of 300 s with only the first stretch's rate.
  RateTable cycled(world.schedule, *world.services, 300);
  EXPECT_EQ(cycled.After(0, 95, 1.0), 200 + 2.5);
  World none;
  ASSERT_EQ(Read("SLUZBY\n1:100:100:0:100:A:ks\nPRICHODY\n1:0:100:10\n"
                 "RIADENIE\n6:1\n",
                 none, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  RateTable ends(none.schedule, *none.services, 0);
  EXPECT_EQ(ends.After(0, 95, 1.0), kNever);
  EXPECT_FALSE(ends.MayArrive(0, 100));
  RateTable repeats(none.schedule, *none.services, 200);
  EXPECT_EQ(repeats.After(0, 95, 1.0), 205);
  EXPECT_TRUE(repeats.MayArrive(0, 100));
}

// The arrival times of service 1 in the first 5000 s.
class FirstServiceArrivals final : public RunObserver {
 public:
  void OnArrival(const Request& request, double) override {
    if (request.service()->code() == 1) times.push_back(request.arrival());
  }
  std::vector<double> times;
};

TEST(ScheduleTest, AServiceWithStretchesKeepsItsCustomersAcrossVariants) {
  // Its own stream alone: another service, other staff or shifts and the
  // step length change none of its arrivals.
  const std::string own = "SLUZBY\n1:100:200:30:100:A:ks\n";
  const std::string rates = "PRICHODY\n1:1000:2000:5\n1:3000:4000:0\n";
  const std::string variants[] = {
      own + rates + "ZDROJE2\n5:1:10:Eva\nRIADENIE\n4:1\n6:1\n",
      own + "2:100:100:7:100:B:ks\n" + rates +
          "ZDROJE2\n5:1:40:Eva\n6:2:3:Ivo\nSMENY\n5:0:1500\n"
          "RIADENIE\n4:1\n5:1\n6:1\n2:3\n",
  };
  std::vector<std::vector<double>> seen;
  for (const std::string& text : variants) {
    World world;
    RunControl control;
    ASSERT_EQ(Read(text, world, control).kind, ScenarioOutcome::Kind::kRead);
    world.random.SetSeed(77);
    FirstServiceArrivals arrivals;
    world.observer = &arrivals;
    while (world.now < 5000) world.StepEventsBefore(control, 5000);
    seen.push_back(arrivals.times);
  }
  ASSERT_GT(seen[0].size(), 200u);
  EXPECT_EQ(seen[0], seen[1]);
  for (double t : seen[0]) EXPECT_FALSE(t >= 3000 && t < 4000) << t;
}

}  // namespace
}  // namespace zuv
