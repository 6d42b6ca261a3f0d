/*
 * Draws the requests that arrive in one step and appends them to the queue, by one of two rules.
 * GenerateArrivals draws a count per service from the run's shared random source, while
 * CustomerSource keeps each service's next arrival time and hands over those the step has reached.
 * Start must come before Arrive and DrawWorkSize, because it fills services_ in list order, and a
 * service's index() has to match its place there.
 */
#include "engine/arrivals.h"

#include <algorithm>

#include "engine/observer.h"
#include "engine/random_source.h"
#include "model/request.h"
#include "model/service.h"

namespace zuv {

void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random,
                      RunObserver* observer, Elapsed elapsed,
                      CustomerSource* sizes) {
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    // Skipped before any draw, so a service without arrivals leaves the shared random sequence as
    // it was for the services after it.
    if (service->meanGap() == 0) continue;
    std::uint16_t count = service->CountAt(stepLength, random.FractionStep());
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint16_t quantity = service->QuantityAt(random.FractionStep());
      float size =
          sizes != nullptr ? sizes->DrawWorkSize(service->index()) : 1.0f;
      const Request arrived(service, quantity, static_cast<double>(elapsed),
                            size);
      queue.Append(arrived);
      if (observer != nullptr) observer->OnArrival(arrived, elapsed);
    }
  }
}

void CustomerSource::Start(ServiceList& services, std::uint64_t seed) {
  services_.clear();
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    Customers& customers = services_.emplace_back();
    // Only the pointer is kept, so the services must outlive this source or its next Start.
    customers.service = service;
    customers.arrivals = CustomerStream(seed, service->index(),
                                        CustomerStream::Purpose::kArrivals);
    customers.work =
        CustomerStream(seed, service->index(), CustomerStream::Purpose::kWork);
    if (service->meanGap() > 0) {
      customers.next = static_cast<double>(service->meanGap()) *
                       customers.arrivals.Exponential();
    }
  }
}

std::optional<double> CustomerSource::NextArrival() const {
  std::optional<double> earliest;
  for (const Customers& customers : services_) {
    // Its next is still 0 and would otherwise pass for the earliest arrival.
    if (customers.service->meanGap() == 0) continue;
    if (!earliest || customers.next < *earliest) earliest = customers.next;
  }
  return earliest;
}

void CustomerSource::Arrive(Elapsed from, Elapsed to, bool sized,
                            RequestQueue& queue, RunObserver* observer) {
  // From here on only the end of the step is tested, so arrivals fall in [from, to) only when each
  // call begins where the last one ended.
  if (to <= from) return;
  auto end = static_cast<double>(to);
  step_.clear();
  std::size_t arriving = 0;  // services with an arrival in the step
  for (std::size_t place = 0; place < services_.size(); ++place) {
    Customers& customers = services_[place];
    const Service& service = *customers.service;
    if (service.meanGap() == 0 || !(customers.next < end)) continue;
    ++arriving;
    auto gap = static_cast<double>(service.meanGap());
    // With a mean gap of 4, next at 12 and end at 20, gap draws of 0.5 and 2 give arrivals at 12
    // and 14 and leave 22 for a later step. An arrival at exactly 20 also waits.
    do {
      std::uint16_t quantity =
          service.QuantityFor(customers.arrivals.Uniform());
      float size =
          sized ? static_cast<float>(customers.work.Exponential()) : 1.0f;
      step_.push_back({customers.next, place, quantity, size});
      customers.next += gap * customers.arrivals.Exponential();
    } while (customers.next < end);
  }
  if (arriving > 1) {
    // Each service's arrivals are in time order and the services in list
    // order, so a stable sort keeps equal times in list order.
    std::stable_sort(step_.begin(), step_.end(),
                     [](const Arrival& a, const Arrival& b) {
                       return a.time < b.time;
                     });
  }
  for (const Arrival& arrival : step_) {
    const Request arrived(services_[arrival.place].service, arrival.quantity,
                          arrival.time, arrival.size);
    queue.Append(arrived);
    if (observer != nullptr) observer->OnArrival(arrived, to);
  }
}

}  // namespace zuv
