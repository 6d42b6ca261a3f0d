/*
 * Brings customers into the request queue by one of two rules. The step rule draws a count per
 * service for a whole step or stride from the run's shared random source. The Poisson rule keeps
 * each service's next arrival time, drawn from that service's own streams, and takes arrivals as
 * time reaches them. A rule object makes the arrival process for a run, and the process then
 * serves both the step engine and the event run. A rate table, where it covers a service, takes
 * the place of the service's mean gap.
 */
#include "engine/arrivals.h"

#include <algorithm>
#include <cmath>

#include "engine/observer.h"
#include "engine/random_source.h"
#include "engine/schedule.h"
#include "model/fraction.h"
#include "model/rounding.h"
#include "model/request.h"
#include "model/service.h"

namespace zuv {
namespace {

// The step rule: a count per step from the run's random source, and under
// the event rule its requests arrive at the instant each stride ends (none
// while the stride is 0).
class StepArrivals final : public ArrivalProcess {
 public:
  // Its first stride is set before the run's first instant (Stride).
  explicit StepArrivals(const ArrivalParts& parts) : parts_(parts) {
    for (ListItem* item = parts.services->First(); item != nullptr;
         item = parts.services->Next()) {
      const auto* service = As<Service>(item);
      // A mean gap or an entry in the rate table is enough. With neither in any service, Stride
      // sets no instant and the event run gets no arrival events from here.
      any_ = any_ || service->meanGap() > 0 ||
             (parts.rates != nullptr && parts.rates->Has(service->index()));
    }
  }
  std::optional<double> NextEvent() const override { return next_; }
  std::uint64_t QuietSteps(Elapsed, Elapsed, std::uint64_t) const override {
    // No step may be skipped, even one that brings nobody: the draws come from the shared random
    // source, and leaving some out would change the numbers drawn after them.
    return 0;
  }
  bool DrawsEveryStep() const override { return true; }
  void ArriveInStep(std::uint16_t stepLength, Elapsed, Elapsed to,
                    RequestQueue& queue, RunObserver* observer) override {
    GenerateArrivals(stepLength, *parts_.services, queue, *parts_.random,
                     observer, to, parts_.sized ? parts_.customers : nullptr);
  }
  void ArriveAt(double instant, std::uint16_t stride, Elapsed elapsed,
                RequestQueue& queue, RunObserver* observer) override {
    // Strides start at whole seconds, so `instant` is one.
    GenerateArrivals(stride, *parts_.services, queue, *parts_.random, observer,
                     elapsed, parts_.sized ? parts_.customers : nullptr,
                     parts_.rates, instant - stride);
    // A stride of 0 leaves no next instant, so arrivals stop until Stride is called with a
    // positive one.
    next_.reset();
    if (stride > 0) next_ = instant + stride;
  }
  void Stride(double now, std::uint16_t stride) override {
    // An instant already set stays, so a changed stride takes effect only after the arrivals now
    // pending. Otherwise the stride starts at the whole second: now 12.7 with stride 10 gives 22.
    if (any_ && !next_ && stride > 0) {
      next_ = static_cast<double>(static_cast<Elapsed>(now)) + stride;
    }
  }

 private:
  ArrivalParts parts_;
  bool any_ = false;  // some service has arrivals
  std::optional<double> next_;
};

class StepRule final : public ArrivalRuleKind {
 public:
  std::unique_ptr<ArrivalProcess> Start(const ArrivalParts& parts, TimeRule,
                                        std::uint16_t) const override {
    return std::make_unique<StepArrivals>(parts);
  }
  bool CanArrive(const Service& service, std::uint16_t stepLength,
                 TimeRule time) const override {
    // A step of length 0 still draws; a stride of 0 brings none.
    return service.meanGap() > 0 &&
           (time == TimeRule::kSteps || stepLength > 0);
  }
  std::uint16_t SmallestQuantity(const Service& service) const override {
    return service.SmallestQuantity(false);
  }
  bool OwnStreams() const override { return false; }
  // LeastQuantityToCome reads this for services with a rate table: where it is false, such
  // arrivals also need a step length above 0.
  bool KeepsMeanGap() const override { return false; }
};

// Poisson arrivals from the services' own streams.
class PoissonArrivals final : public ArrivalProcess {
 public:
  explicit PoissonArrivals(const ArrivalParts& parts) : parts_(parts) {}
  std::optional<double> NextEvent() const override {
    return parts_.customers->NextArrival();
  }
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const override {
    std::optional<double> next = parts_.customers->NextArrival();
    if (!next) return most;
    // Step k brings the arrivals before from + k x step.
    double steps = std::floor((*next - static_cast<double>(from)) /
                              static_cast<double>(step));
    // Compared as doubles before the cast, because a far arrival could give a count too large for
    // the integer type. The max below turns an arrival earlier than `from` into 0.
    if (steps >= static_cast<double>(most)) return most;
    return static_cast<std::uint64_t>(std::max(steps, 0.0));
  }
  bool DrawsEveryStep() const override { return false; }
  void ArriveInStep(std::uint16_t, Elapsed from, Elapsed to,
                    RequestQueue& queue, RunObserver* observer) override {
    parts_.customers->Arrive(from, to, parts_.sized, queue, observer);
  }
  void ArriveAt(double instant, std::uint16_t, Elapsed,
                RequestQueue& queue, RunObserver* observer) override {
    parts_.customers->ArriveAt(instant, parts_.sized, queue, observer);
  }

 private:
  ArrivalParts parts_;
};

class PoissonRule final : public ArrivalRuleKind {
 public:
  std::unique_ptr<ArrivalProcess> Start(const ArrivalParts& parts, TimeRule,
                                        std::uint16_t) const override {
    return std::make_unique<PoissonArrivals>(parts);
  }
  bool CanArrive(const Service& service, std::uint16_t stepLength,
                 TimeRule time) const override {
    // A step of length 0 covers no time; by the event rule time moves.
    return service.meanGap() > 0 &&
           (time == TimeRule::kEvents || stepLength > 0);
  }
  std::uint16_t SmallestQuantity(const Service& service) const override {
    return service.SmallestQuantity(true);
  }
  bool OwnStreams() const override { return true; }
  bool KeepsMeanGap() const override { return true; }
};

}  // namespace

std::optional<std::uint16_t> ArrivalProcess::LeastQuantityToCome(
    const Service& service, const Prospect& prospect) const {
  // Without a rule no arrivals can come. With one, a service in the rate table is judged by the
  // table from the present instant on, and its mean gap is not consulted.
  if (kind_ == nullptr) return std::nullopt;
  const bool arrive =
      rates_ != nullptr && rates_->Has(service.index())
          ? rates_->MayArrive(service.index(), prospect.now) &&
                (kind_->KeepsMeanGap() || prospect.stepLength > 0)
          : kind_->CanArrive(service, prospect.stepLength, prospect.time);
  if (!arrive) return std::nullopt;
  return kind_->SmallestQuantity(service);
}

const ArrivalRuleKind& StepArrivalRule() {
  static const StepRule rule;
  return rule;
}

const ArrivalRuleKind& PoissonArrivalRule() {
  static const PoissonRule rule;
  return rule;
}

void GenerateArrivals(std::uint16_t stepLength, ServiceList& services,
                      RequestQueue& queue, RandomSource& random,
                      RunObserver* observer, Elapsed elapsed,
                      CustomerSource* sizes, const RateTable* rates,
                      double start) {
  // The order of draws is part of the result: one fraction for a service's count, then one for
  // each request's quantity. A service with gap 0 draws nothing. Adding, dropping or moving a draw
  // changes the later arrivals of a seeded run.
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    std::uint16_t count = 0;
    if (rates != nullptr && rates->Has(service->index())) {
      std::uint16_t gap = rates->GapAt(service->index(), start);
      if (gap == 0) continue;
      // round(stepLength / gap + fraction), in 16 bits, as CountAt.
      count = static_cast<std::uint16_t>(static_cast<std::uint32_t>(
          RoundHalfAway(static_cast<double>(stepLength) /
                            static_cast<double>(gap) +
                        FractionOf(random.FractionStep()))
              .value_or(0)));
    } else {
      if (service->meanGap() == 0) continue;
      count = service->CountAt(stepLength, random.FractionStep());
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      std::uint16_t quantity = service->QuantityAt(random.FractionStep());
      // Sizes come from the customers' work streams, not from `random`, so turning them on leaves
      // counts and quantities as they were. Without a source the size is 1.
      float size =
          sizes != nullptr ? sizes->DrawWorkSize(service->index()) : 1.0f;
      // The requests of one step all carry the same arrival time, `elapsed`, wherever in the step
      // they might have come.
      const Request arrived(service, quantity, static_cast<double>(elapsed),
                            size);
      queue.Append(arrived);
      if (observer != nullptr) {
        observer->OnArrival(arrived, static_cast<double>(elapsed));
      }
    }
  }
}

void CustomerSource::Start(ServiceList& services, std::uint64_t seed,
                           const RateTable* rates) {
  services_.clear();
  rates_ = rates;
  for (ListItem* item = services.First(); item != nullptr;
       item = services.Next()) {
    const auto* service = As<Service>(item);
    Customers& customers = services_.emplace_back();
    customers.service = service;
    // Arrivals and work sizes have separate streams, so drawing sizes or not does not shift the
    // arrival times or quantities.
    customers.arrivals = CustomerStream(seed, service->index(),
                                        CustomerStream::Purpose::kArrivals);
    customers.work =
        CustomerStream(seed, service->index(), CustomerStream::Purpose::kWork);
    // The table is asked by index here but by place in DrawNext, so a service's index must equal
    // its position in the list.
    if (rates_ != nullptr && rates_->Has(service->index())) {
      customers.arriving = true;
      customers.next = rates_->After(service->index(), 0,
                                     customers.arrivals.Exponential());
    } else if (service->meanGap() > 0) {
      customers.arriving = true;
      // A mean gap of 40 and a draw of 0.5 put the first arrival at 20. A service with neither
      // table entry nor gap is never marked as arriving here.
      customers.next = static_cast<double>(service->meanGap()) *
                       customers.arrivals.Exponential();
    }
  }
  FindNext();
}

void CustomerSource::DrawNext(std::size_t place, Customers& customers) {
  if (rates_ != nullptr && rates_->Has(place)) {
    // The next time is counted from the last arrival, not from the end of the step, so the gaps do
    // not depend on how time is cut into steps. Callers must copy the old time first, as it is
    // overwritten.
    customers.next =
        rates_->After(place, customers.next, customers.arrivals.Exponential());
    return;
  }
  customers.next += static_cast<double>(customers.service->meanGap()) *
                    customers.arrivals.Exponential();
}

void CustomerSource::FindNext() {
  std::optional<double> earliest;
  for (const Customers& customers : services_) {
    // A time of kNever means no further arrival, so it must not be taken for the earliest one.
    if (!customers.arriving || customers.next == kNever) continue;
    if (!earliest || customers.next < *earliest) earliest = customers.next;
  }
  next_ = earliest;
}

void CustomerSource::ArriveAt(double instant, bool sized, RequestQueue& queue,
                              RunObserver* observer) {
  for (std::size_t place = 0; place < services_.size(); ++place) {
    Customers& customers = services_[place];
    const Service& service = *customers.service;
    if (!customers.arriving) continue;
    // Requests are queued service by service without a sort. That gives time order as long as
    // `instant` is no later than the earliest pending arrival; arrivals at the same time then
    // stand in list order.
    while (customers.next <= instant) {
      // The service's arrival stream yields the quantity first and the gap to the next arrival
      // second, here and in Arrive. Both must keep this order for the two paths to draw the same
      // customers.
      std::uint16_t quantity =
          service.QuantityFor(customers.arrivals.Uniform());
      float size =
          sized ? static_cast<float>(customers.work.Exponential()) : 1.0f;
      const Request arrived(&service, quantity, customers.next, size);
      DrawNext(place, customers);
      queue.Append(arrived);
      if (observer != nullptr) observer->OnArrival(arrived, instant);
    }
  }
  FindNext();
}

void CustomerSource::Arrive(Elapsed from, Elapsed to, bool sized,
                            RequestQueue& queue, RunObserver* observer) {
  // A step that covers no time returns before any draw, leaving the streams untouched.
  if (to <= from) return;
  auto end = static_cast<double>(to);
  step_.clear();
  std::size_t arriving = 0;  // services with an arrival in the step
  for (std::size_t place = 0; place < services_.size(); ++place) {
    Customers& customers = services_[place];
    const Service& service = *customers.service;
    // The step's end is excluded: with `to` at 10, an arrival at 10 waits for the next step.
    if (!customers.arriving || !(customers.next < end)) continue;
    ++arriving;
    do {
      std::uint16_t quantity =
          service.QuantityFor(customers.arrivals.Uniform());
      float size =
          sized ? static_cast<float>(customers.work.Exponential()) : 1.0f;
      step_.push_back({customers.next, place, quantity, size});
      DrawNext(place, customers);
    } while (customers.next < end);
  }
  // If nobody arrived, no time was redrawn and the stored earliest arrival still holds.
  if (arriving > 0) FindNext();
  // With one service's arrivals at 3 and 9 and another's at 5, the buffer holds 3, 9, 5 and has to
  // become 3, 5, 9 before queueing. A single service's arrivals are already in order.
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
    // The request keeps its own arrival time, while the observer is told the end of the step.
    if (observer != nullptr) observer->OnArrival(arrived, end);
  }
}

}  // namespace zuv
