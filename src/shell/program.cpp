#include "shell/program.h"

#include <new>
#include <span>
#include <string_view>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "platform/text_output.h"
#include "shell/simulation.h"

namespace zuv {
namespace {

int RunSimulation(Simulation& simulation, const std::string& scenarioName,
                  const std::string& eventLogName) {
  try {
    simulation.Init(scenarioName, eventLogName);
    simulation.Run();
    simulation.Done();
    return 0;
  } catch (const ScenarioRejected&) {
    return 0;
  } catch (const RunInterrupted& stop) {
    // The event log keeps the whole lines written so far and is closed;
    // then the interruption is reported like a fatal error.
    simulation.Done();
    throw InterruptionError(stop.signal);
  }
}

// What "zuv -h" (or --help) and "zuv --version" write.
constexpr std::string_view kUsage[] = {
    "Pouzitie: zuv [scenar [zaznam]]",
    "Simuluje malu prevadzku sluzieb v pevnych casovych krokoch.",
    "  scenar   subor so scenarom, implicitne zuv.inp",
    "  zaznam   subor, do ktoreho sa zapise zaznam udalosti, implicitne zuv.out;",
    "           scenar s riadkom INTERAKT pise udalosti na obrazovku a caka",
    "           na povely z klavesnice (povel h vypise zoznam povelov)",
    "  zuv -h, zuv --help   vypise tento text",
    "  zuv --version        vypise verziu programu",
    "Navratova hodnota: 0 pri riadnom konci, inak cislo chyby.",
    "Podrobny popis: man zuv",
};

constexpr std::string_view kVersion[] = {"zuv " ZUV_VERSION};

// Writes the usage or version text; a lost write is reported like any other.
int WriteLines(Platform& platform, std::span<const std::string_view> lines) {
  try {
    TextOutput out(platform.StandardOutput(), {},
                   TextOutput::Flushing::kWhenFull);
    for (std::string_view line : lines) out.Text(line).EndLine();
    out.Flush();
    return 0;
  } catch (const FatalError& error) {
    return ReportFatal(platform, error, false);
  } catch (const std::bad_alloc&) {
    return ReportFatal(platform, FatalError(kOutOfMemory, kMemoryFailed, {}),
                       false);
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, Platform& platform) {
  // Only a lone argument asks for help or the version; with a second
  // argument "-h" is the name of a scenario file like any other.
  if (arguments.size() == 1) {
    const std::string& only = arguments[0];
    if (only == "-h" || only == "--help") return WriteLines(platform, kUsage);
    if (only == "--version") return WriteLines(platform, kVersion);
  }

  // The names outlive the simulation and any error that names them; copying
  // them can already run out of memory.
  std::string scenarioName;
  std::string eventLogName;
  std::unique_ptr<Simulation> simulation;
  try {
    // The names are used whole: a cut name would read, or replace, a file
    // the user never named.
    scenarioName = arguments.size() > 0 ? arguments[0] : "zuv.inp";
    eventLogName = arguments.size() > 1 ? arguments[1] : "zuv.out";
    simulation = std::make_unique<Simulation>(platform);
    return RunSimulation(*simulation, scenarioName, eventLogName);
  } catch (const FatalError& error) {
    if (simulation) simulation->SalvageOutput();
    return ReportFatal(platform, EndingOf(platform, error),
                       simulation && simulation->console.lineOpen());
  } catch (const std::bad_alloc&) {
    if (simulation) simulation->SalvageOutput();
    return ReportFatal(platform, FatalError(kOutOfMemory, kMemoryFailed, {}),
                       simulation && simulation->console.lineOpen());
  }
}

}  // namespace zuv
