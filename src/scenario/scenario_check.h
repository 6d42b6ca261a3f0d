// CheckScenario: reads a scenario file as the program does and names every
// line that the program accepts silently but that is probably a mistake.
#ifndef ZUV_SCENARIO_SCENARIO_CHECK_H_
#define ZUV_SCENARIO_SCENARIO_CHECK_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/agenda.h"
#include "engine/arrivals.h"

namespace zuv {

struct Finding {
  int line = 0;  // counted from 1; 0 for the file as a whole
  std::string text;  // Slovak, without the line number
};

// The findings of the file's bytes, in line order (those of the whole file
// last), for a run by the arrival, work and time rules of the file's keys
// 4, 5 and 6, or by `arrivals`, `work` and `time` where given.
std::vector<Finding> CheckScenario(std::string_view bytes,
                                   std::optional<ArrivalRule> arrivals = {},
                                   std::optional<WorkRule> work = {},
                                   std::optional<TimeRule> time = {});

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_CHECK_H_
