// The random arrivals of one step.
#ifndef ZUV_ENGINE_ARRIVALS_H_
#define ZUV_ENGINE_ARRIVALS_H_

#include <cstdint>

#include "model/clock.h"

namespace zuv {

class RandomSource;
class RunObserver;
class RequestQueue;
class ServiceList;

// For each service in list order with a mean gap above 0: one draw for the
// count, round(stepLength / meanGap + U), then one draw per new request for
// its quantity, round((high - low) mod 65536 * U + low); counts and
// quantities keep their low 16 bits. The requests are appended to `queue`
// in that order. Walks `services`. An `observer` hears of each arrival, at
// the run's elapsed time `elapsed`.
void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random,
                      RunObserver* observer = nullptr, Elapsed elapsed = 0);

}  // namespace zuv

#endif  // ZUV_ENGINE_ARRIVALS_H_
