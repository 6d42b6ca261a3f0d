/*
 * Runs a base scenario and its variants over the same number of replications and condenses the
 * figures into one CompareReport. LoadCompared turns paths into experiments, RankBy may then add a
 * ranking to the plan, and CompareScenarios runs the jobs and summarises them; RankBy has to come
 * first, since CompareScenarios reads the ranking from the plan. Position 0 is the base
 * throughout, and position j stands for the same scenario in the experiments, names, seeds and
 * ranked figures.
 */
#include "lab/commands/comparison.h"

#include <optional>

#include "lab/cli/arguments.h"
#include "lab/commands/scenario_loading.h"
#include "lab/experiment/replication_pool.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/experiment/scenario_run.h"
#include "lab/output/figure_names.h"
#include "lab/output/progress.h"
#include "stats/best.h"
#include "stats/figures_tally.h"

namespace zuv::lab {

std::vector<std::unique_ptr<Experiment>> LoadCompared(LabContext& context,
                                                      const std::vector<std::string>& paths,
                                                      const RuleChoice& rules,
                                                      const FigureChoice& figures,
                                                      const RunSpan& span) {
  std::vector<std::unique_ptr<Experiment>> scenarios;
  for (const std::string& path : paths) {
    scenarios.push_back(LoadForCommand(context, path, rules, figures));
    // One failure drops the scenarios loaded so far, so the caller tells failure by an empty
    // result and never gets part of the list.
    if (!scenarios.back()) return {};
    try {
      // Needs the step length and end of the loaded scenario, so it cannot be done while the
      // options are parsed. The path goes before the message because the same span may suit one
      // scenario and not another.
      CheckWarmupBeforeEnd(span, scenarios.back()->stepLength(), scenarios.back()->OwnEnd());
    } catch (const UsageError& error) {
      ReportUsage(context, context.command, UsageError{path + ": " + error.message});
      return {};
    }
  }
  return scenarios;
}

void RankBy(ComparisonPlan& plan, const std::vector<const Experiment*>& scenarios,
            const std::vector<std::string>& names, const std::string& metric) {
  std::vector<FigureRef> refs;
  for (std::size_t j = 0; j < scenarios.size(); ++j) {
    // Looked up in each scenario separately: the same name can stand at another place when the
    // services or resources differ.
    std::optional<FigureRef> ref = FindFigure(scenarios[j]->labels(), metric);
    if (!ref) {
      throw UsageError{"--best: " + names[j] + " nema ukazovatel '" + metric + "'" +
                       UnknownFigureHint(scenarios[j]->labels(), metric)};
    }
    refs.push_back(*ref);
  }
  // The direction is taken from the first scenario alone, so at least one scenario is required
  // here.
  const stats::Better better = FigureBetter(refs[0].section, refs[0].key);
  if (better == stats::Better::kNeither) {
    throw UsageError{"--best: pri ukazovateli '" + metric + "' nie je vyssi ani nizsi lepsi"};
  }
  // The plan is changed only after the last check, so a throw leaves it as it was.
  plan.bestMetric = metric;
  plan.bestFigures = std::move(refs);
  plan.higherIsBetter = better == stats::Better::kHigher;
}

CompareReport CompareScenarios(LabContext& context, const std::vector<const Experiment*>& scenarios,
                               std::vector<std::string> paths, const ComparisonPlan& plan,
                               std::vector<bool> sameArrivals) {
  const std::size_t m = scenarios.size();
  const std::size_t n = plan.n;
  const Experiment& base = *scenarios[0];
  const ReplicationSeeds permutation(plan.seedFrom);
  std::vector<std::vector<std::uint16_t>> seeds(m);
  for (std::size_t j = 0; j < m; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      // With n = 100 and independent seeds, scenario 2 takes positions 200 to 299. The seeds are
      // all fixed before the first job, so the workers only read them.
      seeds[j].push_back(permutation((plan.independent ? j * n : 0) + i));
    }
  }
  std::vector<stats::FiguresTally> own;
  for (const Experiment* scenario : scenarios) {
    own.emplace_back(scenario->labels().services.size(), scenario->labels().resources.size());
  }
  std::vector<std::vector<double>> bestValues(plan.bestFigures.size());
  std::vector<stats::DifferenceTally> tallies;
  // The base has no tally of its own here: the tally of variant v is at v - 1.
  for (std::size_t v = 1; v < m; ++v) tallies.emplace_back(base.labels(), scenarios[v]->labels());
  // Holds the figures of one replication, a slot for each scenario, and is overwritten by the next
  // replication.
  std::vector<stats::RunFigures> group(m);
  Progress progress(context.platform, context.err, plan.progress, n);
  // Job k is scenario k mod m on replication k / m: every variant of one
  // replication comes in before the next replication.
  std::vector<WorldCache> worlds(plan.jobs);  // each worker reads a scenario once
  RunJobsInOrder(
      context.platform, n * m, plan.jobs,
      [&](std::size_t k, unsigned worker) {
        // With m = 3, job 7 is scenario 1 on replication 2.
        return scenarios[k % m]->Run(seeds[k % m][k / m], plan.span, &worlds[worker]);
      },
      [&](std::size_t k, stats::RunFigures&& figures) {
        group[k % m] = std::move(figures);
        // The pairs can be formed only when the last scenario of the replication is in. With m = 3
        // that is at k = 2, 5, 8, and k = 8 reports 3 replications done.
        if (k % m == m - 1) {
          for (std::size_t j = 0; j < m; ++j) own[j].Add(group[j]);
          for (std::size_t j = 0; j < bestValues.size(); ++j) {
            bestValues[j].push_back(FigureValue(group[j], plan.bestFigures[j]));
          }
          for (std::size_t v = 1; v < m; ++v) tallies[v - 1].Add(group[0], group[v]);
          progress.Update(k / m + 1);
        }
        return true;
      });
  progress.Finish();

  CompareReport report;
  report.paths = std::move(paths);
  report.seedFrom = plan.seedFrom;
  report.n = n;
  report.independent = plan.independent;
  report.span = plan.span;
  // Moved only now, after the last job: the workers read the seeds by reference while they run.
  report.seeds = std::move(seeds);
  report.sameArrivals = std::move(sameArrivals);
  // Each tally goes as soon as it is summarised: a large scenario holds
  // them and their summaries side by side only one at a time.
  for (std::size_t j = 0; j < m; ++j) {
    report.labels.push_back(scenarios[j]->labels());
    report.own.push_back(own[j].Summarize());
    own[j] = stats::FiguresTally(0, 0);
  }
  for (stats::DifferenceTally& t : tallies) {
    report.diffs.push_back(t.Summarize());
    t = stats::DifferenceTally({}, {});
  }
  // Without a figure to rank by, report.best keeps its initial value.
  if (!plan.bestFigures.empty()) {
    report.best = BestReport{plan.bestMetric, plan.higherIsBetter,
                             stats::CompareWithBest(bestValues, plan.higherIsBetter)};
  }
  return report;
}

}  // namespace zuv::lab
