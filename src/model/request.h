// Request: one customer's order for a quantity of one service, waiting in
// the RequestQueue from its arrival until a resource starts it or the
// console clears it.
#ifndef ZUV_MODEL_REQUEST_H_
#define ZUV_MODEL_REQUEST_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "model/block_pool.h"
#include "model/code_set.h"
#include "model/list.h"

namespace zuv {

class Service;

// A request is made for every arrival: its memory is recycled.
class Request final : public ListItem, public Pooled<Request> {
 public:
  // `service` is not owned and must outlive the request's use. `arrival`
  // is the run's elapsed time at which the customer came, `workSize` the
  // factor by which a duration resource's work on it is scaled (1: the
  // duration itself).
  Request(const Service* service, std::uint16_t quantity, double arrival = 0,
          float workSize = 1.0f)
      : service_(service),
        arrival_(arrival),
        quantity_(quantity),
        workSize_(workSize) {}

  const Service* service() const { return service_; }
  // In hundredths of the service's unit.
  std::uint16_t quantity() const { return quantity_; }
  // Seconds since the start of the run, not rounded to the step.
  double arrival() const { return arrival_; }
  float workSize() const { return workSize_; }

  // In money units: (quantity / 10000) * the service's price, in that order.
  // The start line, the request line and the revenue all use this value.
  double Price() const;

  // "sluzba: " name, tab, "mn.: " quantity/100 and the unit, tab,
  // "cena: " price.
  void Print(TextOutput& out) const override;

 private:
  const Service* service_;
  double arrival_;
  std::uint16_t quantity_;
  float workSize_;
};

// The waiting requests in arrival order. Besides the chain of all requests
// the queue keeps, for each service, the chain of that service's requests
// (through the nodes' `peer` links), so that the step can go straight to
// the requests that a free resource can take.
class RequestQueue final : public RemovableList {
 public:
  // Writes, in queue order, the line of each request whose service's code is
  // in `codes`. Walks the list. `beforeLine`, when given, is called before
  // each line; it may throw to end the listing there.
  void PrintForServices(TextOutput& out, CodeSet codes,
                        const std::function<void()>& beforeLine = {});

  // The node of the earliest waiting request of `service` in its quantity
  // band `band` (see SplitChain), or none. The node's `peer` is the node of
  // the next request of the same service and band, and its `order` grows
  // with the arrival order.
  ListNode* EarliestOf(const Service& service, std::size_t band = 0) const;

  // The number of quantity bands of `service`: 1 until SplitChain.
  std::size_t BandCount(const Service& service) const;

  // Destroys every request: the queue is as new.
  void Clear();

  // From now on the requests of `service` wait in chains by quantity
  // band: band k holds the quantities above limits[k - 1] (band 0: from 0)
  // up to limits[k]. `limits` ascend; a request whose quantity is above the
  // last (none of the service's resources can take it, at any clock)
  // waits in the queue but in no band, so the dispatch never looks at it.
  // Walks the queue once, for the requests already waiting.
  void SplitChain(const Service& service, std::span<const std::uint16_t> limits);

  // Removes and destroys the request of `node`, wherever it stands. A walk
  // under way goes on as after RemoveCurrent.
  void Remove(ListNode* node) { Detach(node); }

 protected:
  void Admit(ListItem& item) override;
  void Linked(ListNode& node) override;
  void Unlinking(ListNode& node) override;

 private:
  struct Chain {
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
  };
  // A service's chains, one per quantity band.
  struct Bands {
    std::vector<std::uint16_t> limits{65535};
    std::vector<Chain> chains{1};
  };

  // The chain that holds `node`, or none when its quantity is in no band.
  Chain* ChainOf(const ListNode& node);
  // Appends `node` to the chain of its band, or marks it as in none.
  void AddToBand(ListNode& node);

  // The bands by service index, grown as requests of later services come.
  std::vector<Bands> bands_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace zuv

#endif  // ZUV_MODEL_REQUEST_H_
