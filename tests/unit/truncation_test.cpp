// The MSER-5 truncation rule on series whose answer is plain by hand.
#include "stats/truncation.h"

#include <gtest/gtest.h>

namespace zuv::stats {
namespace {

TEST(Mser5, CutsWhereTheSeriesTurnsLevel) {
  // Ten batches of 5: the first two at 10 and 7, the rest at 1. Dropping
  // both leaves no spread at all, and no earlier cut does.
  std::vector<double> series(50, 1.0);
  for (std::size_t k = 0; k < 5; ++k) series[k] = 10;
  for (std::size_t k = 5; k < 10; ++k) series[k] = 7;
  Truncation cut = Mser5(series);
  EXPECT_EQ(cut.observations, 10u);
  EXPECT_EQ(cut.meanAfter, 1);
  // A level series is not cut; the last, incomplete batch is left out.
  series.assign(53, 2.0);
  series.back() = 100;
  EXPECT_EQ(Mser5(series).observations, 0u);
  EXPECT_EQ(Mser5(series).meanAfter, 2);
  // The spread is divided by the count kept squared: batch means 0, 1, 1, 0
  // give 1/16 at d = 0, (2/3)/9 at d = 1 and (1/2)/4 at d = 2, so nothing is
  // cut (over the count alone, d = 1 would win).
  series.clear();
  for (double level : {0.0, 1.0, 1.0, 0.0}) series.insert(series.end(), 5, level);
  EXPECT_EQ(Mser5(series).observations, 0u);
  EXPECT_EQ(Mser5(series).meanAfter, 0.5);
  // Never more than half the batches, however the series ends.
  series.assign(40, 0.0);
  for (std::size_t k = 35; k < 40; ++k) series[k] = 1;
  EXPECT_LE(Mser5(series).observations, 20u);
  EXPECT_EQ(Mser5({}).observations, 0u);
}

TEST(MeanCurve, AveragesPointByPoint) {
  std::vector<double> mean = MeanCurve(2, [](std::size_t i) {
    return i == 0 ? std::vector<double>{1, 2, 3} : std::vector<double>{3, 4};
  });
  EXPECT_EQ(mean, (std::vector<double>{2, 3, 1.5}));
}

}  // namespace
}  // namespace zuv::stats
