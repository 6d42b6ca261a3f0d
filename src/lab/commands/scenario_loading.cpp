/*
 * Loads the scenario a command names and sets the chosen rules and figures on it. Both public
 * loaders hand a callable to one shared template, which runs it, turns a rejection into a message
 * and a null result, and then prints the warnings of the check. A caller therefore tests the
 * result for null before using it. The cost codes are checked in a separate call after loading,
 * because that needs the resource labels of the loaded scenarios.
 */
#include "lab/commands/scenario_loading.h"

#include "lab/cli/arguments.h"
#include "platform/fatal.h"
#include "scenario/scenario_check.h"

namespace zuv::lab {
namespace {

// Says on standard error what of check's findings changes what a run of
// the scenario means: a line read otherwise than written, or not at all.
void WarnOfFindings(LabContext& context, const std::string& path, const std::string& bytes,
                    const RuleChoice& rules) {
  // The check gets the same rule choices as the run, so its findings speak of the run that was
  // asked for.
  const std::vector<Finding> findings = CheckScenario(
      bytes, rules.arrivals, rules.work, rules.time,
      [&context] { ThrowIfInterrupted(context.platform); });
  for (const Finding& finding : findings) {
    if (!finding.changesRun) continue;
    std::string line = "zuvlab: " + path + ": ";
    if (finding.line > 0) line += "riadok " + std::to_string(finding.line) + ": ";
    WriteErr(context, line + "upozornenie: " + finding.text + "\n");
  }
}

// Loads with `load`, saying on standard error why a scenario is refused,
// what in it changes the run's meaning, and that an interactive one runs
// as batch.
template <class Load>
auto Loaded(LabContext& context, const std::string& path, const RuleChoice& rules, Load load)
    -> decltype(load()) {
  decltype(load()) loaded;
  try {
    loaded = load();
  } catch (const ScenarioRejectedError& rejected) {
    // The result of ReportUsage is dropped here: the message is out, and the null returned next
    // tells the caller to stop.
    ReportUsage(context, context.command,
                UsageError{path + ": riadok " + std::to_string(rejected.line) + ": " +
                           rejected.reason});
    return nullptr;
  }
  WarnOfFindings(context, path, loaded->bytes(), rules);
  if (loaded->interactive()) {
    WriteErr(context, "zuvlab: " + path +
                          ": interaktivny scenar sa spusta ako davkovy s jeho riadiacimi riadkami\n");
  }
  return loaded;
}

}  // namespace

std::unique_ptr<Experiment> LoadForCommand(LabContext& context, const std::string& path,
                                           const RuleChoice& rules,
                                           const FigureChoice& figures) {
  // The rules are chosen inside the callable, so a rejection thrown while choosing them is caught
  // by Loaded as well.
  return Loaded(context, path, rules, [&] {
    std::unique_ptr<Experiment> loaded = context.load(path);
    if (loaded) {
      loaded->ChooseRules(rules);
      loaded->ChooseFigures(figures);
    }
    return loaded;
  });
}

std::unique_ptr<LoadedScenario> LoadScenarioForCommand(LabContext& context,
                                                       const std::string& path,
                                                       const RuleChoice& rules,
                                                       const FigureChoice& figures) {
  return Loaded(context, path, rules, [&] {
    std::unique_ptr<LoadedScenario> loaded = LoadedScenario::Load(path, context.platform);
    loaded->ChooseRules(rules);
    loaded->ChooseFigures(figures);
    return loaded;
  });
}

void CheckCostCodes(const FigureChoice& figures,
                    const std::vector<const stats::ScenarioLabels*>& scenarios) {
  for (const auto& [code, perHour] : figures.costPerHour) {
    // One scenario with the code is enough: a cost for 13 passes when the second scenario has
    // resource 13 and the first lacks it.
    bool found = false;
    for (const stats::ScenarioLabels* labels : scenarios) {
      for (const stats::ResourceLabel& resource : labels->resources) {
        found = found || resource.code == code;
      }
    }
    if (!found) {
      throw UsageError{"--cost: ziadny zdroj scenara nema kod " + std::to_string(code)};
    }
  }
}

}  // namespace zuv::lab
