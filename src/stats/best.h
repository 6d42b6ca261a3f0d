// Multiple comparisons with the best, in the Bonferroni form on paired
// differences (Nelson and Matejcik, 1995): from the values of k scenarios
// in the same replications (common random numbers, or independent runs
// paired by their number), for each scenario i an interval for
// mean_i - (the best mean of the others), jointly at the given confidence,
// and the scenarios that can be the best at that confidence.
//
// With D_ij the paired differences x_i - x_j (oriented so that larger is
// better), their mean m_ij and standard deviation s_ij over n
// replications, and w_ij = t(1 - (1 - confidence) / (k - 1), n - 1) s_ij /
// sqrt(n), scenario i's interval is [min(0, min_j (m_ij - w_ij)),
// max(0, min_j (m_ij + w_ij))] over j != i, and i can be the best when
// min_j (m_ij + w_ij) >= 0. Only the k - 1 one-sided statements about the
// truly best scenario need to hold at once, which Bonferroni's inequality
// bounds; so the family holds with at least that confidence, whatever the
// correlation between the scenarios. Where the differences of a pair are
// skewed, m_ij + w_ij and m_ij - w_ij are the one-sided bounds corrected
// for their skewness at the same level (stats/summary.h), as t's
// symmetric bounds hold a wait's family less often than they say.
#ifndef ZUV_STATS_BEST_H_
#define ZUV_STATS_BEST_H_

#include <cstddef>
#include <vector>

#include "stats/summary.h"

namespace zuv::stats {

struct BestComparison {
  double confidence = kConfidence;  // of the whole family
  std::size_t n = 0;  // replications in which every scenario had a value
  // Per scenario, in the figure's own terms: its mean, and the interval of
  // its mean minus the best of the others' (the largest where higher is
  // better, else the smallest). NaN below two replications.
  std::vector<double> mean, low, high;
  // Whether it can be the best; every scenario below two replications.
  std::vector<bool> canBeBest;
  // Per scenario, kSkewness where a bound of its differences was corrected.
  std::vector<IntervalMethod> method;
  // 0, or the replications Cochran's rule asks for the most skewed of the
  // corrected differences when n is short of it.
  std::size_t wanted = 0;
};

// `values[i][r]` is scenario i's value in replication r; a replication in
// which any scenario has no value (NaN) is left out. Requires at least two
// scenarios with the same number of replications.
BestComparison CompareWithBest(const std::vector<std::vector<double>>& values,
                               bool higherIsBetter, double confidence = kConfidence);

}  // namespace zuv::stats

#endif  // ZUV_STATS_BEST_H_
