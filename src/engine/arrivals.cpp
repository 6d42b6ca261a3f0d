#include "engine/arrivals.h"

#include <memory>

#include "engine/random_source.h"
#include "model/request.h"
#include "model/rounding.h"
#include "model/service.h"

namespace zuv {

void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random) {
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    if (service->meanGap() == 0) continue;
    double expected = static_cast<double>(stepLength) /
                      static_cast<double>(service->meanGap());
    std::uint16_t count = RoundHalfAwayLow16(expected + random.UniformFraction());
    auto span = static_cast<std::uint16_t>(service->highQuantity() -
                                           service->lowQuantity());
    for (std::uint16_t i = 0; i < count; ++i) {
      double u = random.UniformFraction();
      std::uint16_t quantity = RoundHalfAwayLow16(
          static_cast<double>(span) * u +
          static_cast<double>(service->lowQuantity()));
      queue.Append(std::make_unique<Request>(service, quantity));
    }
  }
}

}  // namespace zuv
