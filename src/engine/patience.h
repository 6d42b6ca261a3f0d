// Customers who do not wait forever: each request of a service with a
// patience rule gives up after waiting an exponential time with the
// rule's mean, drawn at its arrival from the service's own patience
// stream; with a waiting room, a request that does not start at its
// arrival and finds the room full leaves at once. Only the event rule
// (control key 6:1) runs them.
//
// The instants at which waiting requests give up are one source of timed
// events of the run's agenda: a heap of deadlines, each naming its request
// by the queue band it waits in and its arrival order. A request that
// starts first leaves its deadline behind, which is dropped when it comes
// to the top; a request that gives up leaves its band in constant time
// (RequestQueue::Depart). One limit: when the queue numbers its orders
// again (after 2^48 arrivals, RequestQueue::kOrderLimit) while a band holds
// departed places, that band's waiting requests keep their deadlines'
// old keys and no longer give up.
#ifndef ZUV_ENGINE_PATIENCE_H_
#define ZUV_ENGINE_PATIENCE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/agenda.h"
#include "engine/customer_stream.h"
#include "engine/observer.h"
#include "model/clock.h"
#include "model/request.h"

namespace zuv {

class RequestQueue;
class Routes;
class Service;
class ServiceList;
class TextOutput;

// One line of the section: a service's mean patience in seconds (0: its
// requests never give up) and, when given, the places of its waiting room.
struct PatienceRule {
  double mean = 0;
  std::optional<std::uint16_t> room;
};

// What one run's customers do when kept waiting. The rules are the
// scenario's, by service code, and stay across runs; the rest is one run's
// and starts again at Start. The service list and the queue given to
// Start must outlive the run.
class Patience final : public EventSource {
 public:
  // The rule for the services with code `code`; a later one replaces it.
  void SetRule(std::uint8_t code, const PatienceRule& rule) {
    rules_[code] = rule;
  }
  bool HasRules() const { return !rules_.empty(); }
  const std::map<std::uint8_t, PatienceRule>& rules() const { return rules_; }
  void ClearRules() { rules_.clear(); }

  // Starts a run: each service with a rule takes its own patience stream
  // from the run's `seed` and its place. Nothing waits.
  void Start(const ServiceList& services, RequestQueue& queue,
             std::uint64_t seed);
  // Forgets the run.
  void Reset();
  // From now on the trips of customers who give up or are turned away
  // end in `routes` (none: they have none).
  void CloseTripsIn(Routes* routes) { routes_ = routes; }
  // Whether Start found a service with a rule.
  bool Active() const { return !byPlace_.empty(); }

  // The earliest instant at which a request that still waits gives up.
  std::optional<double> NextEvent() const override;
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const override;

  // An observer that notes each arrival for Settle and tells `next` (may
  // be none) of it as well. Valid until the next call.
  RunObserver* Watching(RunObserver* next);

  // Every waiting request whose patience ends at or before `instant`
  // leaves, in the order of those ends: one "ODI" line each (with the
  // clock `clock`) when there is a log, and the observer hears of it.
  void GiveUp(double instant, ClockValue clock, Elapsed elapsed,
              TextOutput* log, RunObserver* observer);

  // After the arrivals that Watching noted and the dispatch of their
  // instant: each draws its patience (whether it waits or not, so that
  // the draws do not depend on the resources); one that still waits and
  // finds its service's room full is turned away ("NEP" line), one that
  // waits on is given its deadline.
  void Settle(ClockValue clock, Elapsed elapsed, TextOutput* log,
              RunObserver* observer);

  // The line "ODI cas: " or "NEP cas: " with `clock`, then as the queue's
  // request line without the price: tab, "sluzba: " name, tab, "mn.: "
  // quantity and unit.
  static void PrintLeaving(TextOutput& out, bool turnedAway, ClockValue clock,
                           const Request& request);

 private:
  struct Place {
    PatienceRule rule;
    CustomerStream stream;
    bool ruled = false;
  };
  struct Deadline {
    double at;
    std::uint64_t key;
    RequestBand* band;
    RequestBand::Ticket ticket;
  };
  struct Noted {
    const Service* service;
    std::uint16_t quantity;
    double arrival;
  };
  class Watch final : public RunObserver {
   public:
    explicit Watch(Patience& owner) : owner_(&owner) {}
    void OnArrival(const Request& request, Elapsed elapsed) override;
    RunObserver* next = nullptr;

   private:
    Patience* owner_;
  };
  static bool Later(const Deadline& a, const Deadline& b) {
    return a.at > b.at || (a.at == b.at && a.key > b.key);
  }
  // Drops the deadlines at the top whose request waits no longer.
  void DropStale() const;

  std::map<std::uint8_t, PatienceRule> rules_;
  std::vector<Place> byPlace_;  // by service index; empty without rules
  RequestQueue* queue_ = nullptr;
  Routes* routes_ = nullptr;
  mutable std::vector<Deadline> deadlines_;  // a heap, earliest first
  std::vector<Noted> noted_;                 // the instant's arrivals
  std::vector<double> drawn_;                // their patience, by note
  // Settle's working lists, kept for reuse: by service index the requests
  // waiting before each arrival, by note its band and place.
  std::vector<std::size_t> kept_;
  std::vector<std::optional<std::size_t>> places_;
  std::vector<RequestBand*> bands_;
  Watch watch_{*this};
};

}  // namespace zuv

#endif  // ZUV_ENGINE_PATIENCE_H_
