// zuvlab's figures of visits and skills: a run worked out by hand, and the
// records of a customer's visits along its trip.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/experiment/scenario_run.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

using stats::ResourceIndex;
using stats::ServiceIndex;

class Visits final : public stats::RecordSink {
 public:
  void Visit(const stats::VisitRecord& record) override { visits.push_back(record); }
  void State(const stats::StateRecord&) override {}
  std::vector<stats::VisitRecord> visits;
};

// A cut every 10 s from 10 to 60 (the step rule draws round(0.5 + U) = 1
// a stride of 10 s with a mean gap of 20 s); every cut goes on to a
// blow-dry. Jana cuts in 5 s and, by her skill, blow-dries in 4 s; she
// comes before Eva in the file, so she blow-dries each customer herself:
// cut 10-15, blow-dry 15-19, and so on; the cut at 60 is in progress at
// the target 61.
TEST(RouteFiguresTest, AWashAndCutWorkedOutByHand) {
  testing::FakePlatform platform;
  platform.files["trasy.inp"] =
      "SLUZBY\n1:100:100:20:1500:Strih:ks\n2:100:100:0:500:Fuk:ks\n"
      "ZDROJE2\n10:1:5:Jana\n11:2:3:Eva\nRIADENIE\n0:61\n2:10\n3:7\n6:1\n"
      "TRASY\n1:2:100\nZRUCNOSTI\n10:2:4\n";
  Visits visits;
  RunOptions options;
  options.records = &visits;
  RunResult result =
      LoadedScenario::Load("trasy.inp", platform)->RunDetailed(options, nullptr, false);
  const stats::ServiceRow& cut = result.figures.services.at(0);
  const stats::ServiceRow& dry = result.figures.services.at(1);
  EXPECT_EQ(cut[ServiceIndex("arrivals")], 6);
  EXPECT_EQ(cut[ServiceIndex("routed")], 0);
  EXPECT_EQ(dry[ServiceIndex("arrivals")], 5);
  EXPECT_EQ(dry[ServiceIndex("routed")], 5);
  // Each of the five who left was in the business 9 s, counted where it
  // came first; nobody came first to the blow-dry.
  EXPECT_EQ(cut[ServiceIndex("system_time_mean")], 9);
  EXPECT_TRUE(std::isnan(dry[ServiceIndex("system_time_mean")]));
  // Jana: 6 cuts (5 done, 1 s of the last) and 5 blow-dries of 4 s.
  const stats::ResourceRow& jana = result.figures.resources.at(0);
  EXPECT_EQ(jana[ResourceIndex("started")], 11);
  EXPECT_EQ(jana[ResourceIndex("busy")], 25 + 1 + 20);
  EXPECT_EQ(jana[ResourceIndex("skill_started")], 5);
  EXPECT_EQ(jana[ResourceIndex("skill_busy")], 20);
  EXPECT_EQ(result.figures.resources.at(1)[ResourceIndex("started")], 0);
  EXPECT_EQ(result.figures.services.at(1)[ServiceIndex("completed")], 5);

  // The records: customer k's cut is visit 1, its blow-dry visit 2.
  ASSERT_EQ(visits.visits.size(), 11u);
  std::vector<std::vector<std::uint32_t>> byCustomer(7);
  for (const stats::VisitRecord& visit : visits.visits) {
    ASSERT_LT(visit.customer, 7u);
    byCustomer[visit.customer].push_back(visit.visit);
    EXPECT_EQ(visit.service, visit.visit - 1) << visit.customer;
  }
  for (std::uint64_t customer = 1; customer <= 5; ++customer) {
    EXPECT_EQ(byCustomer[customer], (std::vector<std::uint32_t>{1, 2})) << customer;
  }
  EXPECT_EQ(byCustomer[6], (std::vector<std::uint32_t>{1}));
}

TEST(RouteFiguresTest, RoutesAndSkillsRunByTheEventRuleOnly) {
  testing::FakePlatform platform;
  platform.files["a.inp"] =
      "SLUZBY\n1:100:100:100:1000:Strih:ks\n2:100:100:0:500:Fuk:ks\n"
      "ZDROJE2\n10:1:150:Jana\nRIADENIE\n4:1\n6:1\nZRUCNOSTI\n10:2:60\nTRASY\n1:2:50\n";
  std::unique_ptr<LoadedScenario> a = LoadedScenario::Load("a.inp", platform);
  a->ChooseRules({std::nullopt, std::nullopt, TimeRule::kEvents});
  try {
    a->ChooseRules({std::nullopt, std::nullopt, TimeRule::kSteps});
    ADD_FAILURE() << "--time step ran the routes";
  } catch (const ScenarioRejectedError& rejected) {
    EXPECT_EQ(rejected.line, 9);  // the first of the two keywords
    EXPECT_NE(rejected.reason.find("TRASY"), std::string::npos) << rejected.reason;
  }
}

}  // namespace
}  // namespace zuv::lab
