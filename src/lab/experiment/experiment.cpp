/*
 * Puts a loaded scenario behind the Experiment interface, so that commands can run and compare it
 * without knowing the engine's types. The factories at the end wrap a LoadedScenario either as its
 * owner or as a borrower, and from then on both kinds behave alike. Calls are forwarded to that
 * scenario, with a seed and a RunSpan first packed into RunOptions. The choices of rules, figures
 * and hourly tables alter the scenario itself, so they have to be made before runs start.
 */
#include "lab/experiment/experiment.h"

#include "lab/experiment/scenario_run.h"

namespace zuv::lab {
namespace {

class ScenarioExperiment final : public Experiment {
 public:
  // owned_ is declared before scenario_ and so is initialised first; scenario_ takes its pointer
  // from there, and swapping the two members would break this.
  explicit ScenarioExperiment(std::unique_ptr<LoadedScenario> scenario)
      : owned_(std::move(scenario)), scenario_(owned_.get()) {}
  explicit ScenarioExperiment(LoadedScenario& scenario) : scenario_(&scenario) {}

  const std::string& path() const override { return scenario_->path(); }
  const std::string& bytes() const override { return scenario_->bytes(); }
  const stats::ScenarioLabels& labels() const override { return scenario_->labels(); }
  bool interactive() const override { return scenario_->interactive(); }
  // Two scenarios can be compared only when both are of this class; any other model counts as
  // having different arrivals.
  bool SameArrivals(const Experiment& other) const override {
    auto* scenario = dynamic_cast<const ScenarioExperiment*>(&other);
    return scenario != nullptr && scenario_->SameArrivals(*scenario->scenario_);
  }
  std::optional<std::vector<int>> SharedCustomers(
      const Experiment& other) const override {
    auto* scenario = dynamic_cast<const ScenarioExperiment*>(&other);
    if (scenario == nullptr) return std::nullopt;
    return scenario_->SharedCustomers(*scenario->scenario_);
  }
  // Reaches through to the scenario, so with a borrowed one its owner sees the change too.
  void ChooseRules(const RuleChoice& rules) override {
    scenario_->ChooseRules(rules);
  }
  void ChooseFigures(const FigureChoice& figures) override {
    scenario_->ChooseFigures(figures);
  }

  stats::RunFigures Run(std::uint16_t seed, const RunSpan& span,
                        WorldCache* worlds) const override {
    RunOptions options;
    options.worlds = worlds;
    options.seed = seed;
    options.until = span.until;
    options.warmup = span.warmup;
    return scenario_->Run(options);
  }
  stats::RunFigures RunRecorded(std::uint16_t seed, const RunSpan& span, WorldCache* worlds,
                                stats::RecordSink& records) const override {
    RunOptions options;
    options.worlds = worlds;
    options.seed = seed;
    options.until = span.until;
    options.warmup = span.warmup;
    options.records = &records;
    return scenario_->Run(options);
  }
  std::vector<double> QueueCurve(std::uint16_t seed, std::int64_t until) const override {
    return scenario_->QueueCurve(seed, until);
  }
  std::uint16_t stepLength() const override { return scenario_->settings().stepLength; }
  std::optional<std::int64_t> OwnEnd() const override { return scenario_->OwnEnd(); }
  DayShape Day() const override { return scenario_->Day(); }
  void KeepHours() override { scenario_->KeepHours(); }

 private:
  std::unique_ptr<LoadedScenario> owned_;  // unless the caller keeps it
  // The pointer that the methods use, whether or not owned_ holds the scenario.
  LoadedScenario* scenario_;
};

}  // namespace

ExperimentLoader ScenarioLoader(Platform& platform) {
  // The platform is captured by reference, which is why it has to outlive the returned loader.
  return [&platform](const std::string& path) -> std::unique_ptr<Experiment> {
    return std::make_unique<ScenarioExperiment>(LoadedScenario::Load(path, platform));
  };
}

std::unique_ptr<Experiment> ExperimentOf(LoadedScenario& scenario) {
  return std::make_unique<ScenarioExperiment>(scenario);
}

std::unique_ptr<Experiment> ExperimentOf(std::unique_ptr<LoadedScenario> scenario) {
  return std::make_unique<ScenarioExperiment>(std::move(scenario));
}

}  // namespace zuv::lab
