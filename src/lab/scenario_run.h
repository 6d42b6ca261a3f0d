// A scenario file read once and run as often as asked: the door through
// which zuvlab's commands run the engine in-process.
#ifndef ZUV_LAB_SCENARIO_RUN_H_
#define ZUV_LAB_SCENARIO_RUN_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "stats/run_figures.h"

namespace zuv {
class Platform;
}

namespace zuv::lab {

// Thrown by LoadedScenario::Load when the scenario is one that zuv rejects
// (a control line with an unknown key). I/O failures and exhausted memory
// are thrown as FatalError and std::bad_alloc, as everywhere.
struct ScenarioRejectedError {
  int line = 0;  // 1-based line number in the file
  std::string reason;
};

// Options of one run beyond the scenario's own.
struct RunOptions {
  std::optional<std::uint16_t> seed;     // replaces the scenario's key 3
  std::optional<std::int64_t> until;     // a horizon in elapsed seconds
};

// Holds the file's bytes and what was read from them. Immutable after Load:
// Run may be called from several threads at once, each call builds its own
// world and shares nothing mutable with the others.
class LoadedScenario {
 public:
  static std::unique_ptr<LoadedScenario> Load(const std::string& path,
                                              Platform& platform);

  const std::string& path() const;
  const std::string& bytes() const;  // the whole file, as read
  const stats::ScenarioLabels& labels() const;
  bool interactive() const;
  // Whether two scenarios draw the same arrivals from the same seed: the
  // same services (codes, quantities, mean gaps) in the same order and the
  // same step length.
  bool SameArrivals(const LoadedScenario& other) const;

  // One batch run without an event log; figures as zuvlab stats reports.
  stats::RunFigures Run(const RunOptions& options) const;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_SCENARIO_RUN_H_
