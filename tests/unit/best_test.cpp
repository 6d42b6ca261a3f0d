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

// A's differences to B are 0, 0, 0, 3, skewed by G1 = 2: the bound of A -
// B on the side of its long tail is Hall's at t(0.95, 3) = 2.353363, with
// y = -t / 2: 0.75 - 1.5 * (3 / 2) (cbrt(1 + 2 (y - 2 / 24)) - 1), past
// Student's 0.75 + 2.353363 * 1.5 / 2; the other stays Student's. Both
// scenarios are marked, and Cochran's rule asks for more than 100
// replications.
TEST(CompareWithBest, SkewedDifferencesTakeTheCorrectedBounds) {
  const std::vector<std::vector<double>> values = {{0, 0, 0, 3}, {0, 0, 0, 0}};
  const double t = 2.353363434801823;
  const double y = -t / 2;
  const double hall = 0.75 - 1.5 * 1.5 * (std::cbrt(1 + 2 * (y - 2.0 / 24)) - 1);
  BestComparison c = CompareWithBest(values, true);
  EXPECT_NEAR(c.high[0], hall, 1e-9);
  EXPECT_GT(c.high[0], 0.75 + t * 1.5 / 2);
  EXPECT_NEAR(c.low[1], -hall, 1e-9);
  EXPECT_EQ(c.method, (std::vector<IntervalMethod>{IntervalMethod::kSkewness,
                                                   IntervalMethod::kSkewness}));
  EXPECT_GE(c.wanted, 100u);  // 25 G1^2 = 100, to the last bits of G1
  EXPECT_LE(c.wanted, 101u);
  // Where the differences are not skewed, Student's, as above.
  BestComparison plain = CompareWithBest({{1, 3, 2}, {0, 0, 0}}, true);
  EXPECT_EQ(plain.method, (std::vector<IntervalMethod>{IntervalMethod::kStudent,
                                                       IntervalMethod::kStudent}));
  EXPECT_EQ(plain.wanted, 0u);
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
