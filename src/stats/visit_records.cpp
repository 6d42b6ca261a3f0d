/*
 * Follows each customer from arrival to departure by pairing observer events, and sends finished
 * visits and resource state changes to the sink. An arrival is filed under its service by request
 * key; a start takes it out and moves it into the slot of the resource that serves it, while a
 * departure without a start takes it out and reports it at once. Completion or release reports the
 * visit held in the slot. Each request must therefore be announced by its arrival before any other
 * event names it. Finish reports whatever is left and empties the bookkeeping.
 */
#include "stats/visit_records.h"

#include <algorithm>
#include <limits>

#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv::stats {
namespace {

// Marks a time that was not reached. NaN compares unequal to everything, itself included, so it
// has to be tested with isnan.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace

VisitRecorder::VisitRecorder(const World& world, RecordSink& sink)
    : world_(&world),
      sink_(&sink),
      services_(world.services->count()),
      resources_(world.resources->count()) {}

VisitRecorder::Key VisitRecorder::KeyOf(const Request& request) {
  return {request.arrival(), request.quantity(), request.workSize()};
}

// Undoes what OnArrival filed, so it may run once per request; a second call would lower the
// unsigned count again.
VisitRecorder::Waiting VisitRecorder::Take(const Request& request) {
  ServiceState& service = services_[request.service()->index()];
  --service.waiting;
  auto found = service.customers.find(KeyOf(request));
  // An unknown request yields customer 0, a number no real customer has, since numbering starts at
  // 1.
  if (found == service.customers.end() || found->second.empty()) return {0, 0, 1};
  Waiting waiting = found->second.front();
  found->second.pop_front();
  // Dropping emptied keys keeps the map as small as the set of distinct waiting requests.
  if (found->second.empty()) service.customers.erase(found);
  return waiting;
}

void VisitRecorder::OnArrival(const Request& request, Elapsed) {
  ServiceState& service = services_[request.service()->index()];
  std::uint64_t customer = 0;
  std::uint32_t visit = 1;
  // Trip 0 means the request belongs to no trip, so it gets a new number and counts as visit 1.
  if (request.trip() != 0) {
    auto known = onTheirWay_.find(request.trip());
    if (known != onTheirWay_.end()) {
      customer = known->second;
      // The entry serves one arrival; the next completion on the trip that does not leave writes
      // it again.
      onTheirWay_.erase(known);
    }
    visit = world_->routes.TripOf(request.trip()).visits;
  }
  if (customer == 0) customer = ++customers_;
  // The count is read before it is raised, so a customer does not count itself: with two waiting,
  // the third records 2.
  service.customers[KeyOf(request)].push_back({customer, service.waiting, visit});
  ++service.waiting;
}

void VisitRecorder::OnStart(const Request& request, const Action& action, Elapsed) {
  const Waiting customer = Take(request);
  Running& running = resources_[action.resource()->index()];
  running.busy = true;
  VisitRecord& visit = running.visit;
  visit.customer = customer.customer;
  visit.visit = customer.visit;
  visit.service = request.service()->index();
  visit.arrival = request.arrival();
  // The exact instants: by the event rule real times within the seconds of
  // the start and the due time; by the step rule these seconds themselves.
  visit.start = action.start();
  visit.end = kNone;
  visit.wait = visit.start - visit.arrival;
  visit.work = action.at() - action.start();
  visit.resource = static_cast<std::ptrdiff_t>(action.resource()->index());
  visit.quantity = request.quantity();
  // Widening first makes the product 64-bit, so a large quantity times price does not overflow
  // int.
  visit.price = std::uint64_t{request.quantity()} * request.service()->price();
  visit.queueAtArrival = customer.queueAtArrival;
  // Provisional: Left overwrites the end and outcome, while Finish sends the record as it stands
  // here.
  visit.outcome = Outcome::kInService;
  sink_->State({action.resource()->index(), visit.start, ResourceState::kBusy, visit.customer});
}

void VisitRecorder::Left(const Action& action, double end, Outcome outcome) {
  Running& running = resources_[action.resource()->index()];
  // Clearing the flag keeps Finish from reporting this visit a second time.
  running.busy = false;
  running.visit.end = end;
  running.visit.outcome = outcome;
  sink_->Visit(running.visit);
}

void VisitRecorder::OnCompletion(const Action& action, Elapsed elapsed) {
  const std::size_t row = action.resource()->index();
  const std::uint64_t customer = resources_[row].visit.customer;
  Left(action, action.at(), Outcome::kServed);
  if (!action.leaves()) onTheirWay_[action.trip()] = customer;
  // Done at its instant; by the step rule the resource is free at the
  // step's end, where the next dispatch finds it, by the event rule at that
  // instant (whose whole second is `elapsed`).
  const double freed = std::max(action.at(), static_cast<double>(elapsed));
  if (action.at() < freed) {
    sink_->State({row, action.at(), ResourceState::kHeld, customer});
  }
  sink_->State({row, freed, ResourceState::kFree, customer});
}

void VisitRecorder::OnRelease(const Action& action, Elapsed elapsed) {
  const std::size_t row = action.resource()->index();
  const std::uint64_t customer = resources_[row].visit.customer;
  Left(action, static_cast<double>(elapsed), Outcome::kReleased);
  sink_->State({row, static_cast<double>(elapsed), ResourceState::kFree, customer});
}

void VisitRecorder::OnClear(const Request& request, Elapsed elapsed) {
  Left(request, static_cast<double>(elapsed), Outcome::kCleared);
}

// The record keeps its default resource of -1, as no resource was ever assigned.
void VisitRecorder::Left(const Request& request, double at, Outcome outcome) {
  const Waiting customer = Take(request);
  VisitRecord visit;
  visit.customer = customer.customer;
  visit.visit = customer.visit;
  visit.service = request.service()->index();
  visit.arrival = request.arrival();
  visit.start = kNone;
  visit.end = kNone;
  visit.wait = at - visit.arrival;
  visit.work = kNone;
  visit.quantity = request.quantity();
  visit.price = std::uint64_t{request.quantity()} * request.service()->price();
  visit.queueAtArrival = customer.queueAtArrival;
  visit.outcome = outcome;
  sink_->Visit(visit);
}

void VisitRecorder::OnGiveUp(const Request& request, double at, Elapsed) {
  Left(request, at, Outcome::kGaveUp);
}

void VisitRecorder::OnTurnAway(const Request& request, Elapsed) {
  // Passing the arrival as the leaving time makes the wait exactly 0.
  Left(request, request.arrival(), Outcome::kTurnedAway);
}

void VisitRecorder::Finish(Elapsed end) {
  for (Running& running : resources_) {
    if (!running.busy) continue;
    running.busy = false;
    sink_->Visit(running.visit);
  }
  // The waiting customers, each found by its request in the queue, then
  // handed on in order of arrival.
  std::vector<VisitRecord> waiting;
  // Entries are popped here without lowering the waiting counts, which are reset together below.
  world_->queue->ForEach([&](const Request& request) {
    ServiceState& service = services_[request.service()->index()];
    auto found = service.customers.find(KeyOf(request));
    VisitRecord visit;
    if (found != service.customers.end() && !found->second.empty()) {
      visit.customer = found->second.front().customer;
      visit.queueAtArrival = found->second.front().queueAtArrival;
      visit.visit = found->second.front().visit;
      found->second.pop_front();
    }
    visit.service = request.service()->index();
    visit.arrival = request.arrival();
    visit.start = kNone;
    visit.end = kNone;
    visit.wait = static_cast<double>(end) - visit.arrival;
    visit.work = kNone;
    visit.quantity = request.quantity();
    visit.price = std::uint64_t{request.quantity()} * request.service()->price();
    visit.outcome = Outcome::kWaiting;
    waiting.push_back(visit);
  });
  std::sort(waiting.begin(), waiting.end(),
            [](const VisitRecord& a, const VisitRecord& b) { return a.customer < b.customer; });
  for (const VisitRecord& visit : waiting) sink_->Visit(visit);
  for (ServiceState& service : services_) {
    service.customers.clear();
    service.waiting = 0;
  }
  // Numbering starts again at 1 for arrivals after this call.
  customers_ = 0;
  onTheirWay_.clear();
}

}  // namespace zuv::stats
