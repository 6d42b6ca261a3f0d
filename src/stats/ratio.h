// Customer-weighted means over replications: the mean wait per customer is
// the ratio of two sums over the replications, sum(waits) / sum(customers),
// not the mean of each run's mean. Its interval is the delta method's
// (the classical ratio estimator; Law and Kelton, Simulation Modeling and
// Analysis, 3rd ed., 9.6, and Cochran, Sampling Techniques, 6.4): with
// d_i = y_i - R x_i, the variance of R is s_d^2 / (n xbar^2), and the
// 95 % half-width t(n - 1) times its root. A paired difference of two
// ratios on the same replications takes d_i of both, each over its own
// xbar. Where the d_i are skewed (a wait's are), the interval is corrected
// for their skewness as a Summary's is (stats/summary.h), d_i's skewness
// taken from the third co-moments of the values.
#ifndef ZUV_STATS_RATIO_H_
#define ZUV_STATS_RATIO_H_

#include <array>
#include <cstddef>

#include "stats/summary.h"

namespace zuv::stats {

// n is the replications; `customers` the sum of the denominators. The mean
// is NaN without customers, the half-width below two replications or
// without customers. `low`, `high`, `method` and `wanted` are as in a
// Summary: the ends, how they were found, and the replications Cochran's
// rule asks for (0: enough); `halfWidth` the larger distance of an end to
// the mean.
struct RatioSummary {
  std::size_t n = 0;
  double customers = 0;
  double mean = 0;
  double halfWidth = 0;
  double low = 0;
  double high = 0;
  IntervalMethod method = IntervalMethod::kStudent;
  std::size_t wanted = 0;
};

// The means and co-moments of K values per replication, by Welford's
// update and Chan's merge (the same order, the same bits, as Tally).
template <std::size_t K>
class Moments {
 public:
  void Add(const std::array<double, K>& values);
  void Merge(const Moments& later);
  std::size_t count() const { return n_; }
  double Mean(std::size_t i) const { return mean_[i]; }
  // The sample co-moment sum over (i, j) divided by n - 1.
  double Covariance(std::size_t i, std::size_t j) const;
  // G1, the skewness of sum_i w_i (value_i - mean_i) over the values,
  // adjusted for n; NaN below three values or without spread.
  double Skewness(const std::array<double, K>& w) const;

 private:
  std::size_t n_ = 0;
  std::array<double, K> mean_{};
  std::array<std::array<double, K>, K> comoment_{};
  // The third central co-moment sums (Pebay's updates), over i <= j <= k
  // in that order, as they are symmetric: a tally is kept per service.
  std::array<double, K*(K + 1) * (K + 2) / 6> third_{};
};

// One ratio: y over x, per replication.
class RatioTally {
 public:
  // `y` is the replication's sum (its waits), `x` its count (its customers).
  void Add(double y, double x) { moments_.Add({y, x}); }
  void Merge(const RatioTally& later) { moments_.Merge(later.moments_); }
  std::size_t count() const { return moments_.count(); }
  RatioSummary Summarize() const;

 private:
  Moments<2> moments_;
};

// A paired difference of two ratios on the same replications, variant -
// base: the base's y and x, then the variant's.
class RatioDifferenceTally {
 public:
  void Add(double yBase, double xBase, double yVariant, double xVariant) {
    moments_.Add({yBase, xBase, yVariant, xVariant});
  }
  void Merge(const RatioDifferenceTally& later) { moments_.Merge(later.moments_); }
  struct Result {
    RatioSummary base, variant, difference;  // difference.customers: the variant's
  };
  Result Summarize() const;

 private:
  Moments<4> moments_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_RATIO_H_
