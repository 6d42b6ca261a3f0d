// The random arrivals of one step, by either of the two arrival rules, and
// the work sizes of the requests.
#ifndef ZUV_ENGINE_ARRIVALS_H_
#define ZUV_ENGINE_ARRIVALS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/customer_stream.h"
#include "model/clock.h"

namespace zuv {

class RandomSource;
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
  // Walks `services`.
  void Start(ServiceList& services, std::uint64_t seed);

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
  std::optional<double> NextArrival() const;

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
    double next = 0;  // the next arrival time; unused for a mean gap of 0
  };
  struct Arrival {
    double time;
    std::size_t place;
    std::uint16_t quantity;
    float size;
  };
  std::vector<Customers> services_;  // by place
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
void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random,
                      RunObserver* observer = nullptr, Elapsed elapsed = 0,
                      CustomerSource* sizes = nullptr);

}  // namespace zuv

#endif  // ZUV_ENGINE_ARRIVALS_H_
