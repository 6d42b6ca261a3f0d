// The random arrivals of one step, by either of the two arrival rules, and
// the work sizes of the requests.
#ifndef ZUV_ENGINE_ARRIVALS_H_
#define ZUV_ENGINE_ARRIVALS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/agenda.h"
#include "engine/customer_stream.h"
#include "model/clock.h"

namespace zuv {

class RandomSource;
class RateTable;
class RunObserver;
class RequestQueue;
class Service;
class ServiceList;

// How requests arrive (control key 4).
enum class ArrivalRule : std::uint8_t {
  kStep = 0,     // a count per step from the run's random source
  kPoisson = 1,  // a Poisson process per service, in continuous time
};

// How long a duration resource works on a request (control key 5).
enum class WorkRule : std::uint8_t {
  kFixed = 0,        // its duration
  kExponential = 1,  // its duration times the request's work size
};

// The per-service streams and the next arrival of each service. Started
// before the first step of a run; the draws of one service never depend on
// another service, on the step length or on the resources.
class CustomerSource {
 public:
  // Streams for every service of `services` from the run's `seed`; each
  // service with a mean gap above 0 draws the gap to its first arrival.
  // Walks `services`. With `rates` (which must outlive the source), a
  // service with lines there arrives as a Poisson process whose rate is
  // the inverse of the mean gap in force: each gap's exponential draw is
  // worked off along the cumulative rate, from the same stream.
  void Start(ServiceList& services, std::uint64_t seed,
             const RateTable* rates = nullptr);

  // The Poisson rule: appends to `queue` every request whose arrival time
  // lies in [from, to), in order of arrival time across services (equal
  // times in list order). Per service and request: its quantity from a
  // uniform fraction, then (with `sized`) its work size, then the gap to
  // the next arrival, exponential with the service's mean gap. Nothing when
  // `to` is not after `from`. An `observer` hears of each arrival at `to`.
  void Arrive(Elapsed from, Elapsed to, bool sized, RequestQueue& queue,
              RunObserver* observer);

  // The earliest time at which a service's next request arrives; none
  // without arrivals.
  std::optional<double> NextArrival() const { return next_; }

  // The event rule: appends to `queue` every request that arrives at the
  // instant `instant` (at most NextArrival), services in list order, each
  // drawn as by Arrive. An `observer` hears of each at `instant`.
  void ArriveAt(double instant, bool sized, RequestQueue& queue,
                RunObserver* observer);

  // The work size of the next request of the service at `place`:
  // exponential with mean 1, from the service's own work stream.
  float DrawWorkSize(std::size_t place) {
    return static_cast<float>(services_[place].work.Exponential());
  }

 private:
  struct Customers {
    const Service* service = nullptr;
    CustomerStream arrivals;
    CustomerStream work;
    double next = 0;  // the next arrival time; unused without arrivals
    bool arriving = false;  // a mean gap above 0, or lines in the rates
  };
  // Moves `customers.next` on by one gap, drawn from its stream.
  void DrawNext(std::size_t place, Customers& customers);
  struct Arrival {
    double time;
    std::size_t place;
    std::uint16_t quantity;
    float size;
  };
  // NextArrival, found again whenever a service's next arrival moves.
  void FindNext();

  std::vector<Customers> services_;  // by place
  const RateTable* rates_ = nullptr;
  std::optional<double> next_;
  std::vector<Arrival> step_;        // the step's arrivals, kept for reuse
};

// The step rule. For each service in list order with a mean gap above 0:
// one draw for the count, round(stepLength / meanGap + U), then one draw
// per new request for its quantity, round((high - low) mod 65536 * U +
// low); counts and quantities keep their low 16 bits. The requests are
// appended to `queue` in that order, arrived at `elapsed`. With `sizes`,
// each request also takes a work size from its service's stream there.
// Walks `services`. An `observer` hears of each arrival, at the run's
// elapsed time `elapsed`.
// With `rates`, a service with lines there counts by the gap in force at
// `start` instead of its own (a gap of 0 draws nothing).
void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random,
                      RunObserver* observer = nullptr, Elapsed elapsed = 0,
                      CustomerSource* sizes = nullptr,
                      const RateTable* rates = nullptr, double start = 0);

// What a run's arrivals draw from and add to; none owned.
struct ArrivalParts {
  ServiceList* services = nullptr;
  RandomSource* random = nullptr;    // the step rule's
  CustomerSource* customers = nullptr;  // started, when the rule or the work sizes need it
  bool sized = false;                // each request draws a work size
  // The mean gaps by stretch, when the scenario has them: by the step
  // rule a stride takes the gap in force at its start.
  const RateTable* rates = nullptr;
};

class ArrivalRuleKind;

// The arrivals of one run by one rule, as a source of timed events.
class ArrivalProcess : public EventSource {
 public:
  // The rule that made it and the mean gaps by stretch of the run (may be
  // none), for what it can still bring; set as the run starts. Both must
  // outlive it.
  void Follow(const ArrivalRuleKind& kind, const RateTable* rates) {
    kind_ = &kind;
    rates_ = rates;
  }
  // While its rule can still bring requests of `service`, the smallest
  // quantity the rule's draws give (ArrivalRuleKind); by the event rule a
  // service with mean gaps by stretch brings them while a stretch with a
  // gap above 0 lies ahead.
  std::optional<std::uint16_t> LeastQuantityToCome(
      const Service& service, const Prospect& prospect) const override;

  // The step engine: the requests of a step of `stepLength` seconds whose
  // clock advance covers [from, to).
  virtual void ArriveInStep(std::uint16_t stepLength, Elapsed from, Elapsed to,
                            RequestQueue& queue, RunObserver* observer) = 0;
  // The event rule: the requests that arrive at `instant`, its NextEvent;
  // `stride` is the step length now, `elapsed` the instant's whole second.
  // An observer hears of each at `instant`.
  virtual void ArriveAt(double instant, std::uint16_t stride, Elapsed elapsed,
                        RequestQueue& queue, RunObserver* observer) = 0;
  // The event rule, before each instant: the step length is `stride` from
  // the instant `now` on.
  virtual void Stride(double /*now*/, std::uint16_t /*stride*/) {}
  // Whether every step of the step engine may bring requests, so that no
  // idle step can be skipped.
  virtual bool DrawsEveryStep() const = 0;

 private:
  const ArrivalRuleKind* kind_ = nullptr;
  const RateTable* rates_ = nullptr;
};

// One rule of arrivals: how its arrivals start, and what they can bring.
// Stateless; one object per rule lives for the program's life.
class ArrivalRuleKind {
 public:
  virtual ~ArrivalRuleKind() = default;

  // The arrivals of a run from its first step on, by `time` with the step
  // length `stride`. `parts` must outlive them.
  virtual std::unique_ptr<ArrivalProcess> Start(const ArrivalParts& parts,
                                                TimeRule time,
                                                std::uint16_t stride) const = 0;
  // Whether requests of `service` can still arrive, by `time` with steps
  // (or the console's strides) of `stepLength` seconds.
  virtual bool CanArrive(const Service& service, std::uint16_t stepLength,
                         TimeRule time) const = 0;
  // The smallest quantity that its draws can give a request of `service`.
  virtual std::uint16_t SmallestQuantity(const Service& service) const = 0;
  // Whether it draws from the services' own streams, so that a service's
  // customers depend only on the seed, its place and its own settings.
  virtual bool OwnStreams() const = 0;
  // Whether its requests come at the rate of one per mean gap whatever
  // the step length.
  virtual bool KeepsMeanGap() const = 0;
};

// The rule of `rule`, from the table of rules (engine/rules.h).
const ArrivalRuleKind& KindOf(ArrivalRule rule);

}  // namespace zuv

#endif  // ZUV_ENGINE_ARRIVALS_H_
