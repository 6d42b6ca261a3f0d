#include "engine/patience.h"

#include <algorithm>

#include "engine/routes.h"
#include "model/request.h"
#include "model/service.h"
#include "model/text_limits.h"
#include "platform/text_output.h"

namespace zuv {
namespace {

// The patience streams are keyed apart from the arrival and work streams
// of every place: the run's seed is mixed with this word first.
constexpr std::uint64_t kPatienceSalt = 0x70617469656e6365ull;  // "patience"

}  // namespace

void Patience::Start(const ServiceList& services, RequestQueue& queue,
                     std::uint64_t seed) {
  Reset();
  queue_ = &queue;
  if (rules_.empty()) return;
  auto& list = const_cast<ServiceList&>(services);
  for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
    const auto* service = As<Service>(item);
    auto rule = rules_.find(service->code());
    if (rule == rules_.end()) continue;
    if (byPlace_.size() <= service->index()) {
      byPlace_.resize(service->index() + 1);
    }
    Place& place = byPlace_[service->index()];
    place.rule = rule->second;
    place.ruled = true;
    place.stream = CustomerStream(Mix64(seed ^ kPatienceSalt),
                                  service->index(),
                                  CustomerStream::Purpose::kArrivals);
  }
}

void Patience::Reset() {
  byPlace_.clear();
  deadlines_.clear();
  noted_.clear();
  drawn_.clear();
}

void Patience::DropStale() const {
  while (!deadlines_.empty() &&
         !deadlines_.front().band->Find(deadlines_.front().key,
                                        deadlines_.front().ticket)) {
    std::pop_heap(deadlines_.begin(), deadlines_.end(), Later);
    deadlines_.pop_back();
  }
}

std::optional<double> Patience::NextEvent() const {
  DropStale();
  if (deadlines_.empty()) return std::nullopt;
  return deadlines_.front().at;
}

std::uint64_t Patience::QuietSteps(Elapsed from, Elapsed step,
                                   std::uint64_t most) const {
  // Only the event rule runs patience; a step ending at E takes the
  // departures before E, as it takes the arrivals.
  std::optional<double> next = NextEvent();
  if (!next) return most;
  double steps = (*next - static_cast<double>(from)) / static_cast<double>(step);
  if (steps >= static_cast<double>(most)) return most;
  return steps > 0 ? static_cast<std::uint64_t>(steps) : 0;
}

void Patience::Watch::OnArrival(const Request& request, Elapsed elapsed) {
  owner_->noted_.push_back(
      {request.service(), request.quantity(), request.arrival()});
  if (next != nullptr) next->OnArrival(request, elapsed);
}

RunObserver* Patience::Watching(RunObserver* next) {
  watch_.next = next;
  return &watch_;
}

void Patience::PrintLeaving(TextOutput& out, bool turnedAway, ClockValue clock,
                            const Request& request) {
  static_assert(9 + 5 + 9 + kMaxNameLength + 6 + 16 + kMaxUnitLength <=
                TextOutput::kLongLine);
  const Service& service = *request.service();
  Service::QuantityTexts texts = service.TextsFor(request.quantity());
  char spare[TextOutput::kLongLine];
  char* start = out.LineStart(spare);
  LineText line(start);
  line.Text(turnedAway ? "NEP cas: " : "ODI cas: ").Integer(clock);
  line.Text("\tsluzba: ").Text(service.name()).Text("\tmn.: ");
  line.Text(texts.amount);
  out.LineFinish(start, line.end());
}

void Patience::GiveUp(double instant, ClockValue clock, Elapsed elapsed,
                      TextOutput* log, RunObserver* observer) {
  while (!deadlines_.empty() && deadlines_.front().at <= instant) {
    Deadline due = deadlines_.front();
    std::pop_heap(deadlines_.begin(), deadlines_.end(), Later);
    deadlines_.pop_back();
    std::optional<std::size_t> at = due.band->Find(due.key, due.ticket);
    if (!at) continue;  // started, or cleared, before its patience ended
    const Request request = due.band->At(*at);
    queue_->Depart(*due.band, *at);
    if (log != nullptr) PrintLeaving(*log, false, clock, request);
    if (observer != nullptr) observer->OnGiveUp(request, due.at, elapsed);
    if (routes_ != nullptr && request.trip() != 0) routes_->Close(request.trip());
  }
}

void Patience::Settle(ClockValue clock, Elapsed elapsed, TextOutput* log,
                      RunObserver* observer) {
  if (noted_.empty()) return;
  // The queue's key of each: its arrival order, then its quantity.
  std::uint64_t first = queue_->NextOrder() - noted_.size();
  auto KeyOf = [&](std::size_t i) {
    return (first + i) << 16 | noted_[i].quantity;
  };
  // The draws first, for every arrival of a ruled service.
  drawn_.assign(noted_.size(), 0.0);
  for (std::size_t i = 0; i < noted_.size(); ++i) {
    std::size_t index = noted_[i].service->index();
    if (index >= byPlace_.size() || !byPlace_[index].ruled) continue;
    Place& place = byPlace_[index];
    if (place.rule.mean > 0) {
      drawn_[i] = place.rule.mean * place.stream.Exponential();
    }
  }
  // Then, in arrival order, those that did not start. The requests of a
  // service already waiting before each: those waiting now less this
  // instant's that still wait after it.
  std::vector<std::size_t>& kept = kept_;
  std::vector<std::optional<std::size_t>>& places = places_;
  std::vector<RequestBand*>& bands = bands_;
  kept.clear();
  places.assign(noted_.size(), std::nullopt);
  bands.assign(noted_.size(), nullptr);
  for (std::size_t i = 0; i < noted_.size(); ++i) {
    const Noted& noted = noted_[i];
    std::size_t index = noted.service->index();
    if (index >= byPlace_.size() || !byPlace_[index].ruled) continue;
    bands[i] = queue_->BandHolding(*noted.service, noted.quantity);
    if (bands[i] != nullptr) places[i] = bands[i]->Find(KeyOf(i));
    if (!places[i] || !byPlace_[index].rule.room) continue;
    if (kept.size() <= index) kept.resize(index + 1, SIZE_MAX);
    if (kept[index] == SIZE_MAX) kept[index] = queue_->WaitingOf(*noted.service);
    --kept[index];  // counted again below when it stays
  }
  for (std::size_t i = 0; i < noted_.size(); ++i) {
    if (!places[i]) continue;
    const Noted& noted = noted_[i];
    std::size_t index = noted.service->index();
    const PatienceRule& rule = byPlace_[index].rule;
    if (rule.room) {
      if (kept[index] >= *rule.room) {
        // Its place may have moved since: it is found again by its order.
        std::optional<std::size_t> at = bands[i]->Find(KeyOf(i));
        const Request request = bands[i]->At(*at);
        queue_->Depart(*bands[i], *at);
        if (log != nullptr) PrintLeaving(*log, true, clock, request);
        if (observer != nullptr) observer->OnTurnAway(request, elapsed);
        if (routes_ != nullptr && request.trip() != 0) {
          routes_->Close(request.trip());
        }
        continue;
      }
      ++kept[index];
    }
    if (rule.mean > 0) {
      // Its place now, for a ticket that finds it again at once.
      std::optional<std::size_t> at = bands[i]->Find(KeyOf(i));
      deadlines_.push_back(
          {noted.arrival + drawn_[i], KeyOf(i), bands[i], bands[i]->TicketAt(*at)});
      std::push_heap(deadlines_.begin(), deadlines_.end(), Later);
    }
  }
  noted_.clear();
}

}  // namespace zuv
