// Summaries over replications: Student's t quantiles against printed
// tables, small samples worked out by hand, and the identities that hold
// exactly (constant samples, paired differences of identical runs).
#include "stats/summary.h"

#include <cmath>

#include <gtest/gtest.h>

#include "stats/figures_tally.h"

namespace zuv::stats {
namespace {

TEST(StudentT, MatchesTableValues) {
  struct Case {
    double p, dof, quantile;
  };
  // Two-sided 95 % (p = 0.975) and 99 % (p = 0.995) critical values.
  for (Case c : {Case{0.975, 1, 12.7062047}, Case{0.975, 2, 4.3026527}, Case{0.975, 4, 2.7764451},
                 Case{0.975, 9, 2.2621572}, Case{0.975, 29, 2.0452296}, Case{0.975, 120, 1.9799304},
                 Case{0.995, 10, 3.1692727}, Case{0.5, 7, 0.0}}) {
    EXPECT_NEAR(StudentTQuantile(c.p, c.dof), c.quantile, 5e-7) << c.p << " " << c.dof;
  }
  // Symmetric about 0.
  EXPECT_DOUBLE_EQ(StudentTQuantile(0.025, 5), -StudentTQuantile(0.975, 5));
}

TEST(Tally, TwoValuesByHand) {
  Tally t;
  t.Add(1);
  t.Add(3);
  Summary s = t.Summarize();
  EXPECT_EQ(s.n, 2u);
  EXPECT_EQ(s.mean, 2);
  EXPECT_DOUBLE_EQ(s.sd, std::sqrt(2.0));
  // t(0.975, 1) * sqrt(2) / sqrt(2)
  EXPECT_NEAR(s.half_width, 12.7062047, 5e-7);
  EXPECT_EQ(s.min, 1);
  EXPECT_EQ(s.max, 3);
}

TEST(Tally, FourValuesByHand) {
  Tally t;
  for (double v : {4.0, 1.0, 3.0, 2.0}) t.Add(v);
  Summary s = t.Summarize();
  EXPECT_EQ(s.mean, 2.5);
  // Squared deviations 2.25 + 2.25 + 0.25 + 0.25 = 5, over 3.
  EXPECT_DOUBLE_EQ(s.sd, std::sqrt(5.0 / 3));
  EXPECT_NEAR(s.half_width, 3.1824463 * std::sqrt(5.0 / 3) / 2, 1e-6);
  EXPECT_EQ(s.min, 1);
  EXPECT_EQ(s.max, 4);
}

TEST(Tally, ConstantSampleHasNoSpread) {
  Tally t;
  for (int i = 0; i < 50; ++i) t.Add(0.1);
  Summary s = t.Summarize();
  EXPECT_EQ(s.mean, 0.1);
  EXPECT_EQ(s.sd, 0);
  EXPECT_EQ(s.half_width, 0);
  EXPECT_FALSE(ExcludesZero({50, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(ExcludesZero(s));
}

TEST(Tally, TooFewValuesHaveNoInterval) {
  Summary none = Tally().Summarize();
  EXPECT_EQ(none.n, 0u);
  EXPECT_TRUE(std::isnan(none.mean));
  Tally one;
  one.Add(7);
  Summary s = one.Summarize();
  EXPECT_EQ(s.mean, 7);
  EXPECT_EQ(s.min, 7);
  EXPECT_TRUE(std::isnan(s.sd));
  EXPECT_TRUE(std::isnan(s.half_width));
  EXPECT_FALSE(ExcludesZero(s));
}

RunFigures Figures(double revenue, double wait, double busy) {
  RunFigures f;
  f.run = {1, 28800, 16, revenue};
  ServiceRow service{};
  service[5] = wait;
  f.services = {service};
  ResourceRow resource{};
  resource[2] = busy;
  f.resources = {resource};
  return f;
}

ScenarioLabels Labels(std::vector<int> resource_codes) {
  ScenarioLabels labels;
  labels.services.push_back({1, "Strih", "ks"});
  for (int code : resource_codes) labels.resources.push_back({code, "R", 1});
  return labels;
}

TEST(DifferenceTally, IdenticalRunsDifferByExactlyZero) {
  ScenarioLabels labels = Labels({10});
  DifferenceTally d(labels, labels);
  for (int i = 0; i < 20; ++i) {
    RunFigures f = Figures(100 + i * 0.37, i * 11.3, i * 1.1);
    d.Add(f, f);
  }
  DifferenceSummary s = d.Summarize();
  EXPECT_EQ(s.run[3].mean, 0);
  EXPECT_EQ(s.run[3].half_width, 0);
  EXPECT_FALSE(ExcludesZero(s.run[3]));
  EXPECT_EQ(s.services[0][5].mean, 0);
  EXPECT_EQ(s.resources[0][2].sd, 0);
}

TEST(DifferenceTally, PairedByHandAndByCode) {
  // Base resources 10 and 11; the variant drops 11 and adds 12.
  DifferenceTally d(Labels({10, 11}), Labels({12, 10}));
  auto base = [](double revenue) {
    RunFigures f = Figures(revenue, 0, 0);
    ResourceRow r{};
    r[2] = 5;
    f.resources = {r, r};
    return f;
  };
  auto variant = [](double revenue) {
    RunFigures f = Figures(revenue, 0, 0);
    ResourceRow other{}, same{};
    other[2] = 99;
    same[2] = 8;
    f.resources = {other, same};
    return f;
  };
  // Differences 2 and 4 (the base varies by much more than that).
  d.Add(base(100), variant(102));
  d.Add(base(300), variant(304));
  DifferenceSummary s = d.Summarize();
  EXPECT_EQ(s.run[3].mean, 3);
  EXPECT_DOUBLE_EQ(s.run[3].sd, std::sqrt(2.0));
  EXPECT_EQ(s.base_run[3].mean, 200);
  EXPECT_EQ(s.variant_run[3].mean, 203);
  ASSERT_EQ(s.resource_pairs.size(), 1u);
  EXPECT_EQ(s.resource_pairs[0].base, 0u);
  EXPECT_EQ(s.resource_pairs[0].variant, 1u);
  EXPECT_EQ(s.resources[0][2].mean, 3);
  EXPECT_EQ(s.resources[0][2].half_width, 0);
  EXPECT_TRUE(ExcludesZero(s.resources[0][2]));
}

TEST(FiguresTally, RefusesRowsOfAnotherShape) {
  FiguresTally tally(1, 2);
  EXPECT_THROW(tally.Add(Figures(1, 2, 3)), std::invalid_argument);
}

}  // namespace
}  // namespace zuv::stats
