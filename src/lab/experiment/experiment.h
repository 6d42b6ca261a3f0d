// What zuvlab's many-run commands need of a scenario, as an interface so
// that they can be tested with a fake model: its bytes and labels, whether
// another one draws the same arrivals, and a run from a seed.
#ifndef ZUV_LAB_EXPERIMENT_H_
#define ZUV_LAB_EXPERIMENT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/agenda.h"
#include "engine/arrivals.h"
#include "engine/rules.h"
#include "scenario/scenario_lines.h"

#include "stats/run_figures.h"
#include "stats/visit_records.h"

namespace zuv {
class Platform;
}

namespace zuv::lab {

class LoadedScenario;
class WorldCache;

// The arrival, work and time rules that --arrivals, --work and --time
// choose for one command, in place of the scenario's keys 4, 5 and 6;
// none: the scenario's.
struct RuleChoice {
  std::optional<ArrivalRule> arrivals;
  std::optional<WorkRule> work;
  std::optional<TimeRule> time;  // --time, in place of key 6
};

// What --cost and --within choose for one command: a resource's cost per
// hour by its code, in place of the scenario's costs section or beside it,
// and the service level: a start at most this many seconds after arrival.
// A cost is at most kMostCost, as in the costs section.
struct FigureChoice {
  std::map<int, double> costPerHour;  // by resource code
  double within = 600;
};

// How long a run lasts and from when its figures count.
struct RunSpan {
  std::optional<std::int64_t> until;  // a horizon in elapsed seconds, else the scenario's targets
  std::int64_t warmup = 0;            // the figures count from this elapsed time on
};

// The business's day of a scenario, as its hourly table needs it: the
// cycle of control key 7 in seconds (0: none), whether the file shapes a
// day (schedule lines or a cycle), and the opening clock in seconds of the
// day, when given.
struct DayShape {
  double cycle = 0;
  bool shaped = false;
  std::optional<std::int32_t> opening;
};

// Immutable once made (the rules chosen first); Run may be called from several threads at once.
class Experiment {
 public:
  virtual ~Experiment() = default;

  virtual const std::string& path() const = 0;
  virtual const std::string& bytes() const = 0;
  virtual const stats::ScenarioLabels& labels() const = 0;
  virtual bool interactive() const = 0;
  virtual bool SameArrivals(const Experiment& other) const = 0;
  // Runs by `rules` where they choose, by the scenario's keys elsewhere.
  // Called before the first run, if at all.
  virtual void ChooseRules(const RuleChoice& /*rules*/) {}
  // Counts costs and the service level by `figures`; called before the
  // first run, if at all.
  virtual void ChooseFigures(const FigureChoice& /*figures*/) {}
  // The codes of the services whose customers are the same in `other`
  // for the same seed, when customers depend on their own service alone
  // (Poisson arrivals in either); none when SameArrivals alone tells.
  virtual std::optional<std::vector<int>> SharedCustomers(
      const Experiment& /*other*/) const {
    return std::nullopt;
  }
  // One batch run of the scenario with `seed` as its seed; `worlds`, when
  // given, is the cache of the worker that runs it.
  virtual stats::RunFigures Run(std::uint16_t seed, const RunSpan& span,
                                WorldCache* worlds) const = 0;
  // The same, handing the run's visit and state records to `records` as
  // they come (a model without records gives none).
  virtual stats::RunFigures RunRecorded(std::uint16_t seed, const RunSpan& span,
                                        WorldCache* worlds,
                                        stats::RecordSink& /*records*/) const {
    return Run(seed, span, worlds);
  }
  // The number of requests waiting, over all services, after each step's
  // dispatch, step by step, in a run to `until`; and the step length.
  virtual std::vector<double> QueueCurve(std::uint16_t seed, std::int64_t until) const = 0;
  virtual std::uint16_t stepLength() const = 0;
  // The elapsed time at which a run without a horizon ends when the
  // scenario's settings alone decide it (LoadedScenario::OwnEnd); none
  // when each run decides, or none ends.
  virtual std::optional<std::int64_t> OwnEnd() const { return std::nullopt; }
  // The scenario's day; none for a model without one.
  virtual DayShape Day() const { return {}; }
  // Makes every later run keep its hourly table (RunFigures::hours).
  // Called before the first run, if at all.
  virtual void KeepHours() {}
};

// Loads the scenario at a path. Throws as LoadedScenario::Load does.
using ExperimentLoader =
    std::function<std::unique_ptr<Experiment>(const std::string& path)>;

// The loader over the engine: LoadedScenario::Load through `platform`,
// which must outlive the loader and what it loads.
ExperimentLoader ScenarioLoader(Platform& platform);

// The experiment of a scenario that a command also works on itself and
// keeps, longer than the experiment; it compares with the loader's.
std::unique_ptr<Experiment> ExperimentOf(LoadedScenario& scenario);
// The experiment that owns its scenario.
std::unique_ptr<Experiment> ExperimentOf(std::unique_ptr<LoadedScenario> scenario);

}  // namespace zuv::lab

#endif  // ZUV_LAB_EXPERIMENT_H_
