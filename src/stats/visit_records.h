// VisitRecorder: an observer that turns the events of one run into one
// record per customer visit and one per change of a resource's state, and
// hands each to a sink as soon as it is complete, so that a run keeps in
// memory only the customers still waiting or in service.
#ifndef ZUV_STATS_VISIT_RECORDS_H_
#define ZUV_STATS_VISIT_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "engine/observer.h"
#include "model/clock.h"

namespace zuv {
class World;
}

namespace zuv::stats {

// How a visit ended, or where it stood when the run ended.
enum class Outcome {
  kServed,     // its work was done
  kInService,  // its work was still going on at the end
  kWaiting,    // it was still waiting at the end
  kReleased,   // the console released its resource before the work was done
  kCleared,    // the console cleared it from the queue
  kGaveUp,     // it left the queue when its patience ran out
  kTurnedAway, // it found the waiting room full and left at its arrival
};

// One visit of one customer. Times are the run's elapsed seconds; a time
// the visit has not reached is NaN. A customer who goes on by a route to
// another service keeps its number there, and its visits count 1, 2, ...
// along its trip.
struct VisitRecord {
  std::uint64_t customer = 0;  // 1, 2, ... in the order of arrival over the run
  std::uint32_t visit = 1;
  std::size_t service = 0;     // row in the scenario's services
  double arrival = 0;
  double start = 0;            // NaN: it never started
  double end = 0;              // when it left its resource; NaN: it did not
  // From arrival to start; for one that never started, to the end of the
  // run (its age) or to its clearing.
  double wait = 0;
  double work = 0;             // the work it was given, due - start; NaN: none
  std::ptrdiff_t resource = -1;  // row in the scenario's resources; -1: none
  std::uint16_t quantity = 0;  // hundredths of the service's unit
  std::uint64_t price = 0;     // quantity x price, ten-thousandths of money (earned if started)
  std::uint64_t queueAtArrival = 0;  // of its service's requests waiting as it came
  Outcome outcome = Outcome::kServed;
};

enum class ResourceState {
  kBusy,  // a start: it works
  kHeld,  // its work is done; it turns free at the step's end
  kFree,
};

// One change of a resource's state, at elapsed `time`.
struct StateRecord {
  std::size_t resource = 0;  // row in the scenario's resources
  double time = 0;
  ResourceState state = ResourceState::kBusy;
  std::uint64_t customer = 0;  // whose work it is
};

// Receives the records of a run as they are complete: a visit when its
// customer leaves (or at the run's end), a state as it changes.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // A run with `seed` begins: its records follow.
  virtual void RunStarts(std::uint32_t /*seed*/) {}
  virtual void Visit(const VisitRecord& record) = 0;
  virtual void State(const StateRecord& record) = 0;
};

// Watches one world from before its first step, as RunStatistics does;
// the world and the sink must outlive the recorder. Finish, called once at
// the end of the run and before the world moves on, hands on the visits
// still in service (by resource) and still waiting (in order of arrival).
class VisitRecorder final : public RunObserver {
 public:
  VisitRecorder(const World& world, RecordSink& sink);

  void OnArrival(const Request& request, Elapsed elapsed) override;
  void OnStart(const Request& request, const Action& action, Elapsed elapsed) override;
  void OnCompletion(const Action& action, Elapsed elapsed) override;
  void OnRelease(const Action& action, Elapsed elapsed) override;
  void OnClear(const Request& request, Elapsed elapsed) override;
  void OnGiveUp(const Request& request, double at, Elapsed elapsed) override;
  void OnTurnAway(const Request& request, Elapsed elapsed) override;

  void Finish(Elapsed end);

 private:
  // What tells a waiting request apart: its arrival, quantity and work
  // size. Requests alike in all three wait in one band in arrival order and
  // start in that order, so the earliest customer of a key is the one.
  using Key = std::tuple<double, std::uint16_t, float>;
  struct Waiting {
    std::uint64_t customer;
    std::uint64_t queueAtArrival;
    std::uint32_t visit;
  };
  struct ServiceState {
    std::uint64_t waiting = 0;
    std::map<Key, std::deque<Waiting>> customers;
  };
  struct Running {
    bool busy = false;
    VisitRecord visit;
  };

  static Key KeyOf(const Request& request);
  // The customer of `request`, taken out of its service's waiting ones.
  Waiting Take(const Request& request);
  void Left(const Action& action, double end, Outcome outcome);
  // A waiting customer left the queue at `at` without a start.
  void Left(const Request& request, double at, Outcome outcome);

  const World* world_;
  RecordSink* sink_;
  std::uint64_t customers_ = 0;
  std::vector<ServiceState> services_;
  std::vector<Running> resources_;
  // The customers on their way by a route, by trip, from the completion
  // that sent them to their arrival at the next service.
  std::map<std::uint32_t, std::uint64_t> onTheirWay_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_VISIT_RECORDS_H_
