#include "engine/arrivals.h"

#include <memory>

#include "engine/observer.h"
#include "engine/random_source.h"
#include "model/request.h"
#include "model/rounding.h"
#include "model/service.h"

namespace zuv {

void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random,
                      RunObserver* observer, Elapsed elapsed) {
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    if (service->meanGap() == 0) continue;
    double expected = static_cast<double>(stepLength) /
                      static_cast<double>(service->meanGap());
    std::uint16_t count = RoundHalfAwayLow16(expected + random.UniformFraction());
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint16_t quantity = service->QuantityFor(random.UniformFraction());
      auto request = std::make_unique<Request>(service, quantity);
      const Request& arrived = *request;
      queue.Append(std::move(request));
      if (observer != nullptr) observer->OnArrival(arrived, elapsed);
    }
  }
}

}  // namespace zuv
