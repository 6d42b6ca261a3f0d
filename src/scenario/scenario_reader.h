// The scenario file reader, and the one builder of a run's world from what
// it read.
#ifndef ZUV_SCENARIO_SCENARIO_READER_H_
#define ZUV_SCENARIO_SCENARIO_READER_H_

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "scenario/scenario_lines.h"

namespace zuv {

class LineReader;
class Resource;
class RunControl;
class Service;
class World;

// What the program says of a rejected scenario.
inline constexpr const char kRejectedNotice[] = "Problemy so vstupnym suborom";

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
  std::uint16_t value = 0;  // the rejected line's value
  // Rejected because `line` (a schedule section or the closing rule) is
  // read only under control key 6 with value 1, which the file lacks.
  bool needsEvents = false;
  int patienceLine = 0;     // the patience section's keyword; 0 for none
  // The first line that the event rule alone reads (the keyword of such a
  // section, or 8:1), whether the file has the event rule or not; 0 for
  // none.
  int eventsOnlyLine = 0;
  // By section (in the order of SectionRules): the line of its first
  // keyword, 0 for none.
  std::vector<int> keywordLines;
  // The first of the sections' first keywords; 0 for none.
  int FirstKeyword(std::initializer_list<Section> sections) const;
  // Of a file read whole; of a rejected one, what came before the line.
  Scenario scenario;
};

// Reads every line of the scenario into the outcome's scenario value: the
// services and resources in file order, the control lines and "INTERAKT"
// (interactive mode) as settings, the costs, patience and schedule
// sections. Reading stops at a rejected line. Writes nothing; a failed read
// throws FatalError from `lines`.
ScenarioOutcome ReadScenario(LineReader& lines);

// What zuvlab says of a rejected scenario: why its line rejects it,
// followed by kRejectedNotice in parentheses.
std::string RejectionReason(const ScenarioOutcome& outcome);

// The model objects of one record. A resource serves `service`, which may
// be null and must outlive it.
std::unique_ptr<Service> MakeService(const ServiceRecord& record);
std::unique_ptr<Resource> MakeResource(const ResourceRecord& record, const Service* service);

// The run control of `settings` (the random seed is the world's).
RunControl ControlOf(const ScenarioSettings& settings);

// Builds a run's world of `scenario`: appends its services and resources
// to the world's lists (each resource bound to the first service with its
// code before it), gathers their codes in allServices and allResources,
// sets the patience rules and the schedule, and the world's random seed
// when the scenario has one; `control` becomes ControlOf the settings.
void BuildWorld(const Scenario& scenario, World& world, RunControl& control);

// Reads the scenario and, when it is read whole, builds the world of it.
ScenarioOutcome ReadScenario(LineReader& lines, World& world, RunControl& control);

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_READER_H_
