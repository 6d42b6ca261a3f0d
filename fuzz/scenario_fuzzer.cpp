// Fuzz target: a scenario text read through Simulation::Init on the fake
// platform, then every service and resource printed and the simulation taken
// down. Any crash, undefined behaviour, leak or hang is a finding; a
// rejected scenario must leave no event log behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fatal.h"
#include "shell/simulation.h"
#include "support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  zuv::testing::FakePlatform platform;
  platform.files["s.inp"].assign(reinterpret_cast<const char*>(data), size);
  const std::string scenarioName = "s.inp";
  const std::string logName = "log.out";
  zuv::Simulation simulation(platform);
  try {
    simulation.Init(scenarioName, logName);
  } catch (const zuv::ScenarioRejected&) {
    if (platform.output != "Problemy so vstupnym suborom\r\n" ||
        platform.files.count(logName) != 0) {
      std::abort();
    }
    return 0;
  }
  // Right after Init the counted sets are every code read, and the work
  // lists are empty.
  if (!(simulation.control.countedServices == simulation.world.allServices) ||
      !(simulation.consoleState.countedResources == simulation.world.allResources) ||
      !simulation.world.queue->IsEmpty() || !simulation.world.actions->IsEmpty()) {
    std::abort();
  }
  simulation.world.services->PrintAll(*simulation.world.eventLog);
  simulation.world.resources->PrintAll(*simulation.world.eventLog);
  simulation.Done();
  return 0;
}
