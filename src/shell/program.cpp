#include "shell/program.h"

#include <new>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "shell/simulation.h"

namespace zuv {
namespace {

// Writes the report straight to standard output, without allocating; a
// failure to write it can only be ignored.
int Report(Platform& platform, const FatalError& error) noexcept {
  char line[512];
  std::size_t length = FormatFatalReport(error, line, sizeof line);
  platform.StandardOutput().Write(line, length);
  return error.code();
}

int RunSimulation(Simulation& simulation, const std::string& scenarioName,
                  const std::string& eventLogName) {
  try {
    simulation.Init(scenarioName, eventLogName);
    simulation.Run();
    simulation.Done();
    return 0;
  } catch (const ScenarioRejected&) {
    return 0;
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, Platform& platform) {
  // The names are used whole: a cut name would read, or replace, a file the
  // user never named.
  std::string scenarioName = arguments.size() > 0 ? arguments[0] : "zuv.inp";
  std::string eventLogName = arguments.size() > 1 ? arguments[1] : "zuv.out";

  std::unique_ptr<Simulation> simulation;
  try {
    simulation = std::make_unique<Simulation>(platform);
    return RunSimulation(*simulation, scenarioName, eventLogName);
  } catch (const FatalError& error) {
    if (simulation) simulation->SalvageOutput();
    return Report(platform, error);
  } catch (const std::bad_alloc&) {
    if (simulation) simulation->SalvageOutput();
    return Report(platform, FatalError(kOutOfMemory, kMemoryFailed, {}));
  }
}

}  // namespace zuv
