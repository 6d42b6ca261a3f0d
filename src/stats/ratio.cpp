#include "stats/ratio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zuv::stats {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A variance that rounding took below 0 (of differences that are all 0,
// say) is 0.
double HalfWidth(double variance, std::size_t n) {
  if (n < 2 || std::isnan(variance)) return kNaN;
  variance = std::max(0.0, variance);
  const double dof = static_cast<double>(n - 1);
  return StudentTQuantile(0.5 + kConfidence / 2, dof) *
         std::sqrt(variance / static_cast<double>(n));
}

}  // namespace

template <std::size_t K>
void Moments<K>::Add(const std::array<double, K>& values) {
  ++n_;
  std::array<double, K> before{};
  for (std::size_t i = 0; i < K; ++i) {
    before[i] = values[i] - mean_[i];
    mean_[i] += before[i] / static_cast<double>(n_);
  }
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = 0; j < K; ++j) comoment_[i][j] += before[i] * (values[j] - mean_[j]);
  }
}

template <std::size_t K>
void Moments<K>::Merge(const Moments& later) {
  if (later.n_ == 0) return;
  if (n_ == 0) {
    *this = later;
    return;
  }
  const double a = static_cast<double>(n_);
  const double b = static_cast<double>(later.n_);
  const double n = a + b;
  std::array<double, K> delta{};
  for (std::size_t i = 0; i < K; ++i) delta[i] = later.mean_[i] - mean_[i];
  for (std::size_t i = 0; i < K; ++i) {
    for (std::size_t j = 0; j < K; ++j) {
      comoment_[i][j] += later.comoment_[i][j] + delta[i] * delta[j] * (a * b / n);
    }
  }
  for (std::size_t i = 0; i < K; ++i) mean_[i] += delta[i] * (b / n);
  n_ += later.n_;
}

template <std::size_t K>
double Moments<K>::Covariance(std::size_t i, std::size_t j) const {
  return n_ < 2 ? kNaN : comoment_[i][j] / static_cast<double>(n_ - 1);
}

template class Moments<2>;
template class Moments<4>;

RatioSummary RatioTally::Summarize() const {
  RatioSummary s;
  s.n = moments_.count();
  const double xbar = moments_.Mean(1);
  s.customers = xbar * static_cast<double>(s.n);
  if (s.n == 0 || !(xbar > 0)) {
    s.mean = s.halfWidth = kNaN;
    return s;
  }
  const double r = moments_.Mean(0) / xbar;
  s.mean = r;
  // The variance of d = y - R x, over xbar^2.
  const double variance = (moments_.Covariance(0, 0) - 2 * r * moments_.Covariance(0, 1) +
                           r * r * moments_.Covariance(1, 1)) /
                          (xbar * xbar);
  s.halfWidth = HalfWidth(variance, s.n);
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
    for (RatioSummary* s : {&out.base, &out.variant, &out.difference}) {
      s->mean = s->halfWidth = kNaN;
    }
    if (n > 0 && xb > 0) out.base.mean = moments_.Mean(0) / xb;
    if (n > 0 && xv > 0) out.variant.mean = moments_.Mean(2) / xv;
    return out;
  }
  const double rb = moments_.Mean(0) / xb;
  const double rv = moments_.Mean(2) / xv;
  // The gradient of rv - rb in (yb, xb, yv, xv).
  const std::array<double, 4> g = {-1 / xb, rb / xb, 1 / xv, -rv / xv};
  auto variance = [&](std::size_t from, std::size_t to) {
    double v = 0;
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t j = from; j < to; ++j) v += g[i] * g[j] * moments_.Covariance(i, j);
    }
    return v;
  };
  out.base.mean = rb;
  out.base.halfWidth = HalfWidth(variance(0, 2), n);
  out.variant.mean = rv;
  out.variant.halfWidth = HalfWidth(variance(2, 4), n);
  out.difference.mean = rv - rb;
  out.difference.halfWidth = HalfWidth(variance(0, 4), n);
  return out;
}

}  // namespace zuv::stats
