// What zuvlab's many-run commands need of a scenario, as an interface so
// that they can be tested with a fake model: its bytes and labels, whether
// another one draws the same arrivals, and a run from a seed.
#ifndef ZUV_LAB_EXPERIMENT_H_
#define ZUV_LAB_EXPERIMENT_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "stats/run_figures.h"

namespace zuv {
class Platform;
}

namespace zuv::lab {

// Immutable once made; Run may be called from several threads at once.
class Experiment {
 public:
  virtual ~Experiment() = default;

  virtual const std::string& path() const = 0;
  virtual const std::string& bytes() const = 0;
  virtual const stats::ScenarioLabels& labels() const = 0;
  virtual bool interactive() const = 0;
  virtual bool SameArrivals(const Experiment& other) const = 0;
  // One batch run of the scenario with `seed` as its seed.
  virtual stats::RunFigures Run(std::uint16_t seed) const = 0;
};

// Loads the scenario at a path. Throws as LoadedScenario::Load does.
using ExperimentLoader =
    std::function<std::unique_ptr<Experiment>(const std::string& path)>;

// The loader over the engine: LoadedScenario::Load through `platform`,
// which must outlive the loader and what it loads.
ExperimentLoader ScenarioLoader(Platform& platform);

}  // namespace zuv::lab

#endif  // ZUV_LAB_EXPERIMENT_H_
