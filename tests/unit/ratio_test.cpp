// The mean wait per customer over replications (a ratio of sums) and its
// delta-method interval, on cases worked out by hand.
#include "stats/ratio.h"

#include <cmath>

#include <gtest/gtest.h>

#include "stats/summary.h"

namespace zuv::stats {
namespace {

// Replications with waits 0, 20 and 10 s over 1, 1 and 2 customers: 30 s
// over 4 customers, 7.5 s each, where the mean of the runs' means is 5.
// d = y - 7.5 x is -7.5, 12.5, -5 (summing to 0); s_d^2 = 237.5 / 2 =
// 118.75, xbar = 4/3, so Var R = 118.75 / (3 * 16/9) = 22.265625 and the
// half-width t(2) * 4.71864...
TEST(RatioTally, IsTheRatioOfTheSumsWithTheDeltaMethodsInterval) {
  RatioTally ratio;
  ratio.Add(0, 1);
  ratio.Add(20, 1);
  ratio.Add(10, 2);
  RatioSummary s = ratio.Summarize();
  EXPECT_EQ(s.n, 3u);
  EXPECT_DOUBLE_EQ(s.customers, 4);
  EXPECT_DOUBLE_EQ(s.mean, 7.5);
  EXPECT_NEAR(s.halfWidth, StudentTQuantile(0.975, 2) * std::sqrt(22.265625), 1e-12);

  // The same values merged from two parts give the same summary.
  RatioTally first, second;
  first.Add(0, 1);
  second.Add(20, 1);
  second.Add(10, 2);
  first.Merge(second);
  EXPECT_NEAR(first.Summarize().halfWidth, s.halfWidth, 1e-12);
  EXPECT_DOUBLE_EQ(first.Summarize().mean, 7.5);

  // Runs in proportion have no spread; without customers there is no mean,
  // and one replication has no interval.
  RatioTally even;
  even.Add(10, 1);
  even.Add(30, 3);
  EXPECT_DOUBLE_EQ(even.Summarize().mean, 10);
  EXPECT_EQ(even.Summarize().halfWidth, 0);
  RatioTally nobody;
  nobody.Add(0, 0);
  nobody.Add(0, 0);
  EXPECT_TRUE(std::isnan(nobody.Summarize().mean));
  RatioTally one;
  one.Add(5, 1);
  EXPECT_TRUE(std::isnan(one.Summarize().halfWidth));
}

// A paired difference: each side's ratio and interval as alone, the
// difference of the ratios, and, for a variant that is the base plus a
// constant wait per customer, an interval of 0 however the base varies.
TEST(RatioDifferenceTally, PairsTheLinearisedTermsOfBothRatios) {
  RatioDifferenceTally d;
  RatioTally base;
  // The variant's customers wait 3 s more each.
  for (auto [y, x] : {std::pair{0.0, 1.0}, {20.0, 1.0}, {10.0, 2.0}}) {
    d.Add(y, x, y + 3 * x, x);
    base.Add(y, x);
  }
  RatioDifferenceTally::Result r = d.Summarize();
  EXPECT_DOUBLE_EQ(r.base.mean, 7.5);
  EXPECT_NEAR(r.base.halfWidth, base.Summarize().halfWidth, 1e-12);
  EXPECT_DOUBLE_EQ(r.variant.mean, 10.5);
  EXPECT_DOUBLE_EQ(r.difference.mean, 3);
  // Zero to the rounding of the quadratic form, far below either side's.
  EXPECT_LT(r.difference.halfWidth, 1e-7 * r.base.halfWidth);
}

// With one customer in every replication the ratio is the mean of the
// waits, and its interval, corrected for their skewness, is the Tally's:
// 0, 0, 0, 3 are skewed by G1 = 2. Merged halves give the same, and so do
// the base's and the variant's ratios of a paired tally, whose difference
// is the variant's waits less the base's.
TEST(RatioTally, OneCustomerEachIsTheTallysSkewedInterval) {
  const double waits[] = {0, 0, 0, 3};
  Tally tally;
  RatioTally ratio, first, later, oneFirst, oneLater, threeFirst, threeLater;
  RatioDifferenceTally asBase, asVariant, pairedFirst, pairedLater;
  for (std::size_t i = 0; i < 4; ++i) {
    tally.Add(waits[i]);
    ratio.Add(waits[i], 1);
    (i < 2 ? first : later).Add(waits[i], 1);
    // Unequal parts too, where the merge weighs the cube of the means'
    // distance by a - b.
    (i < 1 ? oneFirst : oneLater).Add(waits[i], 1);
    (i < 3 ? threeFirst : threeLater).Add(waits[i], 1);
    (i < 3 ? pairedFirst : pairedLater).Add(0, 1, waits[i], 1);
    asBase.Add(waits[i], 1, 0, 1);
    asVariant.Add(0, 1, waits[i], 1);
  }
  first.Merge(later);
  oneFirst.Merge(oneLater);
  threeFirst.Merge(threeLater);
  pairedFirst.Merge(pairedLater);
  const Summary expected = tally.Summarize();
  ASSERT_EQ(MethodOf(expected), IntervalMethod::kSkewness);
  const RatioDifferenceTally::Result b = asBase.Summarize(), v = asVariant.Summarize();
  const RatioDifferenceTally::Result merged = pairedFirst.Summarize();
  for (const RatioSummary& r : {ratio.Summarize(), first.Summarize(), oneFirst.Summarize(),
                                threeFirst.Summarize(), b.base, v.variant, v.difference,
                                merged.variant, merged.difference}) {
    EXPECT_NEAR(r.mean, 0.75, 1e-15);
    EXPECT_EQ(r.method, IntervalMethod::kSkewness);
    EXPECT_NEAR(r.low, Low(expected), 1e-12);
    EXPECT_NEAR(r.high, High(expected), 1e-12);
    EXPECT_NEAR(r.halfWidth, expected.halfWidth, 1e-12);
    EXPECT_EQ(r.wanted, expected.wanted);
  }
  // The base's waits taken away: the mirror image.
  EXPECT_NEAR(b.difference.low, -High(expected), 1e-12);
  EXPECT_NEAR(b.difference.high, -Low(expected), 1e-12);
  EXPECT_EQ(b.variant.method, IntervalMethod::kStudent);
}

}  // namespace
}  // namespace zuv::stats
