// zuvlab's figures of customers who give up or are turned away: a run
// worked out by hand, and the identities that tie them to the other
// figures and to the event log.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "lab/experiment/experiment.h"
#include "lab/experiment/scenario_run.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

using stats::ServiceIndex;

RunResult RunText(const std::string& text, TextOutput* log = nullptr) {
  testing::FakePlatform platform;
  const std::string path = "trpezlivost.inp";
  platform.files[path] = text;
  RunOptions options;
  options.seed = 7;
  return LoadedScenario::Load(path, platform)->RunDetailed(options, log, false);
}

// One arrival every 60 s (the step rule draws round(0.5 + U) = 1 a stride
// of 60 s with a mean gap of 120 s), 150 s of work, a room of one place;
// target 400. At 60 R1 starts; R2 (120) waits; R3 (180) finds R2 and is
// turned away; R2 starts at 210; R4 (240) waits; R5 (300) is turned
// away; at 360 R4 starts and R6 waits, 40 s at the end.
TEST(PatienceFiguresTest, ARoomOfOnePlaceWorkedOutByHand) {
  RunResult result = RunText(
      "SLUZBY\n1:100:100:120:1000:Strih:ks\nZDROJE2\n10:1:150:Jana\n"
      "RIADENIE\n0:400\n2:60\n6:1\nTRPEZLIVOST\n1:0:1\n");
  const stats::ServiceRow& s = result.figures.services.at(0);
  EXPECT_EQ(s[ServiceIndex("arrivals")], 6);
  EXPECT_EQ(s[ServiceIndex("started")], 3);
  EXPECT_EQ(s[ServiceIndex("waiting_at_end")], 1);
  EXPECT_EQ(s[ServiceIndex("turned_away")], 2);
  EXPECT_EQ(s[ServiceIndex("turned_away_share")], 2.0 / 6);
  EXPECT_EQ(s[ServiceIndex("gave_up")], 0);
  EXPECT_EQ(s[ServiceIndex("gave_up_share")], 0);
  EXPECT_TRUE(std::isnan(s[ServiceIndex("gave_up_wait_mean")]));
  EXPECT_EQ(s[ServiceIndex("lost_revenue")], 20);
  EXPECT_EQ(s[ServiceIndex("revenue")], 30);
  // Waits 0 + 90 + 120, the age 40, and nothing for those turned away.
  EXPECT_EQ(s[ServiceIndex("wait_all_mean")], 250.0 / 6);
  EXPECT_EQ(s[ServiceIndex("not_started_share")], 3.0 / 6);
  EXPECT_EQ(s[ServiceIndex("within_share")], 3.0 / 6);
}

std::size_t LinesStarting(const std::string& log, const std::string& head) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = log.find(head, at)) != std::string::npos; ++at) {
    if (at == 0 || log[at - 1] == '\n') ++count;
  }
  return count;
}

TEST(PatienceFiguresTest, EveryArrivalCountsOnceAndTheLogAgrees) {
  // Too few hairdressers, impatient customers and a small room.
  testing::Captured log;
  RunResult result = RunText(
      "SLUZBY\n1:100:100:100:1000:Strih:ks\nZDROJE2\n10:1:150:Jana\n"
      "RIADENIE\n0:30000\n2:60\n4:1\n5:1\n6:1\nTRPEZLIVOST\n1:300:4\n",
      &log.out);
  const stats::ServiceRow& s = result.figures.services.at(0);
  const double arrivals = s[ServiceIndex("arrivals")];
  const double started = s[ServiceIndex("started")];
  const double gaveUp = s[ServiceIndex("gave_up")];
  const double turnedAway = s[ServiceIndex("turned_away")];
  const double waiting = s[ServiceIndex("waiting_at_end")];
  EXPECT_EQ(arrivals, started + gaveUp + turnedAway + waiting);
  EXPECT_EQ(gaveUp, static_cast<double>(LinesStarting(log.Text(), "ODI cas: ")));
  EXPECT_EQ(turnedAway, static_cast<double>(LinesStarting(log.Text(), "NEP cas: ")));
  EXPECT_GT(gaveUp, 20);
  EXPECT_GT(turnedAway, 5);
  EXPECT_EQ(s[ServiceIndex("gave_up_share")], gaveUp / arrivals);
  EXPECT_EQ(s[ServiceIndex("turned_away_share")], turnedAway / arrivals);
  EXPECT_NEAR(s[ServiceIndex("lost_revenue")], 10 * (gaveUp + turnedAway), 1e-9);
  // The time in queue over all arrivals is that of the started, of those
  // who gave up and of those still waiting.
  const double total = s[ServiceIndex("wait_mean")] * started +
                       s[ServiceIndex("gave_up_wait_mean")] * gaveUp +
                       (waiting > 0 ? s[ServiceIndex("age_mean")] * waiting : 0);
  EXPECT_NEAR(s[ServiceIndex("wait_all_mean")] * arrivals, total, 1e-6 * total);
  // Nobody who gave up was started within the level.
  EXPECT_LE(s[ServiceIndex("within_share")], started / arrivals);
}

TEST(PatienceFiguresTest, PatienceRunsByTheEventRuleOnly) {
  testing::FakePlatform platform;
  platform.files["a.inp"] =
      "SLUZBY\n1:100:100:100:1000:Strih:ks\nZDROJE2\n10:1:150:Jana\n"
      "RIADENIE\n4:1\n6:1\nTRPEZLIVOST\n1:300\n";
  platform.files["b.inp"] = "SLUZBY\nTRPEZLIVOST\n1:300\nRIADENIE\n6:0\n";
  std::unique_ptr<LoadedScenario> a = LoadedScenario::Load("a.inp", platform);
  a->ChooseRules({std::nullopt, std::nullopt, TimeRule::kEvents});
  try {
    a->ChooseRules({std::nullopt, std::nullopt, TimeRule::kSteps});
    ADD_FAILURE() << "--time step ran the patience section";
  } catch (const ScenarioRejectedError& rejected) {
    EXPECT_EQ(rejected.line, 8);
  }
  try {
    LoadedScenario::Load("b.inp", platform);
    ADD_FAILURE() << "read without 6:1";
  } catch (const ScenarioRejectedError& rejected) {
    EXPECT_EQ(rejected.line, 2);
    EXPECT_NE(rejected.reason.find("TRPEZLIVOST"), std::string::npos) << rejected.reason;
  }
}

}  // namespace
// Every line that the event rule alone reads refuses a run by steps, as
// zuv refuses the file without 6:1: a run by steps would pass over it.
TEST(PatienceFiguresTest, NoLineOfTheEventRuleRunsByStepsInTheLab) {
  const std::string model = "SLUZBY\n1:100:100:100:1000:Strih:ks\nZDROJE2\n10:1:150:Jana\n"
                            "RIADENIE\n6:1\n";
  const struct {
    std::string more;
    int line;
  } cases[] = {
      {"PRICHODY\n1:0:3600:50\n", 7},
      {"SMENY\n10:0:1800\n", 7},
      {"RIADENIE\n8:1\n", 8},
      {"", 0},
  };
  for (const auto& c : cases) {
    testing::FakePlatform platform;
    platform.files["a.inp"] = model + c.more;
    std::unique_ptr<LoadedScenario> a = LoadedScenario::Load("a.inp", platform);
    a->ChooseRules({std::nullopt, std::nullopt, TimeRule::kEvents});
    try {
      a->ChooseRules({std::nullopt, std::nullopt, TimeRule::kSteps});
      EXPECT_EQ(c.line, 0) << "--time step ran " << c.more;
    } catch (const ScenarioRejectedError& rejected) {
      EXPECT_EQ(rejected.line, c.line) << c.more;
    }
  }
}

}  // namespace zuv::lab
