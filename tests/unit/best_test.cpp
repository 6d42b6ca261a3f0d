// Multiple comparisons with the best, on cases small enough to work out by
// hand from a table of Student's t.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "stats/best.h"

namespace zuv::stats {
namespace {

// A's paired differences to B are 1, 3, 2: mean 2, sd 1. With two
// scenarios the one statement is one-sided at 95 %: t(0.95, 2) = 2.919986,
// so w = 2.919986 / sqrt(3) = 1.685852 and A - B lies in [0.314, 3.686].
// The constrained intervals end at 0: A is the best, B is not.
TEST(CompareWithBest, TwoScenariosByHandEitherWay) {
  const std::vector<std::vector<double>> values = {{1, 3, 2}, {0, 0, 0}};
  const double w = 2.919986 / std::sqrt(3.0);
  BestComparison higher = CompareWithBest(values, true);
  EXPECT_EQ(higher.n, 3u);
  EXPECT_EQ(higher.canBeBest, (std::vector<bool>{true, false}));
  EXPECT_DOUBLE_EQ(higher.mean[0], 2);
  EXPECT_EQ(higher.low[0], 0);
  EXPECT_NEAR(higher.high[0], 2 + w, 1e-6);
  EXPECT_NEAR(higher.low[1], -2 - w, 1e-6);
  EXPECT_EQ(higher.high[1], 0);
  // Where lower is better B is the best, and A's interval for A - B is
  // the same statement cut at 0 from the other side.
  BestComparison lower = CompareWithBest(values, false);
  EXPECT_EQ(lower.canBeBest, (std::vector<bool>{false, true}));
  EXPECT_EQ(lower.low[0], 0);
  EXPECT_NEAR(lower.high[0], 2 + w, 1e-6);
  EXPECT_NEAR(lower.low[1], -2 - w, 1e-6);
  EXPECT_EQ(lower.high[1], 0);
}

// Three scenarios: Bonferroni splits the 5 % over the two statements about
// the best, t(0.975, 2) = 4.302653. C is clearly worst; A and B are close,
// so both can be the best. A replication where one scenario has no value
// is left out.
TEST(CompareWithBest, ThreeScenariosLeaveOutAReplicationWithoutAValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<double>> values = {
      {10, 12, 11, 50}, {11, 12, 10, 0}, {0, 1, 2, nan}};
  BestComparison best = CompareWithBest(values, true);
  EXPECT_EQ(best.n, 3u);
  EXPECT_EQ(best.canBeBest, (std::vector<bool>{true, true, false}));
  // A - B: -1, 0, 1 (mean 0, sd 1); A - C: 10, 11, 9 (mean 10, sd 1);
  // C - B: -11, -11, -8 (mean -10, sd sqrt 3).
  const double w = 4.302653 / std::sqrt(3.0);
  EXPECT_NEAR(best.low[0], -w, 1e-6);
  EXPECT_NEAR(best.high[0], w, 1e-6);
  EXPECT_NEAR(best.low[2], -10 - std::sqrt(3.0) * w, 1e-6);
  EXPECT_EQ(best.high[2], 0);
}

// Equal scenarios on common random numbers differ by nothing: every one
// can be the best, each interval is [0, 0]. Below two replications
// nothing is excluded.
TEST(CompareWithBest, TiesAndTooFewReplicationsExcludeNobody) {
  BestComparison ties = CompareWithBest({{5, 7, 6}, {5, 7, 6}, {5, 7, 6}}, true);
  EXPECT_EQ(ties.canBeBest, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(ties.low, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(ties.high, (std::vector<double>{0, 0, 0}));
  BestComparison one = CompareWithBest({{5}, {9}}, true);
  EXPECT_EQ(one.canBeBest, (std::vector<bool>{true, true}));
  EXPECT_TRUE(std::isnan(one.low[0]));
}

}  // namespace
}  // namespace zuv::stats
