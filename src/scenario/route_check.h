// The findings of a scenario's routes and skills (TRASY, ZRUCNOSTI): the
// sections without the event rule, routes to or from services that do not
// exist, shares of one service over 100, cycles of routes that no customer
// ever leaves, and skills that cannot work.
#ifndef ZUV_SCENARIO_ROUTE_CHECK_H_
#define ZUV_SCENARIO_ROUTE_CHECK_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/scenario_check.h"
#include "scenario/scenario_lines.h"

namespace zuv {

// What the checker saw of the file that the findings need: it hands on
// the lines of the two sections and of the resources as it reads them.
class RouteFacts {
 public:
  // A line of a section that the event rule alone reads: a keyword, or a
  // record of TRASY or ZRUCNOSTI.
  void Keyword(int line, Section section);
  void Record(int line, Section section, const Fields& fields);
  // A service's line with code `code` (the first of each code counts).
  void Service(int line, std::uint8_t code);
  // A resource's line: its code, its service's code and whether it is a
  // speed resource.
  void Resource(int line, std::uint8_t code, std::uint8_t service, bool speed);

  // The findings, in file order of their lines, by whether the file's own
  // time rule is the event rule (`fileEvents`): without it zuv rejects
  // the file, and that is all that is said.
  std::vector<Finding> Findings(bool fileEvents) const;
  // Whether a skill line of a resource that exists names the service with
  // code `code`, so that the resource performs it too.
  bool PerformedBySkill(std::uint8_t code) const;
  // Whether zuv rejects the file for them.
  bool Rejects(bool fileEvents) const { return keyword_ != 0 && !fileEvents; }

 private:
  struct RouteSeen {
    int line;
    RouteLine route;
  };
  struct SkillSeen {
    int line;
    SkillLine skill;
    std::string value;  // field 3 as written
    bool hasValue = false;
  };
  struct ResourceSeen {
    int line = 0;  // 0: no resource has the code
    std::uint8_t service = 0;
    bool speed = false;
  };
  int keyword_ = 0;  // the first keyword of either section
  std::vector<RouteSeen> routes_;
  std::vector<SkillSeen> skills_;
  std::array<int, 256> serviceLine_{};  // by code; 0: none
  std::array<ResourceSeen, 256> resources_{};  // the first of each code
  std::vector<ResourceSeen> resourceLines_;    // every one, in file order
};

}  // namespace zuv

#endif  // ZUV_SCENARIO_ROUTE_CHECK_H_
