// What a warm-up counts, worked out by hand on a run that draws nothing that
// matters: the starts and revenue of the customers who arrived after the
// warm-up, a resource's cost for the time from the warm-up on, the
// material of the counted starts rounded per unit to the ten-thousandth,
// and the run's costs as the sum of both.
//
// With a mean gap of twice the step each step draws round(0.5 + U) = 1
// arrival for any U in [0, 1), of 1 unit. Jana takes 5 s, less than a
// step, so each request starts at the dispatch after its arrival; target
// 61 ends the run at 60. Steps of 10 s: arrivals at 10, 20, ..., 60,
// starts at 10, 20, 30, 40, 50 (the one of 60 is never dispatched). Steps
// of 20 s: arrivals at 20, 40, 60, starts at 20 and 40. An arrival on the
// warm-up's end came in the step before it and is not counted, nor is its
// start at the dispatch on that end; the resource's time from the warm-up
// on is counted whoever works.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/experiment/scenario_run.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

// Jana costs 36.00 an hour, 0.01 a second; a haircut's material is 0.57 a
// unit, which is 0.56999999999999995 as a double.
std::string Scenario(int step) {
  return "SLUZBY\n1:100:100:" + std::to_string(2 * step) +
         ":1500:Strih:ks\n"
         "ZDROJE2\n10:1:5:Jana\n"
         "RIADENIE\n0:61\n2:" + std::to_string(step) + "\n3:7\n"
         "NAKLADY\n10:36\nS 1:0.57\n";
}

stats::RunFigures RunWith(const std::string& text, std::int64_t warmup,
                          std::optional<std::uint16_t> seed = {}) {
  testing::FakePlatform platform;
  platform.files["ruka.inp"] = text;
  RunOptions options;
  options.warmup = warmup;
  options.seed = seed;
  return LoadedScenario::Load("ruka.inp", platform)->Run(options);
}

TEST(WarmupAccountingTest, StartsRevenueAndCostsFromTheWarmupOn) {
  struct Case {
    std::int64_t warmup;
    int step;
    double started;   // the service's and Jana's
    double revenue;   // the service's, Jana's and the run's
    double cost;      // Jana's: 0.01 a second from the warm-up to 60
    double material;  // 0.57 a start
  };
  for (const Case& c : std::vector<Case>{
           {0, 10, 5, 75, 0.60, 2.85},
           {20, 10, 3, 45, 0.40, 1.71},  // the arrival at 20 and its start not
           {25, 10, 3, 45, 0.35, 1.71},  // inside a step
           {40, 10, 1, 15, 0.20, 0.57},  // the last counted start, at 50
           {50, 10, 0, 0, 0.10, 0},      // the last start's customer came at 50
           {60, 10, 0, 0, 0, 0},         // the run's end
           {0, 20, 2, 30, 0.60, 1.14},
           {20, 20, 1, 15, 0.40, 0.57},  // the first start, at the warm-up, not
           {40, 20, 0, 0, 0.20, 0},
       }) {
    SCOPED_TRACE("warm-up " + std::to_string(c.warmup) + ", step " + std::to_string(c.step));
    const stats::RunFigures f = RunWith(Scenario(c.step), c.warmup);
    const stats::ServiceRow& service = f.services.at(0);
    const stats::ResourceRow& jana = f.resources.at(0);
    EXPECT_EQ(service[stats::ServiceIndex("started")], c.started);
    EXPECT_EQ(jana[stats::ResourceIndex("started")], c.started);
    EXPECT_EQ(service[stats::ServiceIndex("revenue")], c.revenue);
    EXPECT_EQ(jana[stats::ResourceIndex("revenue")], c.revenue);
    EXPECT_EQ(f.run[stats::RunIndex("revenue")], c.revenue);
    EXPECT_DOUBLE_EQ(jana[stats::ResourceIndex("cost")], c.cost);
    EXPECT_DOUBLE_EQ(service[stats::ServiceIndex("material_cost")], c.material);
    EXPECT_DOUBLE_EQ(f.run[stats::RunIndex("costs")], c.cost + c.material);
    EXPECT_DOUBLE_EQ(f.run[stats::RunIndex("profit")], c.revenue - c.cost - c.material);
  }
}

// Material per unit to the ten-thousandth, rounded, not cut: 0.56999...
// is 0.57, and 0.12345 is 0.1235 (half away from 0). A unit's cost below
// half a ten-thousandth is none.
TEST(WarmupAccountingTest, MaterialPerUnitIsRoundedToTheTenThousandth) {
  for (const auto& [perUnit, perStart] :
       std::vector<std::pair<std::string, double>>{
           {"0.57", 0.57}, {"0.12345", 0.1235}, {"2.00004", 2}, {"0.00004", 0}}) {
    std::string text = Scenario(10);
    text.replace(text.find("S 1:0.57"), 8, "S 1:" + perUnit);
    const stats::RunFigures f = RunWith(text, 0);
    EXPECT_DOUBLE_EQ(f.services.at(0)[stats::ServiceIndex("material_cost")], 5 * perStart)
        << perUnit;
  }
}

// By the event rule an arrival's instant lies inside a second, and the
// figures count each customer who came after the warm-up once: arrivals
// are those started and those still waiting, whatever second the warm-up
// ends on. A customer every 2 s on average makes an arrival in the second
// after a warm-up likely in each run.
TEST(WarmupAccountingTest, EventRuleCountsEachCustomerAfterTheWarmupOnce) {
  const std::string text =
      "SLUZBY\n1:1:1:2:10:Tlac:ks\n"
      "ZDROJE2\n10:1:1:Tlaciaren\n"
      "RIADENIE\n0:3600\n2:10\n3:1\n4:1\n5:1\n6:1\n";
  for (std::uint16_t seed = 1; seed <= 20; ++seed) {
    for (std::int64_t warmup : {500, 1000, 1001}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", warm-up " + std::to_string(warmup));
      const stats::ServiceRow s = RunWith(text, warmup, seed).services.at(0);
      EXPECT_EQ(s[stats::ServiceIndex("arrivals")],
                s[stats::ServiceIndex("started")] + s[stats::ServiceIndex("waiting_at_end")]);
    }
  }
}

}  // namespace
}  // namespace zuv::lab
