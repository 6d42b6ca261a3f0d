/*
 * Moves customers between services during a run and proves whether a routed run can still reach
 * its targets. Start turns the route lines into a table by service index with two random streams
 * for each service; Choose draws the next service from one, and Visit builds that visit's request
 * from the other. Open and Close hand out and take back trip numbers. RoutedCompletionPossible
 * reads the route lines themselves and spreads possible completions along them.
 */
#include "engine/routes.h"

#include <algorithm>
#include <optional>

#include "engine/agenda.h"
#include "engine/arrivals.h"
#include "engine/run_control.h"
#include "engine/schedule.h"
#include "engine/world.h"
#include "model/action.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv {
namespace {

// The route streams are keyed apart from every other stream of a place:
// the run's seed is mixed with these words first.
constexpr std::uint64_t kChoiceSalt = 0x726f757465730000ull;  // "routes"
// The salts must differ: both streams of a service are built from the same index and purpose, so
// only the salt tells them apart.
constexpr std::uint64_t kVisitSalt = 0x7669736974730000ull;   // "visits"

}  // namespace

void Routes::Start(const ServiceList& services, std::uint64_t seed) {
  Reset();
  if (routes_.empty()) return;
  auto& list = const_cast<ServiceList&>(services);
  places_.resize(list.count());
  for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
    const auto* service = As<Service>(item);
    Place& place = places_[service->index()];
    for (const Route& route : routes_) {
      if (route.code == service->code()) {
        place.ways.push_back({list.FindById(route.next), route.share});
      }
    }
    place.choice = CustomerStream(Mix64(seed ^ kChoiceSalt), service->index(),
                                  CustomerStream::Purpose::kArrivals);
    place.visits = CustomerStream(Mix64(seed ^ kVisitSalt), service->index(),
                                  CustomerStream::Purpose::kArrivals);
  }
}

// The route and skill lines stay; trip numbers handed out before are void.
void Routes::Reset() {
  places_.clear();
  trips_.clear();
  unused_.clear();
}

const Service* Routes::Choose(const Service& service) {
  Place& place = places_[service.index()];
  if (place.ways.empty()) return nullptr;
  // With shares 30 and 50, a draw of 45 fails 45 < 30 but meets 45 < 80 and takes the second way;
  // a draw of 85 passes both and the customer leaves. A share of 0 does not raise the total, so
  // its way is never taken.
  double drawn = 100.0 * place.choice.Uniform();
  double total = 0;
  for (const Way& way : place.ways) {
    total += way.share;
    if (drawn < total) return way.next;
  }
  return nullptr;
}

Request Routes::Visit(const Service& next, double instant, bool sized,
                      std::uint32_t trip) {
  Place& place = places_[next.index()];
  // The quantity is drawn before the size; swapping them would change what a given seed yields.
  std::uint16_t quantity = next.QuantityFor(place.visits.Uniform());
  float size = sized ? static_cast<float>(place.visits.Exponential()) : 1.0f;
  return Request(&next, quantity, instant, size, trip);
}

// A number is the record's index plus 1. With trips 1 and 2 open, closing 1 makes the next Open
// return 1 again, and the one after it 3.
std::uint32_t Routes::Open(double firstArrival, std::size_t entry) {
  if (!unused_.empty()) {
    std::uint32_t trip = unused_.back();
    unused_.pop_back();
    TripOf(trip) = {firstArrival, entry, 1};
    return trip;
  }
  trips_.push_back({firstArrival, entry, 1});
  return static_cast<std::uint32_t>(trips_.size());
}

// Give each number back only once, or two customers would share one record.
void Routes::Close(std::uint32_t trip) { unused_.push_back(trip); }

bool RoutedCompletionPossible(const World& world, const RunControl& control) {
  const ServiceList& services = *world.services;
  const std::size_t count = services.count();
  const Agenda& agenda = world.agenda();
  const Prospect prospect = control.ProspectOf(world);
  const Routes& routes = world.routes;

  std::vector<const Service*> byIndex(count, nullptr);
  {
    auto& list = const_cast<ServiceList&>(services);
    for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
      const auto* service = As<Service>(item);
      byIndex[service->index()] = service;
    }
  }
  // By service index: work in progress, the smallest quantity that waits
  // or that a source of the agenda can still bring.
  std::vector<bool> working(count, false);
  std::vector<std::optional<std::uint16_t>> least(count);
  for (const Service* service : byIndex) {
    std::size_t index = service->index();
    CodeSet own;
    own.Include(service->code());
    working[index] = agenda.CompletesWorkOf(own, prospect);
    least[index] = LeastQuantityOf(world, *service, prospect);
  }
  // Whether some resource of the service takes `quantity` and may be
  // present.
  auto takes = [&](const Service& service, std::uint16_t quantity) {
    const ResourceGroup* group = world.resources->GroupOf(service);
    for (std::size_t slot = 0; group != nullptr && slot < group->size();
         ++slot) {
      const Resource* member = group->At(slot);
      if (member->ExactWorkTime(quantity, 0.0f) &&
          agenda.MayBePresent(*member, prospect)) {
        return true;
      }
    }
    return false;
  };
  std::vector<bool> completes(count, false);
  for (std::size_t index = 0; index < count; ++index) {
    // The test of least[index] guards the dereference after it.
    completes[index] =
        working[index] || (least[index] && takes(*byIndex[index], *least[index]));
  }
  // A visit by a route draws its quantity from the next service's own
  // stream: any that its draws can give.
  // The routes' lines, read before the run starts them too.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Route& route : routes.routes()) {
      const Service* next = services.FindById(route.next);
      if (next == nullptr || route.share == 0 || completes[next->index()]) continue;
      bool from = false;
      for (std::size_t index = 0; index < count && !from; ++index) {
        from = completes[index] && byIndex[index]->code() == route.code;
      }
      if (from && takes(*next, next->SmallestQuantity(true))) {
        completes[next->index()] = true;
        changed = true;
      }
    }
  }
  // Services that are not counted matter only as steps on the way to a counted one.
  for (std::size_t index = 0; index < count; ++index) {
    if (completes[index] &&
        control.countedServices.Contains(byIndex[index]->code())) {
      return true;
    }
  }
  return false;
}

}  // namespace zuv
