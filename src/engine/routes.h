// Visits and skills: where a customer goes when a visit's work is done
// (TRASY), and the further services a resource performs (ZRUCNOSTI). Only
// the event rule (control key 6:1) reads them.
#ifndef ZUV_ENGINE_ROUTES_H_
#define ZUV_ENGINE_ROUTES_H_

#include <cstdint>
#include <vector>

namespace zuv {

// One route: a request of service `code` whose work is done goes on, with
// `share` per cent, as a new request of service `next`.
struct Route {
  std::uint8_t code = 0;
  std::uint8_t next = 0;
  std::uint16_t share = 0;
};

// One skill: resource `resource` also performs service `service`, with
// `speed` (a speed resource's) or `duration` (a duration resource's) for
// it; both are read from the line, the resource's kind picks one.
struct Skill {
  std::uint8_t resource = 0;
  std::uint8_t service = 0;
  double speed = 0;
  std::uint16_t duration = 0;
};

// The scenario's routes and skills, in file order; they stay across runs.
class Routes {
 public:
  void AddRoute(const Route& route) { routes_.push_back(route); }
  void AddSkill(const Skill& skill) { skills_.push_back(skill); }
  const std::vector<Route>& routes() const { return routes_; }
  const std::vector<Skill>& skills() const { return skills_; }
  bool HasRoutes() const { return !routes_.empty(); }
  bool HasSkills() const { return !skills_.empty(); }

 private:
  std::vector<Route> routes_;
  std::vector<Skill> skills_;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_ROUTES_H_
