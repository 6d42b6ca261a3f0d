// Scenario: what a scenario file says, as the reader keeps it, before any
// world is built of it.
#ifndef ZUV_SCENARIO_SCENARIO_H_
#define ZUV_SCENARIO_SCENARIO_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/arrivals.h"
#include "engine/patience.h"
#include "engine/routes.h"
#include "engine/rules.h"
#include "engine/schedule.h"
#include "model/clock.h"

namespace zuv {

// A line of SLUZBY, as read: the numbers are the low 8 or 16 bits of what
// is written, the texts are cut to what a service keeps.
struct ServiceRecord {
  std::uint8_t code = 0;
  std::uint16_t lowQuantity = 0;   // hundredths of the unit
  std::uint16_t highQuantity = 0;  // hundredths of the unit
  std::uint16_t meanGap = 0;       // seconds; 0: no arrivals
  std::uint16_t price = 0;         // hundredths of money per unit
  std::string name;
  std::string unit;
};

// A line of ZDROJE1 (speed) or ZDROJE2 (duration), as read.
struct ResourceRecord {
  bool speed = false;  // a speed resource, else a duration resource
  std::uint8_t code = 0;
  std::uint8_t serviceCode = 0;
  // Whether a service with serviceCode came before the line: the resource
  // is bound to the first such service, else to none.
  bool bound = false;
  double setting = 0;  // speed: hundredths per second; duration: seconds
  std::string name;
};

// The control section's settings and INTERAKT. The defaults are a run's
// without control lines.
struct ScenarioSettings {
  ClockValue timeTarget = 1000;
  std::uint16_t actionBudget = 100;
  std::uint16_t stepLength = 10;
  std::optional<std::uint16_t> seed;  // the last key 3 line's, if any
  bool interactive = false;
  // Keys 4, 5 and 6 (in zuvlab, or what the command chose instead).
  ArrivalRule arrivals = ArrivalRule::kStep;
  WorkRule work = WorkRule::kFixed;
  TimeRule time = TimeRule::kSteps;
  std::uint16_t cycleMinutes = 0;  // key 7
  bool closing = false;            // key 8
  // The business's day: whether the file has schedule lines (PRICHODY or
  // SMENY), and the clock at elapsed second 0 in seconds of the day
  // (SMENY's "OTVARA"), if given. The run itself uses neither.
  bool scheduled = false;
  std::optional<std::int32_t> opening;
  // Whether the file shapes a day (a schedule or a cycle).
  bool HasDay() const { return scheduled || cycleMinutes != 0; }
};

// What the costs section (NAKLADY) declares, by code: a resource's cost
// per hour of its presence and a service's cost of material per whole unit
// of quantity, in money units. A later line for the same code replaces the
// earlier one. The run itself never uses them.
struct ScenarioCosts {
  std::map<std::uint8_t, double> perHour;  // by resource code
  std::map<std::uint8_t, double> perUnit;  // by service code
};

// The whole file's meaning. Services and resources are in file order.
struct Scenario {
  std::vector<ServiceRecord> services;
  std::vector<ResourceRecord> resources;
  ScenarioSettings settings;
  ScenarioCosts costs;
  std::map<std::uint8_t, PatienceRule> patience;  // by service code
  Schedule schedule;  // PRICHODY and SMENY, in file order
  std::vector<Route> routes;  // TRASY, in file order
  std::vector<Skill> skills;  // ZRUCNOSTI, in file order
};

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_H_
