/*
 * Loads a command's scenario and turns a rejected one into a message with its line and a null
 * result; other exceptions pass through.
 */
#include "lab/scenario_loading.h"

#include "lab/scenario_run.h"

namespace zuv::lab {

std::unique_ptr<Experiment> LoadForCommand(LabContext& context, const std::string& path) {
  std::unique_ptr<Experiment> experiment;
  try {
    experiment = context.load(path);
  } catch (const ScenarioRejectedError& rejected) {
    WriteErr(context, "zuvlab: " + path + ": riadok " + std::to_string(rejected.line) + ": " +
                          rejected.reason + "\n");
    return nullptr;
  }
  // Only a notice: an interactive scenario is still returned to the caller.
  if (experiment->interactive()) {
    WriteErr(context, "zuvlab: " + path +
                          ": interaktivny scenar sa spusta ako davkovy s jeho riadiacimi riadkami\n");
  }
  return experiment;
}

}  // namespace zuv::lab
