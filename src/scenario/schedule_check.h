// The findings of a scenario's schedule sections (PRICHODY, SMENY): empty
// or overlapping stretches, stretches outside the run or the cycle, lines
// for codes that no service or resource has, demand at hours when none of
// a service's resources is present, hours whose offered load reaches the
// capacity present, and a closing time at which nobody is left to serve
// those inside.
#ifndef ZUV_SCENARIO_SCHEDULE_CHECK_H_
#define ZUV_SCENARIO_SCHEDULE_CHECK_H_

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "scenario/scenario_check.h"
#include "scenario/scenario_lines.h"

namespace zuv {

// What the checker saw of the file that the schedule's findings need.
struct ScheduleFacts {
  struct Line {
    int number = 0;
    bool shift = false;  // SMENY; else PRICHODY
    ScheduleLine line;
  };
  struct ServiceFacts {
    int number = 0;  // its line
    std::uint8_t code = 0;
    std::uint16_t meanGap = 0;
    std::vector<std::uint8_t> members;  // codes of the resources that work for it
    // Each member's mean time of work on a request, in seconds (by the
    // event rule: exactly its work), in the order of `members`.
    std::vector<double> work;
  };
  std::vector<Line> lines;  // in file order
  std::vector<ServiceFacts> services;  // the first service of each code
  std::array<bool, 256> resourceCode{};
  double cycle = 0;  // seconds; 0: none
  // Demand from this elapsed time on does not count (the run has ended).
  double horizon = std::numeric_limits<double>::infinity();
  // The closing rule (key 8): at the horizon the doors close and those
  // inside are still served.
  bool closing = false;
};

// The findings, none of which changes what a run means (changesRun false).
std::vector<Finding> CheckSchedule(const ScheduleFacts& facts);

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCHEDULE_CHECK_H_
