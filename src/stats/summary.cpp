#include "stats/summary.h"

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

void Tally::Add(double value) {
  if (std::isnan(value)) return;  // no value in this replication
  ++n_;
  if (n_ == 1) {
    mean_ = value;
    min_ = max_ = value;
    return;
  }
  double delta = value - mean_;
  mean_ += delta / static_cast<double>(n_);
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
  mean_ += delta * (b / n);
  m2_ += later.m2_ + delta * delta * (a * b / n);
  n_ += later.n_;
  if (later.min_ < min_) min_ = later.min_;
  if (later.max_ > max_) max_ = later.max_;
}

Summary Tally::Summarize() const {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Summary s;
  s.n = n_;
  if (n_ == 0) {
    s.mean = s.sd = s.half_width = s.min = s.max = kNaN;
    return s;
  }
  s.mean = mean_;
  s.min = min_;
  s.max = max_;
  if (n_ < 2) {
    s.sd = s.half_width = kNaN;
    return s;
  }
  double dof = static_cast<double>(n_ - 1);
  s.sd = std::sqrt(m2_ / dof);
  s.half_width = StudentTQuantile(0.5 + kConfidence / 2, dof) * s.sd /
                 std::sqrt(static_cast<double>(n_));
  return s;
}

bool ExcludesZero(const Summary& summary) {
  if (!(summary.half_width >= 0)) return false;  // NaN: no interval
  return std::fabs(summary.mean) > summary.half_width;
}

}  // namespace zuv::stats
