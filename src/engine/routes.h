// Visits and skills: where a customer goes when a visit's work is done
// (TRASY), and the further services a resource performs (ZRUCNOSTI). Only
// the event rule (control key 6:1) reads them.
#ifndef ZUV_ENGINE_ROUTES_H_
#define ZUV_ENGINE_ROUTES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/customer_stream.h"
#include "model/request.h"

namespace zuv {

class RunControl;
class Service;
class ServiceList;
class World;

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

// One customer's trip through the services, from the completion of its
// first visit until it leaves: when and where it came first, and how many
// visits it has begun.
struct Trip {
  double firstArrival = 0;
  std::size_t entry = 0;  // the index of the service it came to first
  std::uint32_t visits = 0;
};

// The scenario's routes and skills, in file order, which stay across runs;
// and by the event rule one run's routes: each service's own streams for
// the choice of where its customers go and for the visits that come to it
// by a route, and the trips of the customers still in the business. The
// service list given to Start must outlive the run.
class Routes {
 public:
  void AddRoute(const Route& route) { routes_.push_back(route); }
  void AddSkill(const Skill& skill) { skills_.push_back(skill); }
  const std::vector<Route>& routes() const { return routes_; }
  const std::vector<Skill>& skills() const { return skills_; }
  bool HasRoutes() const { return !routes_.empty(); }
  bool HasSkills() const { return !skills_.empty(); }

  // One route of a run: the next service (none when no service has the
  // line's code: the customer leaves) and its share.
  struct Way {
    const Service* next;
    std::uint16_t share;
  };

  // Starts a run from the run's `seed`: each service that has route lines
  // takes its ways (the lines of its code, in file order), and every
  // service its own streams. Nothing is under way.
  void Start(const ServiceList& services, std::uint64_t seed);
  // Forgets the run.
  void Reset();
  // Whether Start found a service with routes.
  bool Active() const { return !places_.empty(); }

  // The ways out of the service at `index`; empty for one without routes.
  std::span<const Way> WaysOf(std::size_t index) const {
    return index < places_.size() ? std::span<const Way>(places_[index].ways)
                                  : std::span<const Way>();
  }

  // Where a customer whose visit of `service` is done goes: a uniform
  // draw in [0, 100) from the service's route stream picks the first way
  // whose running total of shares lies above it; none (the customer
  // leaves) past them all, or for a way to no service. A service without
  // routes draws nothing.
  const Service* Choose(const Service& service);
  // The request of a visit that comes to `next` at `instant` on `trip`:
  // its quantity from a uniform fraction, then (with `sized`) its work
  // size, both from next's visit stream.
  Request Visit(const Service& next, double instant, bool sized,
                std::uint32_t trip);

  // The trips: Open gives a new one's number (never 0), which Close gives
  // back for reuse once the customer has left.
  std::uint32_t Open(double firstArrival, std::size_t entry);
  Trip& TripOf(std::uint32_t trip) { return trips_[trip - 1]; }
  const Trip& TripOf(std::uint32_t trip) const { return trips_[trip - 1]; }
  void Close(std::uint32_t trip);
  // The trips under way.
  std::size_t OpenTrips() const { return trips_.size() - unused_.size(); }

 private:
  struct Place {
    std::vector<Way> ways;
    CustomerStream choice;
    CustomerStream visits;
  };
  std::vector<Route> routes_;
  std::vector<Skill> skills_;
  std::vector<Place> places_;  // by service index; empty without routes
  std::vector<Trip> trips_;
  std::vector<std::uint32_t> unused_;
};

// The endless-run proof by the event rule, when routes can bring requests:
// whether a completion of a counted service of `control` can still come.
// Requests come to a service from outside (its arrivals) and by a route
// from a service whose completions can still come; a service's completion
// can come when its work is in progress, or when requests of it wait or
// can come and one of its resources takes the smallest quantity of them
// (or of its draws) and may be present.
bool RoutedCompletionPossible(const World& world, const RunControl& control);

}  // namespace zuv

#endif  // ZUV_ENGINE_ROUTES_H_
