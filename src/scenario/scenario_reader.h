// The scenario file reader.
#ifndef ZUV_SCENARIO_SCENARIO_READER_H_
#define ZUV_SCENARIO_SCENARIO_READER_H_

#include <string>

namespace zuv {

class LineReader;
class Simulation;

// Reads every line of the scenario: appends the services and resources to
// the simulation's lists, gathers their codes in allServices and
// allResources, applies the control lines (time target, action budget, step
// length, random seed) and "INTERAKT" (interactive mode, and an empty
// `eventLogName`). A control line whose key is not 0 to 3 rejects the file:
// "Problemy so vstupnym suborom" goes to the console and ScenarioRejected is
// thrown.
void ReadScenario(Simulation& simulation, LineReader& lines,
                  std::string& eventLogName);

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_READER_H_
