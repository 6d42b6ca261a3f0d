// A run whose statistics are worked out by hand, and the horizon of --until
// beyond the clock's range.
//
// The scenario draws nothing that matters: with a step of 10 s and a mean
// gap of 20 s each step draws round(0.5 + U) = 1 arrival for any U in
// [0, 1), and the quantity is fixed at 1 unit. Strih is done by Jana in
// 25 s. Target 61: steps end at 10, 20, ..., 60.
//
//   dispatch at  starts           queue after dispatch   step end: arrives
//        0       -                0 (over 0..10)          R1 at 10
//       10       R1 (wait 0)      0 (10..20)              R2 at 20
//       20       - (Jana busy)    1 (20..30)              R3 at 30
//       30       - (due 35)       2 (30..40)              R1 done at 35, R4 at 40
//       40       R2 (wait 20)     2 (40..50)              R5 at 50
//       50       - (due 65)       3 (50..60)              R6 at 60
//
// Queue integral 0+0+10+20+20+30 = 80 = waits 0+20 + ages at 60 of
// R3..R6 30+20+10+0. Jana is busy 35-10 + 60-40 = 45 s of 60. Farba has
// no arrivals and Monika nothing to do.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/experiment/scenario_run.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

constexpr char kByHand[] =
    "SLUZBY\n"
    "1:100:100:20:1500:Strih:ks\n"
    "2:100:100:0:1000:Farba:g\n"
    "ZDROJE2\n"
    "10:1:25:Jana\n"
    "ZDROJE1\n"
    "20:2:1:Monika\n"
    "RIADENIE\n"
    "0:61\n"
    "2:10\n"
    "3:7\n";

// Figures compared bit for bit, so that a figure without a value (NaN)
// equals itself.
template <std::size_t N>
std::vector<std::uint64_t> Bits(const std::array<double, N>& row) {
  std::vector<std::uint64_t> bits;
  for (double v : row) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}
template <std::size_t N>
std::vector<std::uint64_t> Bits(const std::vector<std::array<double, N>>& rows) {
  std::vector<std::uint64_t> bits;
  for (const auto& row : rows) {
    for (std::uint64_t b : Bits(row)) bits.push_back(b);
  }
  return bits;
}

RunOptions SeededOptions(std::uint16_t seed) {
  RunOptions options;
  options.seed = seed;
  return options;
}

RunResult RunText(const std::string& text, const RunOptions& options) {
  testing::FakePlatform platform;
  const std::string path = "ruka.inp";
  platform.files[path] = text;
  return LoadedScenario::Load(path, platform)->RunDetailed(options, nullptr, true);
}

TEST(LabStatsTest, FiguresAndTimelineOfARunWorkedOutByHand) {
  RunResult result = RunText(kByHand, {});
  const stats::RunFigures& f = result.figures;
  EXPECT_EQ(f.run, (stats::RunRow{7, 60, 6, 30, 0, 30, 0}));
  EXPECT_EQ(f.notice, "");
  ASSERT_EQ(f.services.size(), 2u);
  // The queue is longest, 3, from 50 to 60; the 4 after R6 arrives last
  // no time. All 6 arrivals spent 0 + 20 + 30 + 20 + 10 + 0 s in the queue;
  // 4 of 6 never started, 2 started within 600 s.
  // Nobody gave up or was turned away: the mean wait of those who did has
  // no value. Nobody came by a route; R1, the one customer who left
  // served, was in the business from 10 to 35.
  const double none = std::nan("");
  //                      arr st co wt rev mean p50 p90 p95 max agem agex
  EXPECT_EQ(Bits(f.services[0]), Bits(stats::ServiceRow{6, 2, 1, 4, 30, 10, 0, 20, 20, 20, 15,
                                                        30, 80.0 / 60, 3, 360, 180, 0, 80.0 / 6,
                                                        4.0 / 6, 2.0 / 6, 0, 0, 0, 0, 0, none,
                                                        0, 25}));
  // Nobody came: no waits, no ages; counts, rates and the queue are 0.
  EXPECT_EQ(Bits(f.services[1]), Bits(stats::ServiceRow{0, 0, 0, 0, 0, none, none, none, none,
                                                        none, none, none, 0, 0, 0, 0, 0, none,
                                                        none, none, 0, 0, none, none, 0,
                                                        none, 0, none}));
  ASSERT_EQ(f.resources.size(), 2u);
  // R1's work ends at 35, inside the step to 40: Jana is held 10..40 and
  // 40..60, 50 s of 60.
  EXPECT_EQ(f.resources[0],
            (stats::ResourceRow{2, 1, 45, 0.75, 30, 50, 50.0 / 60, 0, 60, 0, 0, 0}));
  EXPECT_EQ(f.resources[1], (stats::ResourceRow{0, 0, 0, 0, 0, 0, 0, 0, 60, 0, 0, 0}));

  const stats::Timeline& t = result.timeline;
  ASSERT_EQ(t.actions.size(), 2u);
  EXPECT_EQ(t.actions[0].start, 10u);
  EXPECT_EQ(t.actions[0].end, 35u);
  EXPECT_EQ(t.actions[1].start, 40u);
  EXPECT_EQ(t.actions[1].end, 60u);  // still in progress: cut at the end
  std::vector<std::pair<Elapsed, std::uint64_t>> queue;
  for (const stats::QueuePoint& p : t.queues[0]) queue.emplace_back(p.time, p.length);
  EXPECT_EQ(queue, (std::vector<std::pair<Elapsed, std::uint64_t>>{
                       {0, 0}, {20, 1}, {30, 2}, {50, 3}}));
  EXPECT_EQ(t.waits[0], (std::vector<double>{0, 20}));
}

// A warm-up of 25 s on the same run: the customers counted are those that
// arrived after 25, R3..R6, none of whom started; R2, who came at 20 and
// started at 40, is not among them. Their queue integral is their ages at
// the end, 30 + 20 + 10 + 0 = 60, over the 35 s from 25 to 60; their time
// in queue over all 4 arrivals is the same 60. Jana's time counts from 25
// whoever's work it is: busy 35 - 25 + 60 - 40 = 30 s, but none of her
// starts or revenue is of a counted customer.
TEST(LabStatsTest, WarmupCountsFromItsEndOn) {
  RunOptions options;
  options.warmup = 25;
  RunResult result = RunText(kByHand, options);
  const double none = std::nan("");
  EXPECT_EQ(Bits(result.figures.services[0]),
            Bits(stats::ServiceRow{4, 0, 0, 4, 0, none, none, none, none, none, 15, 30,
                                   60.0 / 35, 3, 4 * 3600.0 / 35, 180, 0, 15, 1, 0, 0, 0, 0, 0,
                                   0, none, 0, none}));
  EXPECT_EQ(result.figures.resources[0],
            (stats::ResourceRow{0, 0, 30, 30.0 / 35, 0, 35, 1, 0, 35, 0, 0, 0}));
  // The run itself is the same: it still ends at 60 after 6 steps.
  EXPECT_EQ(result.figures.run, (stats::RunRow{7, 60, 6, 0, 0, 0, 0}));
}

// The warm-up's edges on the same run. From 20, on a step end: R2, which
// arrived at 20, was drawn by the step before, so the arrivals are R3..R6,
// one a step, 360 an hour as the gap gives, and R2's start is not theirs;
// their ages 60 are the queue integral over 40 s. From 60, the run's end,
// and from 70, after it: nobody counted arrives, no stretch of time counts,
// so there is no longest queue and no age, and a mean over no time or over
// no arrivals has no value.
TEST(LabStatsTest, WarmupOnAStepEndAtTheEndAndAfterIt) {
  const double none = std::nan("");
  struct Case {
    Elapsed warmup;
    stats::ServiceRow service;
    stats::ResourceRow resource;
  };
  for (const Case& c : std::vector<Case>{
           {20,
            {4, 0, 0, 4, 0, none, none, none, none, none, 15, 30, 60.0 / 40, 3, 360, 180, 0, 15,
             1, 0, 0, 0, 0, 0, 0, none, 0, none},
            {0, 0, 35, 35.0 / 40, 0, 40, 1, 0, 40, 0, 0, 0}},
           {60,
            {0, 0, 0, 0, 0, none, none, none, none, none, none, none, none, none, none, 180, 0,
             none, none, none, 0, 0, none, none, 0, none, 0, none},
            {0, 0, 0, none, 0, 0, none, 0, 0, 0, 0, 0}},
           {70,
            {0, 0, 0, 0, 0, none, none, none, none, none, none, none, none, none, none, 180, 0,
             none, none, none, 0, 0, none, none, 0, none, 0, none},
            {0, 0, 0, none, 0, 0, none, 0, 0, 0, 0, 0}},
       }) {
    RunOptions options;
    options.warmup = c.warmup;
    RunResult result = RunText(kByHand, options);
    EXPECT_EQ(Bits(result.figures.services[0]), Bits(c.service)) << c.warmup;
    EXPECT_EQ(Bits(result.figures.resources[0]), Bits(c.resource)) << c.warmup;
  }
}

// The service level by hand: R1 waited 0 s and R2 20 s; R3..R6 never
// started. A start exactly at the limit is within it; every arrival counts.
// Costs by code, from the command only (the file has none): Jana 36.00 an
// hour is 0.60 over the 60 s.
TEST(LabStatsTest, TheServiceLevelIsOverEveryArrivalAndCostsComeByCode) {
  testing::FakePlatform platform;
  platform.files["ruka.inp"] = kByHand;
  for (const auto& [within, share] :
       std::vector<std::pair<double, double>>{{20, 2.0 / 6}, {19, 1.0 / 6}, {0, 1.0 / 6}}) {
    auto scenario = LoadedScenario::Load("ruka.inp", platform);
    FigureChoice figures;
    figures.within = within;
    figures.costPerHour[10] = 36;
    scenario->ChooseFigures(figures);
    const stats::RunFigures f = scenario->Run({});
    EXPECT_EQ(f.services[0][stats::ServiceIndex("within_share")], share) << within;
    EXPECT_EQ(f.resources[0][stats::ResourceIndex("cost")], 0.6);
    EXPECT_EQ(f.resources[1][stats::ResourceIndex("cost")], 0);
    EXPECT_EQ(f.run[stats::RunIndex("profit")], 30 - 0.6);
  }
}

// --until replaces the target: the same run as target 61, and with steps of
// 10000 s a horizon of 70000 s runs six steps to 60000 s, past the clock's
// range, with the times not wrapped.
TEST(LabStatsTest, UntilIsAHorizonInElapsedSeconds) {
  RunOptions until;
  until.until = 61;
  EXPECT_EQ(Bits(RunText(kByHand, until).figures.services[0]),
            Bits(RunText(kByHand, {}).figures.services[0]));

  std::string longSteps = kByHand;
  longSteps.replace(longSteps.find("2:10\n"), 5, "2:10000\n");
  longSteps.replace(longSteps.find("1:100:100:20:"), 13, "1:100:100:20000:");
  // Now each step of 10000 s draws round(0.5 + U) = 1 arrival again; Jana
  // takes 25 s, so every request starts at the dispatch after it arrives.
  until.until = 70000;
  RunResult result = RunText(longSteps, until);
  EXPECT_EQ(result.figures.run[1], 60000);
  EXPECT_EQ(result.figures.run[2], 6);
  const stats::ServiceRow& s = result.figures.services[0];
  EXPECT_EQ(s[0], 6);   // arrivals at 10000 ... 60000
  EXPECT_EQ(s[1], 5);   // started at 10000 ... 50000
  EXPECT_EQ(s[2], 5);
  EXPECT_EQ(s[5], 0);   // no wait
  EXPECT_EQ(s[11], 0);  // the last one arrived at the end
  EXPECT_EQ(result.figures.resources[0][2], 125);  // 5 x 25 s
  ASSERT_EQ(result.timeline.actions.size(), 5u);
  EXPECT_EQ(result.timeline.actions[4].start, 50000u);
  EXPECT_EQ(result.timeline.actions[4].end, 50025u);
}

}  // namespace
// With a world cache a worker reads a scenario once and resets its world
// for the next run: every run must be the one a fresh world gives, whatever
// ran before with the same cache.
TEST(LabStatsTest, RunsAfterOtherRunsOnTheSameThreadAreTheSame) {
  WorldCache worlds;
  testing::FakePlatform platform;
  platform.files["a.inp"] = kByHand;
  std::string busy = kByHand;
  busy.replace(busy.find("0:61\n"), 5, "0:9000\n");
  platform.files["b.inp"] = busy;
  auto a = LoadedScenario::Load("a.inp", platform);
  auto b = LoadedScenario::Load("b.inp", platform);
  auto figures = [&worlds](const LoadedScenario& scenario, std::uint16_t seed) {
    RunOptions options = SeededOptions(seed);
    options.worlds = &worlds;
    return scenario.RunDetailed(options, nullptr, true);
  };
  RunResult first = figures(*b, 3);
  for (std::uint16_t seed : {3, 5, 3}) {
    RunResult again = figures(*b, seed);
    RunResult other = figures(*a, seed);
    if (seed == 3) {
      EXPECT_EQ(Bits(again.figures.services), Bits(first.figures.services));
      EXPECT_EQ(again.figures.resources, first.figures.resources);
      EXPECT_EQ(again.timeline.actions.size(), first.timeline.actions.size());
    }
    EXPECT_EQ(Bits(other.figures.services),
              Bits(RunText(kByHand, SeededOptions(seed)).figures.services));
  }
}

// A stop signal that comes while a scenario is read ends the reading with
// the interruption error: a scenario of a hundred thousand lines is not read
// to its end first.
TEST(LabStatsTest, AStopSignalEndsTheReadingOfAScenario) {
  testing::FakePlatform platform;
  std::string text = "SLUZBY\r\n";
  for (int k = 0; k < 100000; ++k) text += "0:0:0:0:0:Nic:ks\r\n";
  platform.files["many.inp"] = text;
  platform.RaiseAt(testing::FakePlatform::Op::kRead, 1, kTerminateSignal);
  try {
    LoadedScenario::Load("many.inp", platform);
    ADD_FAILURE() << "the scenario was read to its end";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 128 + kTerminateSignal);
  }
}

}  // namespace zuv::lab

namespace zuv::lab {

// Shifts by hand: Jana (40 s a request, plenty waiting from the first
// stride at 10) is present 0-100 and 200-260. She starts at 10, 50 and
// 90 (done at 130: 30 s of overtime), then at 200 and 240 (done at 280:
// 20 s). Present 100 + 60 + 50 = 210 s, busy 200 s; at 3600 an hour her
// wages are one money unit a second present, exactly.
TEST(LabStatsTest, ShiftsGiveTimePresentOvertimeAndWagesByTheHoursPresent) {
  const std::string text =
      "SLUZBY\n1:100:100:1:100:A:ks\nZDROJE2\n10:1:40:Jana\n11:1:40:Eva\n"
      "SMENY\n10:0:100\n10:200:260\n11:500:600\nNAKLADY\n10:3600\n11:3600\n"
      "RIADENIE\n6:1\n2:10\n0:300\n3:1\n";
  stats::RunFigures f = RunText(text, RunOptions{}).figures;
  const stats::ResourceRow& jana = f.resources[0];
  EXPECT_EQ(jana[stats::ResourceIndex("started")], 5);
  EXPECT_EQ(jana[stats::ResourceIndex("busy")], 200);
  EXPECT_EQ(jana[stats::ResourceIndex("present")], 210);
  EXPECT_EQ(jana[stats::ResourceIndex("overtime")], 50);
  EXPECT_EQ(jana[stats::ResourceIndex("utilisation")], 200.0 / 210);
  EXPECT_EQ(jana[stats::ResourceIndex("cost")], 210);
  // Eva's shift lies past the end: never present, no wages.
  const stats::ResourceRow& eva = f.resources[1];
  EXPECT_EQ(eva[stats::ResourceIndex("present")], 0);
  EXPECT_EQ(eva[stats::ResourceIndex("cost")], 0);
  EXPECT_TRUE(std::isnan(eva[stats::ResourceIndex("utilisation")]));
  EXPECT_EQ(f.run[stats::RunIndex("costs")], 210);
  EXPECT_EQ(f.run[stats::RunIndex("closing_overtime")], 0);
}

// The closing rule: arrivals come only up to 20 s; the doors close at the
// target of 100 s and the run serves everyone inside.
TEST(LabStatsTest, TheClosingOvertimeIsTheRunPastItsTarget) {
  const std::string text =
      "SLUZBY\n1:100:100:1:100:A:ks\nPRICHODY\n1:20:1000000:0\n"
      "ZDROJE2\n10:1:40:Jana\nRIADENIE\n6:1\n2:10\n0:100\n8:1\n3:1\n";
  stats::RunFigures f = RunText(text, RunOptions{}).figures;
  const double end = f.run[stats::RunIndex("elapsed")];
  EXPECT_EQ(f.services[0][stats::ServiceIndex("waiting_at_end")], 0);
  EXPECT_EQ(end, 10 + 40 * f.services[0][stats::ServiceIndex("arrivals")]);
  EXPECT_EQ(f.run[stats::RunIndex("closing_overtime")], end - 100);
}

}  // namespace zuv::lab
