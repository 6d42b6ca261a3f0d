// A rule of arrivals that only a test build knows (key 4:2, --arrivals
// stub): each service with a mean gap above 0 receives a request of its
// lowest quantity every mean gap seconds, the first one gap after the
// start. It shows that a new rule is its own file and one row of the table.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/arrivals.h"
#include "engine/observer.h"
#include "model/request.h"
#include "model/service.h"

namespace zuv {
namespace {

class StubArrivals final : public ArrivalProcess {
 public:
  explicit StubArrivals(const ArrivalParts& parts) : parts_(parts) {
    for (ListItem* item = parts.services->First(); item != nullptr;
         item = parts.services->Next()) {
      const auto* service = As<Service>(item);
      services_.push_back({service, static_cast<double>(service->meanGap())});
    }
  }
  std::optional<double> NextEvent() const override {
    std::optional<double> earliest;
    for (const Next& next : services_) {
      if (next.service->meanGap() == 0) continue;
      if (!earliest || next.at < *earliest) earliest = next.at;
    }
    return earliest;
  }
  std::uint64_t QuietSteps(Elapsed from, Elapsed step, std::uint64_t most) const override {
    std::optional<double> next = NextEvent();
    if (!next) return most;
    double steps = std::floor((*next - static_cast<double>(from)) / static_cast<double>(step));
    return steps >= static_cast<double>(most) ? most
                                              : static_cast<std::uint64_t>(std::max(steps, 0.0));
  }
  bool DrawsEveryStep() const override { return false; }
  void ArriveInStep(std::uint16_t, Elapsed, Elapsed to, RequestQueue& queue,
                    RunObserver* observer) override {
    Bring(static_cast<double>(to), true, queue, observer);
  }
  void ArriveAt(double instant, std::uint16_t, Elapsed, RequestQueue& queue,
                RunObserver* observer) override {
    Bring(instant, false, queue, observer);
  }

 private:
  struct Next {
    const Service* service;
    double at;
  };
  // The requests before `until` (or at it, unless `before`), told of at
  // `until`: the step's end or the instant.
  void Bring(double until, bool before, RequestQueue& queue, RunObserver* observer) {
    for (Next& next : services_) {
      const Service& service = *next.service;
      if (service.meanGap() == 0) continue;
      while (before ? next.at < until : next.at <= until) {
        float size = parts_.sized ? parts_.customers->DrawWorkSize(service.index()) : 1.0f;
        const Request arrived(&service, service.lowQuantity(), next.at, size);
        next.at += service.meanGap();
        queue.Append(arrived);
        if (observer != nullptr) observer->OnArrival(arrived, until);
      }
    }
  }
  ArrivalParts parts_;
  std::vector<Next> services_;
};

class StubRule final : public ArrivalRuleKind {
 public:
  std::unique_ptr<ArrivalProcess> Start(const ArrivalParts& parts, TimeRule,
                                        std::uint16_t) const override {
    return std::make_unique<StubArrivals>(parts);
  }
  bool CanArrive(const Service& service, std::uint16_t stepLength, TimeRule time) const override {
    return service.meanGap() > 0 && (time == TimeRule::kEvents || stepLength > 0);
  }
  std::uint16_t SmallestQuantity(const Service& service) const override {
    return service.lowQuantity();
  }
  bool OwnStreams() const override { return true; }
  bool KeepsMeanGap() const override { return true; }
};

}  // namespace

const ArrivalRuleKind& TestArrivalRule() {
  static const StubRule rule;
  return rule;
}

}  // namespace zuv
