// Summaries over replications: Student's t quantiles against printed
// tables, small samples worked out by hand, and the identities that hold
// exactly (constant samples, paired differences of identical runs).
#include "stats/summary.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "stats/figures_tally.h"

namespace zuv::stats {
namespace {

TEST(StudentT, ExactToTheLastBits) {
  struct Case {
    double p, dof, quantile;
  };
  // Computed independently with 50 significant digits (the regularized
  // incomplete beta function of the upper tail, solved for x), for p as the
  // double it is; the interval's p = 0.975 over the degrees of freedom that
  // replications give, and a few other levels.
  for (Case c : {Case{0.975, 1, 12.706204736174693314}, Case{0.975, 2, 4.3026527297494617894},
                 Case{0.975, 3, 3.1824463052837084359}, Case{0.975, 4, 2.7764451051977934898},
                 Case{0.975, 5, 2.5705818356363147828}, Case{0.975, 9, 2.2621571627982049992},
                 Case{0.975, 19, 2.0930240544083093201}, Case{0.975, 29, 2.0452296421327038745},
                 Case{0.975, 39, 2.0226909200367607237}, Case{0.975, 45, 2.0141033888808462877},
                 Case{0.975, 52, 2.0066468050616879392}, Case{0.975, 99, 1.9842169515864171029},
                 Case{0.975, 199, 1.9719565442517534484}, Case{0.975, 999, 1.9623414611334495975},
                 Case{0.975, 9999, 1.9602012636213573003}, Case{0.975, 65535, 1.96000018373589519},
                 Case{0.995, 10, 3.1692726726169507118}, Case{0.995, 40, 2.7044592674331621022},
                 Case{0.9, 7, 1.4149239276505086353}, Case{0.999, 3, 10.214531852407383456},
                 Case{0.75, 47, 0.67974557328545473378}}) {
    EXPECT_NEAR(StudentTQuantile(c.p, c.dof), c.quantile, 1e-12 * c.quantile)
        << c.p << " " << c.dof;
  }
  // Symmetric about 0.
  EXPECT_EQ(StudentTQuantile(0.025, 5), -StudentTQuantile(0.975, 5));
  EXPECT_EQ(StudentTQuantile(0.5, 7), 0);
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
  EXPECT_NEAR(s.halfWidth, 12.7062047, 5e-7);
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
  EXPECT_NEAR(s.halfWidth, 3.1824463 * std::sqrt(5.0 / 3) / 2, 1e-6);
  EXPECT_EQ(s.min, 1);
  EXPECT_EQ(s.max, 4);
}

// 0, 0, 0, 3: mean 0.75, s = 1.5; deviations -0.75 (three times) and
// 2.25, so m2 = 6.75 and m3 = 10.125, g1 = sqrt(4) m3 / m2^1.5 = 2 /
// sqrt(3), and G1 = g1 sqrt(4 * 3) / 2 = 2: above 1.5 standard errors
// (sqrt(72 / 70) = 1.014), so the interval is corrected. Its lower end is
// Student's, 0.75 - 3.182446 * 1.5 / 2; its upper one Hall's, with y =
// -t / 2: 0.75 - 1.5 * (3 / 2) (cbrt(1 + 2 (y - 2 / 24)) - 1) = 5.991005.
// Cochran's rule asks for more than 25 * 2^2 replications. The mirrored
// sample 3 - x has the mirrored interval, and a symmetric one Student's.
TEST(Tally, SkewedSampleByHand) {
  Tally skewed, first, later;
  for (double v : {0.0, 0.0, 0.0, 3.0}) skewed.Add(v);
  for (double v : {0.0, 0.0}) first.Add(v);
  for (double v : {0.0, 3.0}) later.Add(v);
  first.Merge(later);
  EXPECT_NEAR(skewed.Skewness(), 2, 1e-14);
  EXPECT_NEAR(first.Skewness(), 2, 1e-14);
  // Parts of unequal sizes, where the merge weighs the cube of the means'
  // distance by a - b: 3 + 1 rests on that term alone.
  for (std::size_t split : {1u, 3u}) {
    Tally head, tail;
    for (std::size_t i = 0; i < 4; ++i) (i < split ? head : tail).Add(i < 3 ? 0.0 : 3.0);
    head.Merge(tail);
    EXPECT_NEAR(head.Skewness(), 2, 1e-14) << split;
  }
  const Summary s = skewed.Summarize();
  EXPECT_EQ(MethodOf(s), IntervalMethod::kSkewness);
  EXPECT_NEAR(Low(s), 0.75 - 3.182446305284263 * 1.5 / 2, 1e-12);
  EXPECT_NEAR(High(s), 5.991005092542602, 1e-12);
  EXPECT_DOUBLE_EQ(s.halfWidth, High(s) - s.mean);
  // 25 G1^2 = 100 to the last bits of G1: 100 or 101.
  EXPECT_GE(s.wanted, 100u);
  EXPECT_LE(s.wanted, 101u);

  Tally mirrored;
  for (double v : {3.0, 3.0, 3.0, 0.0}) mirrored.Add(v);
  const Summary m = mirrored.Summarize();
  EXPECT_NEAR(mirrored.Skewness(), -2, 1e-14);
  EXPECT_NEAR(Low(m), 3 - High(s), 1e-12);
  EXPECT_NEAR(High(m), 3 - Low(s), 1e-12);

  Tally symmetric;
  for (double v : {1.0, 2.0, 3.0, 10.0, 11.0, 12.0}) symmetric.Add(v);
  const Summary y = symmetric.Summarize();
  EXPECT_NEAR(symmetric.Skewness(), 0, 1e-14);
  EXPECT_EQ(MethodOf(y), IntervalMethod::kStudent);
  EXPECT_EQ(Low(y), y.mean - y.halfWidth);
  EXPECT_EQ(High(y), y.mean + y.halfWidth);
  EXPECT_EQ(y.wanted, 0u);
  // Two values have no skewness, and so Student's interval.
  Tally two;
  for (double v : {0.0, 3.0}) two.Add(v);
  EXPECT_TRUE(std::isnan(two.Skewness()));
  EXPECT_EQ(MethodOf(two.Summarize()), IntervalMethod::kStudent);
}

TEST(Tally, ConstantSampleHasNoSpread) {
  Tally t;
  for (int i = 0; i < 50; ++i) t.Add(0.1);
  Summary s = t.Summarize();
  EXPECT_EQ(s.mean, 0.1);
  EXPECT_EQ(s.sd, 0);
  EXPECT_EQ(s.halfWidth, 0);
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
  EXPECT_TRUE(std::isnan(s.halfWidth));
  EXPECT_FALSE(ExcludesZero(s));
}

TEST(Tally, ReplicationsWithoutAValueAreLeftOut) {
  // The same as 1 and 3 alone: a missing value is no 0.
  Tally t;
  for (double v : {std::nan(""), 1.0, std::nan(""), 3.0}) t.Add(v);
  Summary s = t.Summarize();
  EXPECT_EQ(s.n, 2u);
  EXPECT_EQ(s.mean, 2);
  EXPECT_EQ(s.min, 1);
  EXPECT_DOUBLE_EQ(s.sd, std::sqrt(2.0));
}

TEST(Tally, MergeTakesTheLaterValuesAsIfAddedAfter) {
  Tally first, later, all;
  for (double v : {1.0, 3.0}) first.Add(v);
  for (double v : {5.0, 7.0, 9.0}) later.Add(v);
  first.Merge(later);
  Summary s = first.Summarize();
  EXPECT_EQ(s.n, 5u);
  EXPECT_EQ(s.mean, 5);
  // Squared deviations 16 + 4 + 0 + 4 + 16 = 40, over 4.
  EXPECT_EQ(s.sd, std::sqrt(10.0));
  EXPECT_EQ(s.min, 1);
  EXPECT_EQ(s.max, 9);
  // Into an empty tally a merge is a copy, bit for bit; an empty one adds
  // nothing.
  for (double v : {0.1, 0.7, 0.3}) later.Add(v);
  all.Merge(later);
  all.Merge(Tally());
  Summary a = all.Summarize(), b = later.Summarize();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// Sums that plain doubles get wrong, from values of very different
// magnitudes (and the extremes of the range): every order of the values and
// every split into two merged parts hold the same exact sum.
TEST(ExactSum, TheSameSumInEveryOrderAndSplit) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    std::vector<double> values;
    double sum;
  };
  for (const Case& c : std::vector<Case>{
           {{1e15, 1, -1e15}, 1},
           {{1e16, 1, 1, -1e16}, 2},
           {{0.1, 0.2, -0.3}, 0x1p-55},  // the three doubles' exact sum
           {{1e300, 1, -1e300, -1}, 0},
           {{DBL_MAX, DBL_MAX, -DBL_MAX}, DBL_MAX},
           {{tiny, 1, -1, 1e-310}, 1e-310 + tiny},  // subnormals
           {{-3, 2.5, -0.5}, -1},
       }) {
    std::vector<double> values = c.values;
    std::sort(values.begin(), values.end());
    ExactSum first;
    for (double v : values) first.Add(v);
    EXPECT_EQ(first.Quotient(1), c.sum) << c.values[0];
    do {
      for (std::size_t split = 0; split <= values.size(); ++split) {
        ExactSum head, tail;
        for (std::size_t i = 0; i < values.size(); ++i) (i < split ? head : tail).Add(values[i]);
        tail.Merge(head);
        EXPECT_TRUE(tail == first) << c.values[0] << " split at " << split;
      }
    } while (std::next_permutation(values.begin(), values.end()));
  }
}

// The quotient is rounded once, to nearest with ties to even, down to the
// subnormals and up to overflow.
TEST(ExactSum, QuotientRoundedOnce) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    std::vector<double> values;
    std::size_t n;
    double quotient;
  };
  for (const Case& c : std::vector<Case>{
           {{1, 1 + 0x1p-52}, 2, 1},                      // a tie, to the even 1
           {{1 + 0x1p-52, 1 + 0x1p-51}, 2, 1 + 0x1p-51},  // a tie, upwards to even
           {{1, 1 + 0x1p-52, 0x1p-100}, 2, 1 + 0x1p-52},  // just above the tie
           {{tiny}, 2, 0},
           // 2^53 + 1.5 of the least subnormal: the bits of the quotient end
           // on a tie and the remainder of the division decides, upwards.
           {{0x1p-1020, 3 * tiny}, 2, 0x1p-1021 + 0x1p-1073},
           {{3 * tiny}, 2, 2 * tiny},
           {{-3 * tiny}, 2, -2 * tiny},
           {{1}, 3, 1.0 / 3},
           {{-2}, 3, -2.0 / 3},
           {{DBL_MAX, DBL_MAX}, 2, DBL_MAX},
           {{DBL_MAX, DBL_MAX}, 1, std::numeric_limits<double>::infinity()},
           {{1e15, 7, -1e15}, 200, 0.035},
       }) {
    ExactSum sum;
    for (double v : c.values) sum.Add(v);
    EXPECT_EQ(sum.Quotient(c.n), c.quotient) << c.values[0] << " / " << c.n;
  }
  ExactSum infinite, both;
  for (double v : {1.0, std::numeric_limits<double>::infinity()}) infinite.Add(v);
  both = infinite;
  both.Add(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(infinite.Quotient(2), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(both.Quotient(3)));
}

// Welford's mean, value after value, as a tally once kept it.
double RunningMean(const std::vector<double>& values) {
  double mean = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    mean += (values[i] - mean) / static_cast<double>(i + 1);
  }
  return mean;
}

// The mean of whole counts is n-th of their sum, correctly rounded, one by
// one and in merged chunks, for sets where the running mean misses it: 200
// counts summing to 1195, whose mean 5.975 must be the double nearest to it.
TEST(Tally, MeanOfCountsIsTheirSumOverN) {
  std::uint32_t state = 1;
  auto draw = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 28);  // 0 .. 15
  };
  int found = 0;
  for (int trial = 0; trial < 200 && found < 5; ++trial) {
    std::vector<double> counts(200);
    double total = 0;
    for (double& count : counts) total += count = draw();
    // Moved to the sum 1195 by whole steps, each count staying in 0 .. 15.
    for (std::size_t i = 0; total != 1195; i = (i + 1) % counts.size()) {
      double step = total < 1195 ? 1 : -1;
      if (counts[i] + step < 0 || counts[i] + step > 15) continue;
      counts[i] += step;
      total += step;
    }
    if (RunningMean(counts) == 5.975) continue;  // no miss to show
    ++found;
    Tally oneByOne, chunked;
    for (std::size_t begin = 0; begin < counts.size(); begin += 64) {
      Tally chunk;
      for (std::size_t i = begin; i < std::min(counts.size(), begin + 64); ++i) {
        oneByOne.Add(counts[i]);
        chunk.Add(counts[i]);
      }
      chunked.Merge(chunk);
    }
    EXPECT_EQ(oneByOne.Summarize().mean, 5.975) << trial;
    EXPECT_EQ(chunked.Summarize().mean, 5.975) << trial;
    std::reverse(counts.begin(), counts.end());
    Tally reversed;
    for (double count : counts) reversed.Add(count);
    EXPECT_EQ(reversed.Summarize().mean, 5.975) << trial;
  }
  EXPECT_EQ(found, 5);
}

// A constant sample's mean is its value, even where its sum rounded to a
// double and then divided by n is not: the quotient is rounded once.
TEST(Tally, MeanOfAConstantSampleIsItsValue) {
  int found = 0;
  for (int i = 1; i < 1000 && found < 5; ++i) {
    const double value = 0.1 * i + 1e-3;
    const std::size_t n = 3 + static_cast<std::size_t>(i % 61);
    ExactSum sum;
    for (std::size_t k = 0; k < n; ++k) sum.Add(value);
    if (sum.Quotient(1) / static_cast<double>(n) == value) continue;
    ++found;
    Tally t;
    for (std::size_t k = 0; k < n; ++k) t.Add(value);
    Summary s = t.Summarize();
    EXPECT_EQ(s.mean, value) << value << " x " << n;
    EXPECT_EQ(s.mean, s.min);
  }
  EXPECT_EQ(found, 5);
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

ScenarioLabels Labels(std::vector<int> resourceCodes) {
  ScenarioLabels labels;
  labels.services.push_back({1, "Strih", "ks"});
  for (int code : resourceCodes) labels.resources.push_back({code, "R", 1});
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
  EXPECT_EQ(s.run[3].halfWidth, 0);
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
  EXPECT_EQ(s.baseRun[3].mean, 200);
  EXPECT_EQ(s.variantRun[3].mean, 203);
  ASSERT_EQ(s.resourcePairs.size(), 1u);
  EXPECT_EQ(s.resourcePairs[0].base, 0u);
  EXPECT_EQ(s.resourcePairs[0].variant, 1u);
  EXPECT_EQ(s.resources[0][2].mean, 3);
  EXPECT_EQ(s.resources[0][2].halfWidth, 0);
  EXPECT_TRUE(ExcludesZero(s.resources[0][2]));
}

TEST(FiguresTally, RefusesRowsOfAnotherShape) {
  FiguresTally tally(1, 2);
  EXPECT_THROW(tally.Add(Figures(1, 2, 3)), std::invalid_argument);
}

// Whether two summaries hold the same bits, NaNs included.
bool SameBits(const FiguresSummary& a, const FiguresSummary& b) {
  auto same = [](const std::vector<Summary>& x, const std::vector<Summary>& y) {
    return x.size() == y.size() &&
           (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
  };
  if (a.replications != b.replications || a.notices != b.notices || !same(a.run, b.run)) {
    return false;
  }
  for (std::size_t s = 0; s < a.services.size(); ++s) {
    if (!same(a.services[s], b.services[s])) return false;
  }
  for (std::size_t r = 0; r < a.resources.size(); ++r) {
    if (!same(a.resources[r], b.resources[r])) return false;
  }
  return true;
}

// Three whole chunks and a short one, with waits that some runs lack: the
// chunks summed apart give the bits of adding one by one, and those are not
// the bits of one plain pass, so the chunking is what fixes them.
TEST(FiguresTally, ChunksSummedApartGiveTheBitsOfOneByOne) {
  const std::size_t n = 3 * kChunk + 5;
  auto figures = [](std::size_t i) {
    RunFigures f = Figures(1000 + 0.1 * static_cast<double>(i % 17), std::sin(i * 0.37) * 1e3,
                           1.0 / static_cast<double>(i + 3));
    if (i % 5 == 0) f.services[0][5] = std::nan("");
    if (i % 9 == 0) f.notice = "beh";
    return f;
  };
  FiguresTally oneByOne(1, 1), apart(1, 1);
  Tally plain;
  for (std::size_t i = 0; i < n; ++i) {
    oneByOne.Add(figures(i));
    plain.Add(figures(i).run[3]);
  }
  for (std::size_t begin = 0; begin < n; begin += kChunk) {
    FiguresTally chunk(1, 1);
    for (std::size_t i = begin; i < std::min(n, begin + kChunk); ++i) chunk.Add(figures(i));
    apart.AddChunk(chunk);
  }
  FiguresSummary a = oneByOne.Summarize(), b = apart.Summarize();
  EXPECT_TRUE(SameBits(a, b));
  EXPECT_EQ(b.replications, n);
  EXPECT_EQ(b.notices, 22u);  // 0, 9, ... 198
  EXPECT_EQ(b.services[0][5].n, n - 40);
  Summary p = plain.Summarize();
  EXPECT_TRUE(p.mean != b.run[3].mean || p.sd != b.run[3].sd);
  // Nothing may follow a short chunk, and a chunk starts at a chunk's start.
  FiguresTally shortChunk(1, 1);
  shortChunk.Add(figures(0));
  EXPECT_THROW(apart.Add(figures(0)), std::logic_error);
  EXPECT_THROW(oneByOne.AddChunk(shortChunk), std::logic_error);
}

TEST(DifferenceTally, PairsOnlyReplicationsWhereBothHaveAValue) {
  ScenarioLabels labels = Labels({10});
  DifferenceTally d(labels, labels);
  const double none = std::nan("");
  // Waits (base, variant): only the first and the last pair are whole.
  for (auto [b, v] : std::initializer_list<std::pair<double, double>>{
           {10, 13}, {none, 5}, {7, none}, {20, 21}}) {
    d.Add(Figures(100, b, 0), Figures(100, v, 0));
  }
  DifferenceSummary s = d.Summarize();
  // The base and the variant over the same two: the difference of their
  // means, 17 - 15, is the mean of the differences.
  EXPECT_EQ(s.services[0][5].n, 2u);
  EXPECT_EQ(s.services[0][5].mean, 2);
  EXPECT_EQ(s.baseServices[0][5].n, 2u);
  EXPECT_EQ(s.baseServices[0][5].mean, 15);
  EXPECT_EQ(s.variantServices[0][5].n, 2u);
  EXPECT_EQ(s.variantServices[0][5].mean, 17);
}

// Figures that are zero for a while, or always, or -0: the paired tally's
// base and variant sides hold the bits of a FiguresTally given each side,
// whether the first other value comes within the first chunk or after it.
TEST(DifferenceTally, ZerosBeforeTheFirstValueKeepTheBitsOfEveryValue) {
  const std::size_t n = 2 * kChunk + 7;
  auto figures = [](std::size_t i, double scale) {
    RunFigures f = Figures(100 + static_cast<double>(i % 7), 0, 0);
    const double x = static_cast<double>(i);
    ServiceRow& row = f.services[0];
    row[0] = i < kChunk + 6 ? 0 : scale * x * 0.3;  // zeros for more than a chunk
    row[1] = i < 10 ? 0 : scale * std::sin(x);       // zeros within the first chunk
    row[2] = -0.0;
    row[4] = i == 3 ? scale : 0;                      // one value among zeros
    if (i % 11 == 0) row[6] = std::nan("");
    return f;
  };
  ScenarioLabels labels = Labels({10});
  DifferenceTally d(labels, labels);
  FiguresTally base(1, 1), variant(1, 1);
  for (std::size_t i = 0; i < n; ++i) {
    d.Add(figures(i, 1), figures(i, 2));
    base.Add(figures(i, 1));
    variant.Add(figures(i, 2));
  }
  const DifferenceSummary s = d.Summarize();
  FiguresSummary b = base.Summarize(), v = variant.Summarize();
  FiguresSummary fromBase = b, fromVariant = v;
  fromBase.run = s.baseRun;
  fromBase.services = s.baseServices;
  fromBase.resources = s.baseResources;
  fromVariant.run = s.variantRun;
  fromVariant.services = s.variantServices;
  fromVariant.resources = s.variantResources;
  EXPECT_TRUE(SameBits(b, fromBase));
  EXPECT_TRUE(SameBits(v, fromVariant));
  EXPECT_EQ(s.services[0][0].mean, b.services[0][0].mean);  // 2x - x = x exactly
  EXPECT_TRUE(std::signbit(s.baseServices[0][2].min));
  EXPECT_EQ(s.services[0][6].n, n - 13);
}

}  // namespace
}  // namespace zuv::stats
