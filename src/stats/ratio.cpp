/*
 * Estimates a ratio of two sums over replications, and the paired difference of two such ratios,
 * each with a confidence interval. Moments gathers means and second and third central co-moments
 * in one pass, so no replication's values are kept. The Summarize methods weight those co-moments
 * with the gradient of the ratio to get a variance and a skewness, which SetInterval turns into
 * the ends of the interval. Add and Merge update the third co-moments before the second, because
 * each third-order step needs the second-order sums as they stood before it.
 */
#include "stats/ratio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zuv::stats {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The interval of `s.mean` from the variance of the linearised values
// (their sample variance over xbar^2) and their skewness. A variance that
// rounding took below 0 (of differences that are all 0, say) is 0, and one
// within rounding of 0 against the ratios' magnitude `scale` has no
// skewness but that of the rounding.
void SetInterval(RatioSummary& s, double variance, double skewness, double scale) {
  // `s.n` and `s.mean` must be set before the call. With one replication the ends stay NaN, while
  // the mean keeps its value and `method` and `wanted` their defaults.
  s.low = s.high = s.halfWidth = kNaN;
  if (s.n < 2 || std::isnan(variance)) return;
  variance = std::max(0.0, variance);
  if (!(std::sqrt(variance) > 1e-12 * scale)) skewness = kNaN;
  const double dof = static_cast<double>(s.n - 1);
  // Two-sided: 95 % confidence asks for the 0.975 quantile, which leaves 2.5 % in each tail.
  const double t = StudentTQuantile(0.5 + kConfidence / 2, dof);
  const double sd = std::sqrt(variance);
  s.halfWidth = t * sd / std::sqrt(static_cast<double>(s.n));
  const MeanInterval interval = BoundsOfMean(s.n, s.mean, sd, skewness, t);
  s.low = interval.low;
  s.high = interval.high;
  s.method = interval.method;
  if (s.method == IntervalMethod::kSkewness) {
    // The corrected ends need not lie evenly about the mean, so the wider side replaces the
    // symmetric half-width set above.
    s.halfWidth = std::max(s.mean - s.low, s.high - s.mean);
    const std::size_t wanted = ReplicationsForSkewness(skewness);
    if (s.n < wanted) s.wanted = wanted;
  }
}

}  // namespace

template <std::size_t K>
void Moments<K>::Add(const std::array<double, K>& values) {
  ++n_;
  // Distances from the old mean; the second co-moments below multiply them by distances from the
  // new one. For 2 and then 4: before = 2, the mean becomes 3, and the sum grows by 2 * (4 - 3) =
  // 2, the squared deviations of both values.
  std::array<double, K> before{};
  for (std::size_t i = 0; i < K; ++i) {
    before[i] = values[i] - mean_[i];
    mean_[i] += before[i] / static_cast<double>(n_);
  }
  // From the second co-moments before this value.
  const double n = static_cast<double>(n_);
  // This is 0 for the first two values, whose third co-moments are 0 as well: two points lie
  // evenly about their mean.
  const double scale = (n - 1) * (n - 2) / (n * n);
  std::size_t at = 0;
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = i; j < K; ++j) {
      for (std::size_t k = j; k < K; ++k) {
        third_[at++] += scale * before[i] * before[j] * before[k] -
                        (before[i] * comoment_[j][k] + before[j] * comoment_[i][k] +
                         before[k] * comoment_[i][j]) / n;
      }
    }
  }
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = 0; j < K; ++j) comoment_[i][j] += before[i] * (values[j] - mean_[j]);
  }
}

template <std::size_t K>
void Moments<K>::Merge(const Moments& later) {
  if (later.n_ == 0) return;
  // An empty tally takes the other's bits unchanged instead of passing them through the arithmetic
  // below.
  if (n_ == 0) {
    *this = later;
    return;
  }
  const double a = static_cast<double>(n_);
  const double b = static_cast<double>(later.n_);
  const double n = a + b;
  std::array<double, K> delta{};
  for (std::size_t i = 0; i < K; ++i) delta[i] = later.mean_[i] - mean_[i];
  const auto& A = comoment_;
  const auto& B = later.comoment_;
  std::size_t at = 0;
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = i; j < K; ++j) {
      for (std::size_t k = j; k < K; ++k, ++at) {
        third_[at] +=
            later.third_[at] + delta[i] * delta[j] * delta[k] * (a * b * (a - b) / (n * n)) +
            (a * (delta[i] * B[j][k] + delta[j] * B[i][k] + delta[k] * B[i][j]) -
             b * (delta[i] * A[j][k] + delta[j] * A[i][k] + delta[k] * A[i][j])) / n;
      }
    }
  }
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = 0; j < K; ++j) {
      comoment_[i][j] += later.comoment_[i][j] + delta[i] * delta[j] * (a * b / n);
    }
  }
  // The means and n_ change last, since everything above is in terms of the two sides' separate
  // counts and means.
  for (std::size_t i = 0; i < K; ++i) mean_[i] += delta[i] * (b / n);
  n_ += later.n_;
}

template <std::size_t K>
double Moments<K>::Covariance(std::size_t i, std::size_t j) const {
  return n_ < 2 ? kNaN : comoment_[i][j] / static_cast<double>(n_ - 1);
}

template <std::size_t K>
double Moments<K>::Skewness(const std::array<double, K>& w) const {
  if (n_ < 3) return kNaN;
  double m2 = 0, m3 = 0;
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = 0; j < K; ++j) m2 += w[i] * w[j] * comoment_[i][j];
  }
  // third_ is read in the order in which Add and Merge fill it. For K = 2 its four cells are
  // counted 1, 3, 3 and 1 times, together the 2^3 = 8 ordered triples.
  std::size_t at = 0;
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = i; j < K; ++j) {
      for (std::size_t k = j; k < K; ++k) {
        // The orders of i, j, k that the sum over all of them counts.
        const double orders = i == j && j == k ? 1 : i == j || j == k ? 3 : 6;
        m3 += orders * w[i] * w[j] * w[k] * third_[at++];
      }
    }
  }
  return AdjustedSkewness(n_, m2, m3);
}

// The member templates are defined in this source file alone, so a Moments of another K used
// elsewhere needs its own line here to link. These lines must stay below the definitions.
template class Moments<2>;
template class Moments<4>;

RatioSummary RatioTally::Summarize() const {
  RatioSummary s;
  s.n = moments_.count();
  const double xbar = moments_.Mean(1);
  s.customers = xbar * static_cast<double>(s.n);
  if (s.n == 0 || !(xbar > 0)) {
    s.mean = s.halfWidth = s.low = s.high = kNaN;
    return s;
  }
  const double r = moments_.Mean(0) / xbar;
  s.mean = r;
  // The variance of d = y - R x, over xbar^2.
  const double variance = (moments_.Covariance(0, 0) - 2 * r * moments_.Covariance(0, 1) +
                           r * r * moments_.Covariance(1, 1)) /
                          (xbar * xbar);
  SetInterval(s, variance, moments_.Skewness({1, -r}), std::fabs(r));
  return s;
}

RatioDifferenceTally::Result RatioDifferenceTally::Summarize() const {
  Result out;
  const std::size_t n = moments_.count();
  const double xb = moments_.Mean(1);
  const double xv = moments_.Mean(3);
  out.base.n = out.variant.n = out.difference.n = n;
  out.base.customers = xb * static_cast<double>(n);
  out.variant.customers = out.difference.customers = xv * static_cast<double>(n);
  if (n == 0 || !(xb > 0) || !(xv > 0)) {
    // Without customers on one side there is no difference and no interval, but the side that has
    // customers still gets its mean.
    for (RatioSummary* s : {&out.base, &out.variant, &out.difference}) {
      s->mean = s->halfWidth = s->low = s->high = kNaN;
    }
    if (n > 0 && xb > 0) out.base.mean = moments_.Mean(0) / xb;
    if (n > 0 && xv > 0) out.variant.mean = moments_.Mean(2) / xv;
    return out;
  }
  const double rb = moments_.Mean(0) / xb;
  const double rv = moments_.Mean(2) / xv;
  // The gradient of rv - rb in (yb, xb, yv, xv).
  const std::array<double, 4> g = {-1 / xb, rb / xb, 1 / xv, -rv / xv};
  // The variance over a block of the four values: 0 to 2 is the base, 2 to 4 the variant. The
  // whole range also takes in the covariances between the two, which is how the pairing counts.
  // `g` already holds the division by each mean, so none by xbar^2 follows.
  auto variance = [&](std::size_t from, std::size_t to) {
    double v = 0;
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t j = from; j < to; ++j) v += g[i] * g[j] * moments_.Covariance(i, j);
    }
    return v;
  };
  // Each ratio's linearised values, in its own direction: the base's is
  // minus its part of the gradient.
  out.base.mean = rb;
  // The difference may be near 0 while both ratios are large, so its rounding is judged against
  // the larger ratio and not against itself.
  const double scale = std::max(std::fabs(rb), std::fabs(rv));
  SetInterval(out.base, variance(0, 2), moments_.Skewness({-g[0], -g[1], 0, 0}), scale);
  out.variant.mean = rv;
  SetInterval(out.variant, variance(2, 4), moments_.Skewness({0, 0, g[2], g[3]}), scale);
  out.difference.mean = rv - rb;
  SetInterval(out.difference, variance(0, 4), moments_.Skewness(g), scale);
  return out;
}

}  // namespace zuv::stats
