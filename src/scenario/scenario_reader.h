// The scenario file reader.
#ifndef ZUV_SCENARIO_SCENARIO_READER_H_
#define ZUV_SCENARIO_SCENARIO_READER_H_

#include <cstdint>
#include <map>
#include <optional>

namespace zuv {

class LineReader;
class RunControl;
class World;

// What the program says of a rejected scenario.
inline constexpr const char kRejectedNotice[] = "Problemy so vstupnym suborom";

// What the costs section (NAKLADY) declares, by code: a resource's cost
// per hour of its presence and a service's cost of material per whole unit
// of quantity, in money units. A later line for the same code replaces the
// earlier one. The run itself never uses them.
struct ScenarioCosts {
  std::map<std::uint8_t, double> perHour;  // by resource code
  std::map<std::uint8_t, double> perUnit;  // by service code
};

// What came of reading a scenario.
struct ScenarioOutcome {
  enum class Kind {
    kRead,      // every line was read
    kRejected,  // a control line's key is not 0 to 8, or key 4, 5, 6 or
                // 8 has a value other than 0 and 1, or a section that the
                // event rule alone reads (patience, arrival rates, shifts,
                // routes, skills) comes without it
  };
  Kind kind = Kind::kRead;
  int line = 0;         // the rejected line, counted from 1
  std::uint8_t key = 0;  // its key
  bool seeded = false;   // a control line set the random seed
  std::uint16_t value = 0;  // the rejected line's value
  // Rejected because `line` (a schedule section or the closing rule) is
  // read only under control key 6 with value 1, which the file lacks.
  bool needsEvents = false;
  ScenarioCosts costs;      // of a file read whole
  int patienceLine = 0;     // the patience section's keyword; 0 for none
  // The business's clock at elapsed second 0 (of the run, or of the cycle),
  // in seconds of the day, from the last valid "OTVARA" line of SMENY;
  // empty without one. The run itself never uses it.
  std::optional<std::int32_t> opening;
};

// Reads every line of the scenario: appends the services and resources to
// the world's lists, gathers their codes in allServices and allResources,
// applies the control lines (time target, action budget, step length,
// arrival rule, work rule and time rule to `control`, the random seed to the world's
// random source) and "INTERAKT" (interactive mode), and keeps the costs
// section's lines and the opening clock in the outcome. Reading stops at a rejected line. Writes
// nothing; a failed read throws FatalError from `lines`.
ScenarioOutcome ReadScenario(LineReader& lines, World& world,
                             RunControl& control);

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_READER_H_
