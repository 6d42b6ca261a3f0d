// Summaries of one figure over replications: the count, mean, standard
// deviation (with n - 1), the 95 % confidence interval of the mean, and the
// extremes.
//
// The interval is Student's t with n - 1 degrees of freedom, unless the
// sample is skewed. The t interval of a skewed figure (a run's mean wait)
// covers too seldom, on the side of the long tail: 90.3 % at n = 20 on the
// Poisson salon's mean wait, whose skewness over runs is 2.7. Where the
// sample skewness G1 exceeds 1.5 times its standard error (D'Agostino's
// sqrt(6n(n-1) / ((n-2)(n+1)(n+3))), 0.51 at n = 20), each end of the interval
// is the farther of the t interval's and that of Hall's skewness-removing
// transformation (P. Hall, Journal of the Royal Statistical Society B 54,
// 1992, 221-228), with W = (mean - mu) / s and G1 in place of the skewness:
//   g(W) = W + G1 W^2 / 3 + G1^2 W^3 / 27 + G1 / (6n),
//   mu in [mean - s g^-1(t / sqrt(n)), mean - s g^-1(-t / sqrt(n))],
//   g^-1(y) = (3 / G1) (cbrt(1 + G1 (y - G1 / (6n))) - 1),
// t being Student's quantile. The transformation moves the interval
// towards the long tail; keeping t's end on the short side, where a
// sample of few values that missed the tail would pull it in, gives the
// corrected interval at least t's coverage: 94.0 % on that salon at n = 20
// (94.5 % on an M/M/1 at load 0.8; 40000 samples each). The test's 1.5
// standard errors keep t's bytes for symmetric figures, corrected in 2.5 %
// of samples of 20 uniform values (15 % at one standard error), and cost
// the skewed ones little (94.3 % on the salon at one, 93.5 % at two).
//
// No interval from n values holds 95 % when the tail is heavy enough; by
// Cochran's rule (Sampling Techniques, 3rd ed., 1977, 2.15) the mean of a
// population of skewness G1 is near enough normal from n > 25 G1^2. Where
// the interval is corrected and n falls short of that, `wanted` says how
// many replications would do.
#ifndef ZUV_STATS_SUMMARY_H_
#define ZUV_STATS_SUMMARY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zuv::stats {

// The two-sided level of every interval the program reports.
inline constexpr double kConfidence = 0.95;

// The p-quantile of Student's t distribution with `dof` degrees of freedom
// (exact to about 1e-14 relative). Requires 0 < p < 1 and dof > 0.
double StudentTQuantile(double p, double dof);

// How an interval of the mean was found.
enum class IntervalMethod {
  kStudent,   // Student's t, symmetric about the mean
  kSkewness,  // corrected for the sample's skewness (above), asymmetric
};

// The ends of an interval of the mean.
struct MeanInterval {
  double low = 0;
  double high = 0;
  IntervalMethod method = IntervalMethod::kStudent;
};

// Whether a sample of n values of skewness G1 (adjusted for n) calls for
// the correction: |G1| above 1.5 standard errors. Never below three values.
bool SkewnessCallsForCorrection(std::size_t n, double skewness);

// The lower and the upper bound of the mean from n values of mean `mean`,
// standard deviation `sd` (with n - 1) and skewness G1 (NaN: none), each
// at the one-sided level of Student's quantile `t` (t(0.975, n - 1) for
// the two-sided 95 % interval): Student's, or corrected where the
// skewness calls for it. Requires n >= 2.
MeanInterval BoundsOfMean(std::size_t n, double mean, double sd, double skewness, double t);

// G1, the sample skewness adjusted for n, of n values whose squared and
// cubed deviations from their mean sum to m2 and m3; NaN below three
// values or without spread.
double AdjustedSkewness(std::size_t n, double m2, double m3);

// The replications Cochran's rule asks for a figure of skewness G1:
// the least n above 25 G1^2.
std::size_t ReplicationsForSkewness(double skewness);

// `sd` and `halfWidth` are NaN below two values; everything is NaN at none.
// `halfWidth` is the larger of the distances of the interval's ends to the
// mean (Student's half-width where the interval is Student's), so that
// mean +- halfWidth holds the interval; the other end is Student's (see
// above), which Low and High give. `tail` is 0 for Student's interval,
// +1 where the corrected one reaches farther above the mean, -1 below.
// `wanted` is 0 unless the interval is corrected and n is short of
// Cochran's rule, and then the replications the rule asks for. (A summary
// is kept for every figure of every service, so it stays small.)
struct Summary {
  std::size_t n = 0;
  double mean = 0;
  double sd = 0;
  double halfWidth = 0;
  double min = 0;
  double max = 0;
  std::int32_t tail = 0;
  std::uint32_t wanted = 0;
};

// The ends of a summary's interval (NaN where it has none) and its method.
double Low(const Summary& summary);
double High(const Summary& summary);
inline IntervalMethod MethodOf(const Summary& summary) {
  return summary.tail == 0 ? IntervalMethod::kStudent : IntervalMethod::kSkewness;
}

// The sum of doubles kept exactly, so that it is the same whatever the
// order of the additions and merges. A fixed-point number of 64-bit limbs
// in two's complement, bit 0 worth 2^-1074 (the least subnormal), spans
// every finite double: 2098 bits of range and 78 to spare above them, room
// for the carries of far more than 2^64 values of the largest magnitude.
// A narrower window would rest on bounds of the figures that nothing
// enforces (a price, a time or a difference of two runs may be any double),
// and 34 limbs stay small: an addition touches the two limbs its 53 bits
// fall into and carries on only through limbs of all ones (or zeros).
// Infinite values are counted apart; their sum is infinite or NaN.
// The limbs are made at the first finite value other than zero: a sum of
// zeros alone, as most figures of an idle service are, takes a pointer.
class ExactSum {
 public:
  ExactSum() = default;
  ExactSum(const ExactSum& other);
  ExactSum& operator=(const ExactSum& other);
  ExactSum(ExactSum&&) noexcept = default;
  ExactSum& operator=(ExactSum&&) noexcept = default;
  ~ExactSum() = default;

  // Requires a value that is not NaN. May throw std::bad_alloc (at the
  // first value that needs the limbs).
  void Add(double value);
  void Merge(const ExactSum& other);
  // Back to a sum of nothing, keeping the limbs for reuse.
  void Clear();
  // The sum divided by `n` (at least 1), correctly rounded (to nearest,
  // ties to even): the exact sum divided by n in whole limbs, then rounded
  // once. Rounding the sum to a double before dividing would round twice,
  // and then the mean of a constant sample need not be its value, nor lie
  // between the extremes. n = 1 gives the correctly rounded sum.
  double Quotient(std::size_t n) const;
  friend bool operator==(const ExactSum& a, const ExactSum& b);

 private:
  static constexpr int kLimbs = 34;
  using Limbs = std::array<std::uint64_t, kLimbs>;
  // The limbs, made when first needed; none stands for all zeros.
  Limbs& Made();
  std::unique_ptr<Limbs> limbs_;
  bool plusInfinity_ = false;
  bool minusInfinity_ = false;
};

// Accumulates values one by one; a NaN is a replication without a value and
// is left out, so that n counts those that had one. The mean is the sum of
// the values, kept exactly, divided by n and rounded once, whatever their
// order. The squared deviations follow Welford's update (from a running
// mean) and Chan's merge, which depend on the order of the values: adding
// the same values in the same order gives the same bits, which is why
// callers add and merge in replication order. The third central moment,
// for the skewness, follows the same updates (Pebay, Sandia report
// SAND2008-6212).
class Tally {
 public:
  void Add(double value);
  // Takes in the values of `later` as if they followed this tally's (the
  // pairwise update of Chan, Golub and LeVeque, 1979). A tally merged into
  // an empty one is copied exactly.
  void Merge(const Tally& later);
  // Back to a tally of nothing (as made), keeping its storage.
  void Clear();
  std::size_t count() const { return n_; }
  Summary Summarize() const;
  // G1, the sample skewness adjusted for n; NaN below three values or
  // without spread.
  double Skewness() const;

 private:
  std::size_t n_ = 0;
  ExactSum sum_;
  double mean_ = 0;  // running mean, for the squared deviations alone
  double m2_ = 0;    // sum of squared deviations from the running mean
  double m3_ = 0;    // sum of cubed deviations from the running mean
  double min_ = 0;
  double max_ = 0;
};

// Whether the confidence interval leaves out 0.
bool ExcludesZero(const Summary& summary);

}  // namespace zuv::stats

#endif  // ZUV_STATS_SUMMARY_H_
