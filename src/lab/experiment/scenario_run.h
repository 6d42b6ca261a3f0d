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

// What a scenario declares of each service and resource beyond its labels,
// as the reader kept it.
using ServiceDetail = ServiceRecord;
using ResourceDetail = ResourceRecord;

// A shift line of the scenario (SMENY), as read.
using ShiftDetail = Schedule::ShiftLine;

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
  // The scenario as read; its settings are the file's, before ChooseRules.
  const Scenario& scenario() const { return scenario_; }
  // In the order of labels().
  const std::vector<ServiceDetail>& serviceDetails() const { return scenario_.services; }
  const std::vector<ResourceDetail>& resourceDetails() const { return scenario_.resources; }
  bool interactive() const { return settings_.interactive; }
  // The elapsed time at which a run without a horizon ends, when its time
  // target alone decides (no action budget); none when the run decides or
  // it never ends.
  std::optional<std::int64_t> OwnEnd() const;
  // Runs by `rules` where they choose. Before the first run only. Throws
  // ScenarioRejectedError when a line that the event rule alone reads (the
  // patience section, a schedule section, 8:1) would run without it.
  void ChooseRules(const RuleChoice& rules);
  // What the costs section declares, by code.
  const ScenarioCosts& costs() const { return scenario_.costs; }
  // The scenario's day, from its settings.
  DayShape Day() const;
  // Every later run keeps its hourly table. Before the first run only.
  void KeepHours() { keepHours_ = true; }
  // The shift lines, in file order.
  const std::vector<ShiftDetail>& shifts() const { return scenario_.schedule.shifts; }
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
  LoadedScenario(Platform& platform, std::string path, std::string bytes);
  Platform& platform_;
  std::uint64_t id_;  // tells the scenario's worlds apart in a worker's cache
  std::string path_;
  std::string bytes_;
  stats::ScenarioLabels labels_;
  Scenario scenario_;
  // The settings the runs use: the scenario's, with the command's rules.
  ScenarioSettings settings_;
  int patienceLine_ = 0;  // the patience section's keyword; 0 for none
  int eventsOnlyLine_ = 0;  // the first line of the event rule alone; 0 for none
  // The first keyword of the routes or skills, when they have lines; 0
  // for none.
  int routesLine_ = 0;
  bool keepHours_ = false;  // the runs keep their hourly tables
  // What the runs' figures are counted by, by row (the warm-up is each
  // run's).
  stats::FigureTerms terms_;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_EXPERIMENT_SCENARIO_RUN_H_
