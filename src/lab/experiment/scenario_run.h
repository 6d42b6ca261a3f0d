// A scenario file read once and run as often as asked: the door through
// which zuvlab's commands run the engine in-process.
#ifndef ZUV_LAB_EXPERIMENT_SCENARIO_RUN_H_
#define ZUV_LAB_EXPERIMENT_SCENARIO_RUN_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/arrivals.h"
#include "lab/experiment/experiment.h"
#include "scenario/scenario_reader.h"
#include "stats/run_figures.h"
#include "stats/run_statistics.h"
#include "stats/visit_records.h"

namespace zuv {
class Platform;
class TextOutput;
}  // namespace zuv

namespace zuv::lab {

// Thrown by LoadedScenario::Load when the scenario is one that zuv rejects
// (a control line with an unknown key). I/O failures and exhausted memory
// are thrown as FatalError and std::bad_alloc, as everywhere.
struct ScenarioRejectedError {
  int line = 0;  // 1-based line number in the file
  std::string reason;
};

// Options of one run beyond the scenario's own.
class WorldCache;

struct RunOptions {
  std::optional<std::uint16_t> seed;  // replaces the scenario's key 3
  std::optional<std::int64_t> until;  // a horizon in elapsed seconds
  std::int64_t warmup = 0;            // the figures count from this elapsed time on
  WorldCache* worlds = nullptr;       // the worker's, if it keeps its worlds
  // Receives the run's visit and state records as they come, if given;
  // it must outlive the run.
  stats::RecordSink* records = nullptr;
};

// A run's figures and, when asked for, its timeline.
struct RunResult {
  stats::RunFigures figures;
  stats::Timeline timeline;
};

// The control settings as the scenario gives them.
struct ScenarioSettings {
  std::uint16_t timeTarget = 0;
  std::uint16_t actionBudget = 0;
  std::uint16_t stepLength = 0;
  std::optional<std::uint16_t> seed;  // the key 3 line's, if any
  bool interactive = false;
  // Keys 4, 5 and 6, or what the command chose instead (ChooseRules).
  ArrivalRule arrivals = ArrivalRule::kStep;
  WorkRule work = WorkRule::kFixed;
  TimeRule time = TimeRule::kSteps;
  // The business's day: key 7's cycle in minutes (0: none), whether the
  // file has schedule lines (PRICHODY or SMENY), and the clock at elapsed
  // second 0 in seconds of the day ("OTVARA"), if given.
  std::uint16_t cycleMinutes = 0;
  bool scheduled = false;
  std::optional<std::int32_t> opening;
  // Whether the file shapes a day (a schedule or a cycle).
  bool HasDay() const { return scheduled || cycleMinutes != 0; }
};

// What a scenario declares of each service and resource beyond its labels,
// as the reader kept it.
struct ServiceDetail {
  std::uint16_t lowQuantity = 0;   // hundredths of the unit
  std::uint16_t highQuantity = 0;  // hundredths of the unit
  std::uint16_t meanGap = 0;       // seconds; 0: no arrivals
  std::uint16_t price = 0;         // hundredths of money per unit
};
struct ResourceDetail {
  bool speed = false;  // a speed resource, else a duration resource
  double setting = 0;  // speed: hundredths per second; duration: seconds
};

// A shift line of the scenario (SMENY), as read.
struct ShiftDetail {
  int resource = 0;  // its code
  std::int64_t from = 0;
  std::int64_t to = 0;
};

// The worlds a worker keeps between its runs: the runs given the cache
// keep the world each scenario was read into, reset, for the scenario's
// next run, since reading a scenario anew would cost more than many a
// short run. A run without one reads its scenario. One worker (one thread
// at a time) uses a cache; a pool's job gets its worker's.
class WorldCache {
 public:
  WorldCache();
  ~WorldCache();
  WorldCache(WorldCache&&) noexcept;
  WorldCache& operator=(WorldCache&&) noexcept;

  struct Worlds;

 private:
  friend class LoadedScenario;
  std::unique_ptr<Worlds> worlds_;
};

// Holds the file's bytes and what was read from them. Immutable after Load:
// Run may be called from several threads at once and shares nothing
// mutable between threads; with a WorldCache a worker reads the scenario
// once and resets that world for every further run. The platform must
// outlive the scenario (it gives the time of day for a run without a seed).
class LoadedScenario {
 public:
  static std::unique_ptr<LoadedScenario> Load(const std::string& path,
                                              Platform& platform);
  // The same for a scenario's text that no file holds (a variant made of
  // another scenario): `name` stands for its path.
  static std::unique_ptr<LoadedScenario> FromText(const std::string& name, std::string bytes,
                                                  Platform& platform);

  const std::string& path() const { return path_; }
  const std::string& bytes() const { return bytes_; }
  // Names and units in UTF-8: as written when the whole file is UTF-8,
  // else read as Latin-1, a byte a character, as zuv reads them.
  const stats::ScenarioLabels& labels() const { return labels_; }
  const ScenarioSettings& settings() const { return settings_; }
  // In the order of labels().
  const std::vector<ServiceDetail>& serviceDetails() const { return serviceDetails_; }
  const std::vector<ResourceDetail>& resourceDetails() const { return resourceDetails_; }
  bool interactive() const { return settings_.interactive; }
  // The elapsed time at which a run without a horizon ends, when its time
  // target alone decides (no action budget); none when the run decides or
  // it never ends.
  std::optional<std::int64_t> OwnEnd() const;
  // Runs by `rules` where they choose. Before the first run only. Throws
  // ScenarioRejectedError when the scenario's patience section would run
  // without the event rule.
  void ChooseRules(const RuleChoice& rules);
  // What the costs section declares, by code.
  const ScenarioCosts& costs() const { return costs_; }
  // The scenario's day, from its settings.
  DayShape Day() const;
  // Every later run keeps its hourly table. Before the first run only.
  void KeepHours() { keepHours_ = true; }
  // The shift lines, in file order.
  const std::vector<ShiftDetail>& shifts() const { return shifts_; }
  // Counts costs and the service level by `figures`: a cost per hour given
  // there replaces the costs section's for that resource code, or adds
  // one. Before the first run only.
  void ChooseFigures(const FigureChoice& figures);

  // Whether two scenarios draw the same arrivals from the same seed. By the
  // step rule: the same services (codes, quantities, mean gaps) in the same
  // order and the same step length. By Poisson arrivals: every service
  // shares its customers (SharedCustomers) and there are no more.
  bool SameArrivals(const LoadedScenario& other) const;

  // When either scenario runs by Poisson arrivals, whose customers depend
  // on their own service alone: the codes of this scenario's services whose
  // customers (times, quantities, work sizes) are the same in `other` for
  // the same seed, which is so when both run by Poisson arrivals and the
  // service at the same place has the same code, quantities and mean gap.
  // None when both run by the step rule.
  std::optional<std::vector<int>> SharedCustomers(const LoadedScenario& other) const;

  // One batch run, as zuv runs the scenario in batch mode (an interactive
  // one with its control lines), without an event log. A pending stop
  // signal ends it after the step in progress with the interruption error
  // (a FatalError), from whichever thread runs it.
  stats::RunFigures Run(const RunOptions& options) const;

  // The same, writing zuv's event log to `eventLog` when one is given, and
  // keeping the timeline when asked. Without a seed (neither in the options
  // nor in the file) the run takes a 16-bit seed from the time of day and
  // reports it, so that it can be repeated.
  RunResult RunDetailed(const RunOptions& options, TextOutput* eventLog,
                        bool keepTimeline) const;

  // The number of requests waiting, over all services, after each step's
  // dispatch, step by step, in a run with `seed` to `until` (by the event
  // rule: at each stride of the step length before `until`).
  std::vector<double> QueueCurve(std::uint16_t seed, std::int64_t until) const;

 private:
  struct Arrivals {
    int code;
    std::uint16_t low;
    std::uint16_t high;
    std::uint16_t meanGap;
    bool operator==(const Arrivals&) const = default;
  };

  LoadedScenario(Platform& platform, std::string path, std::string bytes);
  Platform& platform_;
  std::uint64_t id_;  // tells the scenario's worlds apart in a worker's cache
  std::string path_;
  std::string bytes_;
  stats::ScenarioLabels labels_;
  ScenarioSettings settings_;
  std::vector<Arrivals> arrivals_;
  std::vector<ServiceDetail> serviceDetails_;
  std::vector<ResourceDetail> resourceDetails_;
  ScenarioCosts costs_;
  int patienceLine_ = 0;  // the patience section's keyword; 0 for none
  bool keepHours_ = false;  // the runs keep their hourly tables
  std::vector<ShiftDetail> shifts_;
  // The first keyword of the routes or skills, when they have lines; 0
  // for none.
  int routesLine_ = 0;
  // What the runs' figures are counted by, by row (the warm-up is each
  // run's).
  stats::FigureTerms terms_;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_EXPERIMENT_SCENARIO_RUN_H_
