// Loading the scenarios a command names, with the message of a scenario
// that zuv rejects and the notice of an interactive one.
#ifndef ZUV_LAB_COMMANDS_SCENARIO_LOADING_H_
#define ZUV_LAB_COMMANDS_SCENARIO_LOADING_H_

#include <memory>
#include <string>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/experiment/scenario_run.h"
#include "lab/cli/lab_context.h"

namespace zuv::lab {

// Returns null after printing the reason on standard error when the
// scenario is rejected. Check's findings that change what a run of the
// scenario means (Finding::changesRun) are printed there as warnings, one
// line each; the scenario still runs, as zuv would run it. The scenario runs by `rules` where they choose,
// and counts its figures by `figures`.
std::unique_ptr<Experiment> LoadForCommand(LabContext& context, const std::string& path,
                                           const RuleChoice& rules = {},
                                           const FigureChoice& figures = {});

// The same for a command that works on the scenario itself.
std::unique_ptr<LoadedScenario> LoadScenarioForCommand(LabContext& context,
                                                       const std::string& path,
                                                       const RuleChoice& rules = {},
                                                       const FigureChoice& figures = {});

// Throws UsageError when a code that --cost names is a resource of none of
// the command's scenarios: a cost that nothing would count.
void CheckCostCodes(const FigureChoice& figures,
                    const std::vector<const stats::ScenarioLabels*>& scenarios);

}  // namespace zuv::lab

#endif  // ZUV_LAB_COMMANDS_SCENARIO_LOADING_H_
