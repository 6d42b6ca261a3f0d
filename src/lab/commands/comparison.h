// The comparison of a base scenario with its variants on paired
// replications, which zuvlab compare prints and zuvlab report draws: the
// loading of the scenarios, the seeds of each, the replications run and
// handed back in pairs, and the summaries of the compare report.
#ifndef ZUV_LAB_COMMANDS_COMPARISON_H_
#define ZUV_LAB_COMMANDS_COMPARISON_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lab/cli/lab_context.h"
#include "lab/experiment/experiment.h"
#include "lab/output/compare_report.h"

namespace zuv::lab {

// The scenarios at `paths`, each loaded as every command loads them (by
// `rules` and `figures`) and checked to run past the warm-up of `span`;
// none after the reason is reported on standard error.
std::vector<std::unique_ptr<Experiment>> LoadCompared(LabContext& context,
                                                      const std::vector<std::string>& paths,
                                                      const RuleChoice& rules,
                                                      const FigureChoice& figures,
                                                      const RunSpan& span);

struct ComparisonPlan {
  std::size_t n = 0;  // replications of each scenario
  std::uint16_t seedFrom = 1;
  RunSpan span;
  // Each scenario on seeds of its own: scenario j takes the replications
  // j*n .. j*n+n-1 of the permutation; else all take the first n.
  bool independent = false;
  unsigned jobs = 1;
  bool progress = false;  // a progress line on standard error
  // The ranking of the scenarios: the figure's name, its place in each
  // scenario (none ranks them when empty) and which way it is better.
  std::string bestMetric;
  std::vector<FigureRef> bestFigures;
  bool higherIsBetter = true;
};

// Makes the plan rank the scenarios (named by `names`) by the figure
// `metric`, a run key or a column name. Throws UsageError when a scenario
// lacks the figure or it is better neither way.
void RankBy(ComparisonPlan& plan, const std::vector<const Experiment*>& scenarios,
            const std::vector<std::string>& names, const std::string& metric);

// The figure that ranks the scenarios when two or more variants are given
// and --best names none.
inline constexpr std::string_view kDefaultBest = "profit";

// Runs the replications of `scenarios` (the base first, named by `paths`)
// and summarises each scenario and the paired differences of each variant,
// `sameArrivals` telling for each variant whether it shares the base's
// arrivals; with a figure to rank by, the ranking of the scenarios too.
CompareReport CompareScenarios(LabContext& context, const std::vector<const Experiment*>& scenarios,
                               std::vector<std::string> paths, const ComparisonPlan& plan,
                               std::vector<bool> sameArrivals);

}  // namespace zuv::lab

#endif  // ZUV_LAB_COMMANDS_COMPARISON_H_
