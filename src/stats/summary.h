// Summaries of one figure over replications: the count, mean, standard
// deviation (with n - 1), the half-width of the 95 % confidence interval of
// the mean from Student's t with n - 1 degrees of freedom, and the extremes.
#ifndef ZUV_STATS_SUMMARY_H_
#define ZUV_STATS_SUMMARY_H_

#include <cstddef>

namespace zuv::stats {

// The two-sided level of every interval the program reports.
inline constexpr double kConfidence = 0.95;

// The p-quantile of Student's t distribution with `dof` degrees of freedom
// (exact to about 1e-14 relative). Requires 0 < p < 1 and dof > 0.
double StudentTQuantile(double p, double dof);

// sd and half_width are NaN below two values; everything is NaN at none.
struct Summary {
  std::size_t n = 0;
  double mean = 0;
  double sd = 0;
  double half_width = 0;
  double min = 0;
  double max = 0;
};

// Accumulates values one by one (Welford's update); a NaN is a replication
// without a value and is left out, so that n counts those that had one. The result depends on
// the order of the values only: adding the same values in the same order
// gives the same bits, which is why callers add in replication order.
class Tally {
 public:
  void Add(double value);
  // Takes in the values of `later` as if they followed this tally's (the
  // pairwise update of Chan, Golub and LeVeque, 1979). A tally merged into
  // an empty one is copied exactly.
  void Merge(const Tally& later);
  std::size_t count() const { return n_; }
  Summary Summarize() const;

 private:
  std::size_t n_ = 0;
  double mean_ = 0;
  double m2_ = 0;  // sum of squared deviations from the running mean
  double min_ = 0;
  double max_ = 0;
};

// Whether the confidence interval mean +- half_width leaves out 0.
bool ExcludesZero(const Summary& summary);

}  // namespace zuv::stats

#endif  // ZUV_STATS_SUMMARY_H_
