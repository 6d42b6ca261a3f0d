// Summaries of one figure over replications: the count, mean, standard
// deviation (with n - 1), the half-width of the 95 % confidence interval of
// the mean from Student's t with n - 1 degrees of freedom, and the extremes.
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

// `sd` and `halfWidth` are NaN below two values; everything is NaN at none.
struct Summary {
  std::size_t n = 0;
  double mean = 0;
  double sd = 0;
  double halfWidth = 0;
  double min = 0;
  double max = 0;
};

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
// callers add and merge in replication order.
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

 private:
  std::size_t n_ = 0;
  ExactSum sum_;
  double mean_ = 0;  // running mean, for the squared deviations alone
  double m2_ = 0;    // sum of squared deviations from the running mean
  double min_ = 0;
  double max_ = 0;
};

// Whether the confidence interval `mean` +- `halfWidth` leaves out 0.
bool ExcludesZero(const Summary& summary);

}  // namespace zuv::stats

#endif  // ZUV_STATS_SUMMARY_H_
