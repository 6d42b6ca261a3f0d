#include "stats/summary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <boost/math/distributions/students_t.hpp>

namespace zuv::stats {

double StudentTQuantile(double p, double dof) {
  // Boost's inverse stops some 1e-9 short at moderate degrees of freedom;
  // Newton steps on the smaller tail probability, whose value Boost gives
  // to a few ulps, bring it to the last bits. In double throughout:
  // promoting to long double fails where long double is only double
  // (valgrind's machine).
  using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
  if (p < 0.5) return -StudentTQuantile(1 - p, dof);
  if (p == 0.5) return 0;
  boost::math::students_t_distribution<double, Policy> t(dof);
  const double tail = 1 - p;
  double x = boost::math::quantile(t, p);
  for (int step = 0; step < 3; ++step) {
    double density = boost::math::pdf(t, x);
    if (!(density > 0)) break;
    double next = x + (boost::math::cdf(boost::math::complement(t, x)) - tail) / density;
    if (next == x) break;
    x = next;
  }
  return x;
}

namespace {

// How many standard errors of the skewness call for the correction (see
// the header).
constexpr double kSkewnessTest = 1.5;

}  // namespace

bool SkewnessCallsForCorrection(std::size_t n, double skewness) {
  if (n < 3 || !std::isfinite(skewness)) return false;
  const double m = static_cast<double>(n);
  const double standardError = std::sqrt(6 * m * (m - 1) / ((m - 2) * (m + 1) * (m + 3)));
  return std::fabs(skewness) > kSkewnessTest * standardError;
}

MeanInterval BoundsOfMean(std::size_t n, double mean, double sd, double skewness, double t) {
  const double m = static_cast<double>(n);
  const double root = std::sqrt(m);
  const double half = t * sd / root;
  MeanInterval out{mean - half, mean + half, IntervalMethod::kStudent};
  if (!SkewnessCallsForCorrection(n, skewness)) return out;
  const double g = skewness;
  auto inverse = [&](double y) { return 3 / g * (std::cbrt(1 + g * (y - g / (6 * m))) - 1); };
  out.low = std::min(out.low, mean - sd * inverse(t / root));
  out.high = std::max(out.high, mean - sd * inverse(-t / root));
  out.method = IntervalMethod::kSkewness;
  return out;
}

std::size_t ReplicationsForSkewness(double skewness) {
  if (!std::isfinite(skewness)) return 0;
  return static_cast<std::size_t>(std::floor(25 * skewness * skewness)) + 1;
}

namespace {

__extension__ typedef unsigned __int128 Wide;  // for the long division

constexpr int kMantissaBits = 52;  // stored bits of a double's significand
constexpr int kLeastExponent = -1074;  // of bit 0 of an ExactSum

// Adds `value` to limb `at` and carries on upwards; a carry out of the top
// limb is dropped (two's complement).
template <std::size_t N>
void AddAt(std::array<std::uint64_t, N>& limbs, std::size_t at, std::uint64_t value) {
  for (; at < N && value != 0; ++at) {
    std::uint64_t before = limbs[at];
    limbs[at] = before + value;
    value = limbs[at] < before ? 1 : 0;
  }
}

template <std::size_t N>
void SubtractAt(std::array<std::uint64_t, N>& limbs, std::size_t at, std::uint64_t value) {
  for (; at < N && value != 0; ++at) {
    std::uint64_t before = limbs[at];
    limbs[at] = before - value;
    value = limbs[at] > before ? 1 : 0;
  }
}

// Whether any of bits 0 .. end - 1 is set.
template <std::size_t N>
bool AnyBelow(const std::array<std::uint64_t, N>& limbs, int end) {
  std::size_t whole = static_cast<std::size_t>(end / 64);
  for (std::size_t i = 0; i < whole; ++i) {
    if (limbs[i] != 0) return true;
  }
  int rest = end % 64;
  return rest != 0 && (limbs[whole] & ((std::uint64_t{1} << rest) - 1)) != 0;
}

// The 64 bits from bit `low` up (those above the top limb are 0).
template <std::size_t N>
std::uint64_t BitsFrom(const std::array<std::uint64_t, N>& limbs, int low) {
  std::size_t at = static_cast<std::size_t>(low / 64);
  int shift = low % 64;
  std::uint64_t bits = limbs[at] >> shift;
  if (shift != 0 && at + 1 < N) bits |= limbs[at + 1] << (64 - shift);
  return bits;
}

// What lies below bit 0 of a magnitude: nothing, less than half of bit 0's
// worth, exactly half or more than half.
enum class Fraction { kNone, kBelowHalf, kHalf, kAboveHalf };

// The magnitude `limbs` (bit 0 worth 2^-1074) plus `fraction`, rounded to
// the nearest double, ties to even.
template <std::size_t N>
double RoundToDouble(const std::array<std::uint64_t, N>& limbs, Fraction fraction) {
  int top = -1;
  for (std::size_t i = N; i-- > 0;) {
    if (limbs[i] != 0) {
      top = static_cast<int>(i) * 64 + 63 - std::countl_zero(limbs[i]);
      break;
    }
  }
  std::uint64_t significand;
  int low;  // the place of the significand's last bit
  bool roundUp;
  if (top <= kMantissaBits) {
    // Subnormal or the least normals: bit 0 is the last bit a double holds
    // here, and the fraction alone decides.
    low = 0;
    significand = limbs[0];
    roundUp = fraction == Fraction::kAboveHalf ||
              (fraction == Fraction::kHalf && (significand & 1) != 0);
  } else {
    low = top - kMantissaBits;
    significand = BitsFrom(limbs, low) & ((std::uint64_t{1} << (kMantissaBits + 1)) - 1);
    bool half = (BitsFrom(limbs, low - 1) & 1) != 0;
    bool sticky = fraction != Fraction::kNone || AnyBelow(limbs, low - 1);
    roundUp = half && (sticky || (significand & 1) != 0);
  }
  if (roundUp) ++significand;  // at most 2^53, still exact
  return std::ldexp(static_cast<double>(significand), low + kLeastExponent);
}

}  // namespace

ExactSum::ExactSum(const ExactSum& other)
    : limbs_(other.limbs_ ? std::make_unique<Limbs>(*other.limbs_) : nullptr),
      plusInfinity_(other.plusInfinity_),
      minusInfinity_(other.minusInfinity_) {}

ExactSum& ExactSum::operator=(const ExactSum& other) {
  if (this == &other) return *this;
  if (other.limbs_) {
    Made() = *other.limbs_;
  } else if (limbs_) {
    limbs_->fill(0);
  }
  plusInfinity_ = other.plusInfinity_;
  minusInfinity_ = other.minusInfinity_;
  return *this;
}

ExactSum::Limbs& ExactSum::Made() {
  if (!limbs_) limbs_ = std::make_unique<Limbs>();
  return *limbs_;
}

void ExactSum::Clear() {
  if (limbs_) limbs_->fill(0);
  plusInfinity_ = minusInfinity_ = false;
}

bool operator==(const ExactSum& a, const ExactSum& b) {
  static const ExactSum::Limbs kZero{};
  const ExactSum::Limbs& left = a.limbs_ ? *a.limbs_ : kZero;
  const ExactSum::Limbs& right = b.limbs_ ? *b.limbs_ : kZero;
  return left == right && a.plusInfinity_ == b.plusInfinity_ &&
         a.minusInfinity_ == b.minusInfinity_;
}

void ExactSum::Add(double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  unsigned exponent = static_cast<unsigned>(bits >> kMantissaBits) & 0x7ff;
  std::uint64_t significand = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  if (exponent - 1 < 0x7fe) {  // normal, the usual case
    significand |= std::uint64_t{1} << kMantissaBits;
  } else if (exponent == 0x7ff) {  // infinite
    (negative ? minusInfinity_ : plusInfinity_) = true;
    return;
  } else if (significand == 0) {
    return;  // a zero of either sign
  } else {
    exponent = 1;  // subnormal: the least normal's scale
  }
  // value = significand * 2^(exponent - 1075), so its last bit is bit
  // exponent - 1 of the sum; its 53 bits fall into the two limbs from `at`
  // (at most the second from the top), added as one 128-bit number.
  Limbs& limbs = Made();
  std::size_t at = static_cast<std::size_t>((exponent - 1) / 64);
  Wide part = static_cast<Wide>(significand) << ((exponent - 1) % 64);
  Wide before = (static_cast<Wide>(limbs[at + 1]) << 64) | limbs[at];
  Wide after = negative ? before - part : before + part;
  limbs[at] = static_cast<std::uint64_t>(after);
  limbs[at + 1] = static_cast<std::uint64_t>(after >> 64);
  if (negative ? after > before : after < before) {
    (negative ? SubtractAt<kLimbs> : AddAt<kLimbs>)(limbs, at + 2, 1);
  }
}

void ExactSum::Merge(const ExactSum& other) {
  if (other.limbs_) {
    Limbs& limbs = Made();
    const Limbs& add = *other.limbs_;
    std::uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
      std::uint64_t sum = limbs[i] + add[i];
      std::uint64_t out = sum < limbs[i] ? 1 : 0;
      limbs[i] = sum + carry;
      out |= limbs[i] < sum ? 1 : 0;
      carry = out;
    }
  }
  plusInfinity_ = plusInfinity_ || other.plusInfinity_;
  minusInfinity_ = minusInfinity_ || other.minusInfinity_;
}

double ExactSum::Quotient(std::size_t n) const {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (plusInfinity_ && minusInfinity_) return std::numeric_limits<double>::quiet_NaN();
  if (plusInfinity_) return kInfinity;
  if (minusInfinity_) return -kInfinity;
  if (!limbs_) return 0;
  Limbs magnitude = *limbs_;
  bool negative = (magnitude[kLimbs - 1] >> 63) != 0;
  if (negative) {
    for (std::uint64_t& limb : magnitude) limb = ~limb;
    AddAt(magnitude, 0, 1);
  }
  // Long division by n, limb by limb from the top; the remainder tells
  // where the rest lies within bit 0.
  const std::uint64_t divisor = n;
  std::uint64_t remainder = 0;
  for (int i = kLimbs; i-- > 0;) {
    Wide part = (static_cast<Wide>(remainder) << 64) | magnitude[i];
    magnitude[i] = static_cast<std::uint64_t>(part / divisor);
    remainder = static_cast<std::uint64_t>(part % divisor);
  }
  Fraction fraction = remainder == 0                ? Fraction::kNone
                      : remainder < divisor - remainder ? Fraction::kBelowHalf
                      : remainder == divisor - remainder ? Fraction::kHalf
                                                         : Fraction::kAboveHalf;
  double quotient = RoundToDouble(magnitude, fraction);
  return negative ? -quotient : quotient;
}

void Tally::Add(double value) {
  if (std::isnan(value)) return;  // no value in this replication
  sum_.Add(value);
  ++n_;
  if (n_ == 1) {
    mean_ = value;
    min_ = max_ = value;
    return;
  }
  double delta = value - mean_;
  const double before = static_cast<double>(n_ - 1);
  const double share = delta / static_cast<double>(n_);
  m3_ += delta * share * before * share * (before - 1) - 3 * share * m2_;
  mean_ += share;
  m2_ += delta * (value - mean_);
  if (value < min_) min_ = value;
  if (value > max_) max_ = value;
}

void Tally::Merge(const Tally& later) {
  if (later.n_ == 0) return;
  if (n_ == 0) {
    *this = later;
    return;
  }
  const double a = static_cast<double>(n_);
  const double b = static_cast<double>(later.n_);
  const double n = a + b;
  const double delta = later.mean_ - mean_;
  m3_ += later.m3_ + delta * delta * delta * (a * b * (a - b) / (n * n)) +
         3 * delta * (a * later.m2_ - b * m2_) / n;
  mean_ += delta * (b / n);
  m2_ += later.m2_ + delta * delta * (a * b / n);
  n_ += later.n_;
  sum_.Merge(later.sum_);
  if (later.min_ < min_) min_ = later.min_;
  if (later.max_ > max_) max_ = later.max_;
}

void Tally::Clear() {
  n_ = 0;
  sum_.Clear();
  mean_ = m2_ = m3_ = min_ = max_ = 0;
}

Summary Tally::Summarize() const {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Summary s;
  s.n = n_;
  if (n_ == 0) {
    s.mean = s.sd = s.halfWidth = s.min = s.max = kNaN;
    return s;
  }
  s.mean = sum_.Quotient(n_);
  s.min = min_;
  s.max = max_;
  if (n_ < 2) {
    s.sd = s.halfWidth = kNaN;
    return s;
  }
  double dof = static_cast<double>(n_ - 1);
  s.sd = std::sqrt(m2_ / dof);
  const double t = StudentTQuantile(0.5 + kConfidence / 2, dof);
  s.halfWidth = t * s.sd / std::sqrt(static_cast<double>(n_));
  const double skewness = Skewness();
  MeanInterval interval = BoundsOfMean(n_, s.mean, s.sd, skewness, t);
  if (interval.method == IntervalMethod::kSkewness) {
    const double below = s.mean - interval.low, above = interval.high - s.mean;
    s.tail = above >= below ? 1 : -1;
    s.halfWidth = std::max(below, above);
    const std::size_t wanted = ReplicationsForSkewness(skewness);
    if (n_ < wanted) s.wanted = static_cast<std::uint32_t>(std::min<std::size_t>(wanted, UINT32_MAX));
  }
  return s;
}

double AdjustedSkewness(std::size_t n, double m2, double m3) {
  if (n < 3 || !(m2 > 0)) return std::numeric_limits<double>::quiet_NaN();
  // g1 = sqrt(n) m3 / m2^(3/2), adjusted for n.
  const double m = static_cast<double>(n);
  return std::sqrt(m) * m3 / std::pow(m2, 1.5) * std::sqrt(m * (m - 1)) / (m - 2);
}

double Tally::Skewness() const { return AdjustedSkewness(n_, m2_, m3_); }

namespace {

// The distance of the short side's end to the mean: Student's half-width.
double StudentSide(const Summary& s) {
  if (s.tail == 0) return s.halfWidth;
  const double dof = static_cast<double>(s.n - 1);
  return StudentTQuantile(0.5 + kConfidence / 2, dof) * s.sd / std::sqrt(static_cast<double>(s.n));
}

}  // namespace

double Low(const Summary& s) {
  return s.mean - (s.tail >= 0 ? StudentSide(s) : s.halfWidth);
}

double High(const Summary& s) {
  return s.mean + (s.tail <= 0 ? StudentSide(s) : s.halfWidth);
}

bool ExcludesZero(const Summary& summary) {
  if (!(summary.halfWidth >= 0)) return false;  // NaN: no interval
  return Low(summary) > 0 || High(summary) < 0;
}

}  // namespace zuv::stats
