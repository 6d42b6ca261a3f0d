#include "lab/commands/scenario_loading.h"

#include "lab/cli/arguments.h"

namespace zuv::lab {
namespace {

// Loads with `load`, saying on standard error why a scenario is refused
// and that an interactive one runs as batch.
template <class Load>
auto Loaded(LabContext& context, const std::string& path, Load load)
    -> decltype(load()) {
  decltype(load()) loaded;
  try {
    loaded = load();
  } catch (const ScenarioRejectedError& rejected) {
    ReportUsage(context, context.command,
                UsageError{path + ": riadok " + std::to_string(rejected.line) + ": " +
                           rejected.reason});
    return nullptr;
  }
  if (loaded->interactive()) {
    WriteErr(context, "zuvlab: " + path +
                          ": interaktivny scenar sa spusta ako davkovy s jeho riadiacimi riadkami\n");
  }
  return loaded;
}

}  // namespace

std::unique_ptr<Experiment> LoadForCommand(LabContext& context, const std::string& path,
                                           const RuleChoice& rules) {
  return Loaded(context, path, [&] {
    std::unique_ptr<Experiment> loaded = context.load(path);
    if (loaded) loaded->ChooseRules(rules);
    return loaded;
  });
}

std::unique_ptr<LoadedScenario> LoadScenarioForCommand(LabContext& context,
                                                       const std::string& path,
                                                       const RuleChoice& rules) {
  return Loaded(context, path, [&] {
    std::unique_ptr<LoadedScenario> loaded = LoadedScenario::Load(path, context.platform);
    loaded->ChooseRules(rules);
    return loaded;
  });
}

}  // namespace zuv::lab
