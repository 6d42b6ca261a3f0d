// Where the start of a run stops biasing its output: the MSER-5 truncation
// rule (K. P. White, "An effective truncation heuristic for bias reduction
// in simulation output", Simulation 69(6), 1997; K. P. White, M. J. Cobb,
// S. C. Spratt, "A comparison of five steady-state truncation heuristics
// for simulation", Winter Simulation Conference 2000). The series, here
// the mean over replications of an output observed step by step, is cut
// into batches of 5 observations; for each d from 0 to half the batches,
// MSER(d) is the sum of the squared deviations of the batch means after
// the first d from their mean, over (batches - d) squared; the truncation
// point is 5 d for the first d that minimises it.
#ifndef ZUV_STATS_TRUNCATION_H_
#define ZUV_STATS_TRUNCATION_H_

#include <cstddef>
#include <functional>
#include <vector>

namespace zuv::stats {

inline constexpr std::size_t kMserBatch = 5;

struct Truncation {
  std::size_t observations = 0;  // to drop from the start: a multiple of 5
  double meanAfter = 0;          // the mean of the batches kept
};

// The mean over `runs` series, point by point: run(i) gives the i-th; a
// shorter series counts as 0 beyond its end.
std::vector<double> MeanCurve(std::size_t runs,
                              const std::function<std::vector<double>(std::size_t)>& run);

// The MSER-5 truncation point of `series`; 0 observations for a series of
// fewer than two batches.
Truncation Mser5(const std::vector<double>& series);

}  // namespace zuv::stats

#endif  // ZUV_STATS_TRUNCATION_H_
