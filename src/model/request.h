// Request: one customer's order for a quantity of one service, waiting in
// the RequestQueue from its arrival until a resource starts it or the
// console clears it. The queue keeps each waiting request as a compact
// record and hands out Request values made from it.
#ifndef ZUV_MODEL_REQUEST_H_
#define ZUV_MODEL_REQUEST_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/code_set.h"
#include "model/service.h"

namespace zuv {

class TextOutput;

class Request final {
 public:
  // `service` is not owned and must outlive the request's use. `arrival`
  // is the run's elapsed time at which the customer came, `workSize` the
  // factor by which a duration resource's work on it is scaled (1: the
  // duration itself).
  Request(const Service* service, std::uint16_t quantity, double arrival = 0,
          float workSize = 1.0f, std::uint32_t trip = 0)
      : service_(service),
        arrival_(arrival),
        quantity_(quantity),
        workSize_(workSize),
        trip_(trip) {}

  const Service* service() const { return service_; }
  // In hundredths of the service's unit.
  std::uint16_t quantity() const { return quantity_; }
  // Seconds since the start of the run, not rounded to the step.
  double arrival() const { return arrival_; }
  float workSize() const { return workSize_; }
  // The customer's trip through the services, when it came by a route
  // from another service: a number that the run's routes keep (Trips); 0
  // for a customer's first visit.
  std::uint32_t trip() const { return trip_; }

  // In money units: (quantity / 10000) * the service's price, in that order.
  // The start line, the request line and the revenue all use this value.
  double Price() const;

  // "sluzba: " name, tab, "mn.: " quantity/100 and the unit, tab,
  // "cena: " price, and the line end.
  void Print(TextOutput& out) const;

 private:
  const Service* service_;
  double arrival_;
  std::uint16_t quantity_;
  float workSize_;
  std::uint32_t trip_;
};

// The waiting requests of one service in one quantity band, in arrival
// order: a deque of 16-byte records (the arrival time, and the arrival
// order with the quantity in one word), with the work sizes and trips in a
// deque beside it only once a request's size is not 1 or its trip not 0. Positions count from the
// earliest.
//
// A request that leaves from the middle (a customer who gives up) leaves
// its place behind as a departed one, so that it costs no move of the
// others: size() counts the places, departed ones included, which are
// never the first (the band is empty when no request waits) and are
// compacted away once they outnumber the waiting ones. Walks by position
// pass over IsGoneAt.
class RequestBand {
 public:
  explicit RequestBand(const Service* service = nullptr) : service_(service) {}

  bool IsEmpty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // The requests that wait: size() less the departed places.
  std::size_t waiting() const { return size_ - gone_; }
  bool IsGoneAt(std::size_t at) const { return RecordAt(at).arrival < 0; }
  // The first place from `at` on that holds a waiting request; size() for
  // none.
  std::size_t WaitingFrom(std::size_t at) const {
    while (at < size_ && IsGoneAt(at)) ++at;
    return at;
  }
  // The place of the waiting request with the key `key`; none when it
  // waits here no longer. Costs the logarithm of size().
  std::optional<std::size_t> Find(std::uint64_t key) const;

  // A note of where a request stands, which stays true while places only
  // leave from the front: one taken when it joined finds it again in
  // constant time, until a request leaves from the middle by RemoveAt, the
  // departed places are compacted away or the band is cleared (a new
  // epoch); Find(key, ticket) then falls back on the key.
  struct Ticket {
    std::uint64_t epoch = 0;
    std::uint64_t number = 0;  // counted since the epoch began
  };
  Ticket TicketAt(std::size_t at) const { return {epoch_, first_ + at}; }
  // Find, in constant time while `ticket` stays true.
  std::optional<std::size_t> Find(std::uint64_t key, const Ticket& ticket) const {
    if (ticket.epoch == epoch_ && ticket.number >= first_ &&
        ticket.number - first_ < size_) {
      // Within the epoch the place still holds the request, whatever its
      // key has become since (RequestQueue numbers orders again at its
      // limit); a request that left from the front is behind it.
      auto at = static_cast<std::size_t>(ticket.number - first_);
      if (RecordAt(at).arrival < 0) return std::nullopt;
      return at;
    }
    return Find(key);
  }

  // The request at `at`, below size().
  Request At(std::size_t at) const { return Make(RecordAt(at), at); }
  std::uint16_t QuantityAt(std::size_t at) const {
    return static_cast<std::uint16_t>(RecordAt(at).key);
  }
  float WorkSizeAt(std::size_t at) const {
    return HasSizes() ? (*sizes_)[at].size : 1.0f;
  }
  std::uint32_t TripAt(std::size_t at) const {
    return HasSizes() ? (*sizes_)[at].trip : 0;
  }
  // Grows with the arrival order, across all bands of the queue: no two
  // waiting requests have the same.
  std::uint64_t KeyAt(std::size_t at) const { return RecordAt(at).key; }

 private:
  friend class RequestQueue;

  struct Record {
    double arrival;
    std::uint64_t key;  // the arrival order, then the quantity in the low 16 bits
  };
  static_assert(sizeof(Record) == 16);

  // Requests mostly leave from the front.
  const Record& RecordAt(std::size_t at) const {
    return at == 0 ? records_->front() : (*records_)[at];
  }
  // What a record may have beyond its arrival, order and quantity.
  struct Extra {
    float size = 1.0f;
    std::uint32_t trip = 0;
    bool operator==(const Extra&) const = default;
  };
  Request Make(const Record& record, std::size_t at) const {
    Extra extra = HasSizes() ? (*sizes_)[at] : Extra{};
    return Request(service_, static_cast<std::uint16_t>(record.key),
                   record.arrival, extra.size, extra.trip);
  }
  bool HasSizes() const { return sizes_ && !sizes_->empty(); }

  void Append(const Record& record, Extra extra) {
    if (records_ && extra == Extra{} && !HasSizes()) {
      records_->push_back(record);
      ++size_;
    } else {
      AppendWithSize(record, extra);
    }
  }
  void AppendWithSize(const Record& record, Extra extra);
  void RemoveAt(std::size_t at) {
    if (at == 0 && !HasSizes()) {
      records_->pop_front();
      --size_;
      ++first_;
      if (gone_ > 0) DropGoneFront();
    } else {
      RemoveAnywhere(at);
    }
  }
  void RemoveAnywhere(std::size_t at);
  // Marks the waiting request at `at` departed.
  void Depart(std::size_t at);
  // Pops the departed places at the front.
  void DropGoneFront();
  // Takes every departed place out.
  void Compact();
  // Places have moved but at the front: every Ticket taken so far falls
  // back on the key.
  void NewEpoch() {
    ++epoch_;
    first_ = 0;
  }
  void Clear();

  const Service* service_;
  // Made at the first request, so that a band nobody comes to costs
  // nothing but itself.
  std::optional<std::deque<Record>> records_;
  // Empty while every waiting request's size is 1 and trip 0, else one
  // per record.
  std::optional<std::deque<Extra>> sizes_;
  std::size_t size_ = 0;  // the records'
  std::size_t gone_ = 0;  // the departed places among them
  // The Ticket of the first place, and the epoch, which moves on whenever
  // places move but at the front.
  std::uint64_t first_ = 0;
  std::uint64_t epoch_ = 0;
};

// The waiting requests, in arrival order. Each service's requests wait in
// bands by quantity (see SetBands), each band in arrival order, and a
// number of arrival order in every record ties them together: the walks in
// queue order merge the bands by it.
class RequestQueue final {
 public:
  // Orders run from 0 below this limit; at the limit the waiting requests
  // are numbered again from 0, in their order. A test may set a small one;
  // it must stay above the number of requests waiting at once.
  static constexpr std::uint64_t kOrderLimit = std::uint64_t{1} << 48;
  explicit RequestQueue(std::uint64_t orderLimit = kOrderLimit)
      : orderLimit_(orderLimit) {}
  RequestQueue(const RequestQueue&) = delete;
  RequestQueue& operator=(const RequestQueue&) = delete;

  // Joins the request at the end of the queue. The request's service must
  // outlive the queue's use of it. May throw std::bad_alloc, and then
  // nothing has changed.
  void Append(const Request& request) {
    std::size_t index = request.service()->index();
    if (index >= services_.size() || services_[index].bands.empty() ||
        nextOrder_ >= orderLimit_) {
      Prepare(*request.service());
    }
    Bands& entry = services_[index];
    std::uint16_t quantity = request.quantity();
    entry.bands[BandFor(entry, quantity)].Append(
        {request.arrival(), nextOrder_ << 16 | quantity},
        {request.workSize(), request.trip()});
    ++nextOrder_;
    ++count_;
  }

  bool IsEmpty() const { return count_ == 0; }
  std::size_t count() const { return count_; }

  // Every request, in queue order; `visit` must not change the queue.
  void ForEach(const std::function<void(const Request&)>& visit) const;
  // The same for the requests of a service whose code is in `codes`.
  void ForEach(CodeSet codes,
               const std::function<void(const Request&)>& visit) const;
  // The same for the requests of `service` alone.
  void ForEachOf(const Service& service,
                 const std::function<void(const Request&)>& visit) const;

  // Writes, in queue order, the line of each request whose service's code is
  // in `codes`. `beforeLine`, when given, is called before each line; it
  // may throw to end the listing there.
  void PrintForServices(TextOutput& out, CodeSet codes,
                        const std::function<void()>& beforeLine = {}) const;

  // Calls `visit` for every request of a service whose code is in `codes`,
  // in queue order, then takes them all out of the queue.
  void RemoveForServices(CodeSet codes,
                         const std::function<void(const Request&)>& visit);

  // The requests of `service` in its quantity band `band`, below
  // BandCount; none when none of the service's requests ever came.
  RequestBand* Band(const Service& service, std::size_t band) {
    std::span<RequestBand> bands = BandsFor(service);
    return band < bands.size() ? &bands[band] : nullptr;
  }
  const RequestBand* Band(const Service& service, std::size_t band) const {
    return const_cast<RequestQueue*>(this)->Band(service, band);
  }
  // All of them, BandCount in all; none when none of the service's
  // requests ever came. After SetBands for `service` they stay where they
  // are for the queue's life.
  std::span<RequestBand> BandsFor(const Service& service) {
    if (service.index() >= services_.size()) return {};
    Bands& entry = services_[service.index()];
    if (entry.bands.empty()) return {};
    return {entry.bands.data(), entry.limits.size()};
  }
  // Takes the request at `at` out of `band`, one of this queue's; those
  // after it move one place forward. Costs at most the requests before it.
  void RemoveAt(RequestBand& band, std::size_t at) {
    band.RemoveAt(at);
    --count_;
  }
  // Takes the waiting request at `at` out of `band`, one of this queue's,
  // in constant time (amortized): the others keep their places.
  void Depart(RequestBand& band, std::size_t at) {
    band.Depart(at);
    --count_;
  }
  // The band in which a request of `service` with `quantity` waits, the
  // one of the requests in no band included; none when none of the
  // service's requests ever came.
  RequestBand* BandHolding(const Service& service, std::uint16_t quantity);
  // The requests of `service` that wait, in every band.
  std::size_t WaitingOf(const Service& service) const;
  // The arrival order that the next request to join takes: the last n to
  // join have the orders NextOrder() - n up to NextOrder() - 1.
  std::uint64_t NextOrder() const { return nextOrder_; }

  bool HasWaiting(const Service& service, std::size_t band) const {
    const RequestBand* requests = Band(service, band);
    return requests != nullptr && !requests->IsEmpty();
  }

  // The number of quantity bands of `service`: 1 until SetBands.
  std::size_t BandCount(const Service& service) const;

  // Every request leaves: the queue is as new, its bands stay.
  void Clear();

  // From now on the requests of `service` wait in bands by quantity: band k
  // holds the quantities above limits[k - 1] (band 0: from 0) up to
  // limits[k]. `limits` ascend; a request whose quantity is above the last
  // (none of the service's resources can take it, at any clock) waits in
  // the queue but in no band, so the dispatch never looks at it. The
  // requests already waiting join their bands.
  void SetBands(const Service& service, std::span<const std::uint16_t> limits);

 private:
  // A service's bands; the last, past the limits, holds the requests that
  // are in no band.
  struct Bands {
    std::vector<std::uint16_t> limits{65535};
    std::vector<RequestBand> bands;
  };
  class Merge;

  Bands& BandsOf(const Service& service);
  // Makes room for a request of `service` and an order for it.
  void Prepare(const Service& service);
  // The band of `quantity` among `limits`: limits.size() for none.
  static std::size_t BandIndex(const std::vector<std::uint16_t>& limits,
                               std::uint16_t quantity);
  // BandIndex among `entry`'s limits, without the search for a quantity
  // in the first band (mostly the only one).
  static std::size_t BandFor(const Bands& entry, std::uint16_t quantity) {
    return quantity <= entry.limits.front() ? 0
                                            : BandIndex(entry.limits, quantity);
  }
  // The bands of the services that `take` takes.
  std::vector<const RequestBand*> Selected(
      const std::function<bool(const Service&)>& take) const;
  void Renumber();

  std::vector<Bands> services_;  // by service index, grown as services come
  std::size_t count_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t orderLimit_;
};

}  // namespace zuv

#endif  // ZUV_MODEL_REQUEST_H_
