/*
 * Compares each scenario with each other one through a Tally of signed paired differences, then
 * takes the least upper and least lower bound over its opponents. Everything is worked out as if
 * larger were better, and only the final low and high are turned back. With fewer than two shared
 * replications the intervals stay NaN and every scenario can still be best.
 */
#include "stats/best.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace zuv::stats {

BestComparison CompareWithBest(const std::vector<std::vector<double>>& values,
                               bool higherIsBetter, double confidence) {
  const std::size_t k = values.size();
  if (k < 2) throw std::invalid_argument("a ranking needs two scenarios");
  const std::size_t runs = values[0].size();
  for (const std::vector<double>& v : values) {
    if (v.size() != runs) throw std::invalid_argument("scenarios with other replications");
  }
  // A NaN in one scenario drops that replication for all, so every pair is judged on the same
  // replications.
  std::vector<std::size_t> kept;  // the replications where every scenario has a value
  for (std::size_t r = 0; r < runs; ++r) {
    bool all = true;
    for (const std::vector<double>& v : values) all = all && !std::isnan(v[r]);
    if (all) kept.push_back(r);
  }
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  BestComparison out;
  out.confidence = confidence;
  out.n = kept.size();
  out.low.assign(k, kNaN);
  out.high.assign(k, kNaN);
  out.canBeBest.assign(k, true);
  out.method.assign(k, IntervalMethod::kStudent);
  for (const std::vector<double>& v : values) {
    Tally tally;
    for (std::size_t r : kept) tally.Add(v[r]);
    out.mean.push_back(tally.Summarize().mean);
  }
  if (out.n < 2) return out;

  const double sign = higherIsBetter ? 1 : -1;
  // At confidence 0.95, three scenarios give the level 1 - 0.05 / 2 = 0.975, and two give 0.95.
  const double t = StudentTQuantile(1 - (1 - confidence) / static_cast<double>(k - 1),
                                    static_cast<double>(out.n - 1));
  for (std::size_t i = 0; i < k; ++i) {
    double upper = std::numeric_limits<double>::infinity();
    // Both bounds are minima over the opponents, so both start at infinity.
    double lower = upper;
    for (std::size_t j = 0; j < k; ++j) {
      if (j == i) continue;
      Tally difference;
      for (std::size_t r : kept) difference.Add(sign * (values[i][r] - values[j][r]));
      const Summary d = difference.Summarize();
      const double skewness = difference.Skewness();
      const MeanInterval bounds = BoundsOfMean(d.n, d.mean, d.sd, skewness, t);
      if (bounds.method == IntervalMethod::kSkewness) {
        out.method[i] = IntervalMethod::kSkewness;
        const std::size_t wanted = ReplicationsForSkewness(skewness);
        if (wanted > out.n) out.wanted = std::max(out.wanted, wanted);
      }
      upper = std::min(upper, bounds.high);
      lower = std::min(lower, bounds.low);
    }
    out.canBeBest[i] = upper >= 0;
    // In the figure's own terms: where lower is better the interval turns
    // round.
    const double low = std::min(0.0, lower), high = std::max(0.0, upper);
    // With lower better, an oriented interval [-3, 1] is reported as [-1, 3].
    out.low[i] = higherIsBetter ? low : -high;
    out.high[i] = higherIsBetter ? high : -low;
  }
  return out;
}

}  // namespace zuv::stats
