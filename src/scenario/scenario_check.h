// CheckScenario: reads a scenario file as the program does and names every
// line that the program accepts silently but that is probably a mistake.
#ifndef ZUV_SCENARIO_SCENARIO_CHECK_H_
#define ZUV_SCENARIO_SCENARIO_CHECK_H_

#include <functional>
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
  // The program reads the line otherwise than written, or not at all (a
  // number that is none read as 0, a value that wraps, a line cut, a blank
  // line, a broken keyword, a cost that is not counted): what a run of the
  // file means is not what it says. Every command that runs the file
  // warns of these.
  bool changesRun = false;
};

// The findings of the file's bytes, in line order (those of the whole file
// last), for a run by the arrival, work and time rules of the file's keys
// 4, 5 and 6, or by `arrivals`, `work` and `time` where given. `nowAndThen`,
// when given, is called every few thousand lines; it may throw to stop the
// check (a stop signal, say).
std::vector<Finding> CheckScenario(std::string_view bytes,
                                   std::optional<ArrivalRule> arrivals = {},
                                   std::optional<WorkRule> work = {},
                                   std::optional<TimeRule> time = {},
                                   const std::function<void()>& nowAndThen = {});

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_CHECK_H_
