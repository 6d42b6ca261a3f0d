// Resources: the people or machines that perform the services. A resource
// performs one service, found by the scenario reader (or none), and is free
// or busy; it is busy exactly while one Action that refers to it exists.
// TryStart is the only way to make it busy, the action's Release the only
// way back. A resource with skills also performs further services, each
// through a twin of its kind that shares its state (AddTwin).
#ifndef ZUV_MODEL_RESOURCE_H_
#define ZUV_MODEL_RESOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/clock.h"
#include "model/list.h"

namespace zuv {

class Action;
class Request;
class ResourceGroup;
class Service;

class Resource : public ListItem {
 public:
  // Takes `request` when it is for this resource's very service (the same
  // object, not the same code), the resource is free and its work time is
  // known (WorkTime): the resource turns busy, the start line goes to `log`
  // (none: no line is made) and the result is the new Action, due at
  // `elapsed` plus the work time. Otherwise the result is none and nothing
  // changes. `now` is the clock, `elapsed` the run's elapsed time.
  std::unique_ptr<Action> TryStart(const Request& request, ClockValue now,
                                   Elapsed elapsed, TextOutput* log);

  // The seconds that work on `quantity` started at clock `now` takes; none
  // when this resource refuses it (no service; a speed resource whose speed
  // is not above 0, or whose rounded end time would leave the signed 32-bit
  // range). The work time never grows as the quantity or `now` shrink.
  virtual std::optional<Elapsed> WorkTime(std::uint16_t quantity,
                                          ClockValue now) const = 0;
  // The same for a request of work size `size` (Request::workSize): only a
  // duration resource's work time depends on it, and never shrinks as it
  // grows.
  virtual std::optional<Elapsed> SizedWorkTime(std::uint16_t quantity,
                                               float size,
                                               ClockValue now) const = 0;

  // By the event rule: the exact seconds that work on a request of
  // `quantity` and work size `size` takes, unrounded (quantity / speed, or
  // duration x size); none when the resource refuses it: without a
  // service, or when WorkTime at clock 0 refuses the quantity (or the
  // rounded duration x size leaves the 32-bit range). So the refusals do
  // not depend on the clock, and the quantity bands hold.
  virtual std::optional<double> ExactWorkTime(std::uint16_t quantity,
                                              float size) const = 0;

  const Service* GetService() const { return service_; }
  const std::string& GetName() const { return name_; }
  // The fixed end of this resource's action line: a tab, "sluzba: " and the
  // service's name, a tab, "obsluha: " and the resource's name (empty for a
  // resource without a service, which never has an action).
  const std::string& actionLineEnd() const { return actionLineEnd_; }
  std::uint8_t GetCode() const { return code_; }
  // The resource's place in its ResourceList, 0 for the first. Set when the
  // resource joins the list.
  std::size_t index() const { return index_; }
  // Free: not busy and present. A resource is present unless its shifts
  // say otherwise; an absent one starts nothing, and work in progress
  // when it leaves is still finished.
  bool IsFree() const { return free_ && present_; }
  void SetFree();
  bool IsPresent() const { return present_; }
  void SetPresent(bool present);

  // The largest quantity it takes at clock 0, and so at any clock (0 also
  // when it takes none).
  std::uint16_t LargestQuantity() const;

  // A twin that performs `service` for this resource, with `speed` or
  // `duration` as its kind reads them: same code, name and index, and one
  // state with this resource (busy, free, present) at every moment once
  // AddTwin has joined them. The caller owns it; this resource must
  // outlive its use.
  virtual std::unique_ptr<Resource> MakeTwin(const Service* service,
                                             double speed,
                                             std::uint16_t duration) const = 0;
  void AddTwin(Resource& twin);
  // Whether it is a twin: it performs a further service of a resource.
  bool IsTwin() const { return body_ != nullptr; }
  // The twins, in the order added; none for a twin itself.
  std::span<Resource* const> twins() const { return twins_; }
  // The group that holds it, none for one that cannot take work, and its
  // slot there.
  const ResourceGroup* group() const { return group_; }
  std::size_t slot() const { return slot_; }

  // TryStart by the event rule, at the instant `instant` whose clock is
  // `now`: the action is done at `instant` plus ExactWorkTime.
  std::unique_ptr<Action> TryStartAt(const Request& request, ClockValue now,
                                     double instant, TextOutput* log);

  // False for a resource that refuses every request its service can have:
  // one without a service, or one that refuses even the service's smallest
  // quantity, under either rule of arrivals, at clock 0.
  bool CanTakeWork() const;

 protected:
  // Free after construction; `name` is cut to 20 characters. `service` is
  // not owned and must outlive the resource. `serviceLabel` and
  // `priceLabel` are the kind's texts before the service's name and before
  // the price in the start line.
  Resource(std::uint8_t code, const Service* service, std::string_view name,
           std::string_view serviceLabel, std::string_view priceLabel);

  // The Print line around the kind's fourth field, written by `field`.
  template <class Field>
  void PrintLine(TextOutput& out, Field field) const;

 private:
  friend class ResourceGroup;
  friend class ResourceList;

  // TryStart, inline where the list offers requests.
  std::unique_ptr<Action> Take(const Request& request, ClockValue now,
                               Elapsed elapsed, TextOutput* log);
  // The same by the event rule, at the exact instant `instant` whose clock
  // is `now`: the action is done at `instant` plus ExactWorkTime.
  std::unique_ptr<Action> TakeAt(const Request& request, ClockValue now,
                                 double instant, TextOutput* log);
  // Marks the resource busy and writes the start line at `now`.
  void Started(const Request& request, ClockValue now, TextOutput* log);
  // Sets the state of this resource and of every one that shares it.
  void SetShared(bool free, bool present);
  void SetOwn(bool free, bool present);

  std::uint8_t code_;
  const Service* service_;
  bool free_ = true;
  bool present_ = true;
  std::string name_;
  // The parts of the start line and the action line that never change.
  std::string startLineMiddle_;
  std::string priceLabel_;
  std::string actionLineEnd_;
  // The index of the ResourceList that holds the resource, if any.
  ResourceGroup* group_ = nullptr;
  std::size_t slot_ = 0;
  std::size_t index_ = 0;
  // The resource whose twin this is (none for a resource of the list),
  // and a resource's twins.
  Resource* body_ = nullptr;
  std::vector<Resource*> twins_;
  bool shared_ = false;  // it has twins, or is one
};

// Work time grows with the quantity: quantity / speed seconds.
class SpeedResource final : public Resource {
 public:
  // `speed`: hundredths of the service's unit per second.
  SpeedResource(std::uint8_t code, const Service* service,
                std::string_view name, double speed);

  double speed() const { return speed_; }

  // The rounded end time quantity / speed + now, less now.
  std::optional<Elapsed> WorkTime(std::uint16_t quantity,
                                  ClockValue now) const override;
  // The work size does not matter.
  std::optional<Elapsed> SizedWorkTime(std::uint16_t quantity, float /*size*/,
                                       ClockValue now) const override {
    return WorkTime(quantity, now);
  }
  std::optional<double> ExactWorkTime(std::uint16_t quantity,
                                      float size) const override;
  std::unique_ptr<Resource> MakeTwin(const Service* service, double speed,
                                     std::uint16_t duration) const override;
  void Print(TextOutput& out) const override;

 private:
  double speed_;
};

// A fixed work time per request, whatever its quantity.
class DurationResource final : public Resource {
 public:
  DurationResource(std::uint8_t code, const Service* service,
                   std::string_view name, std::uint16_t duration);

  std::uint16_t duration() const { return duration_; }

  std::optional<Elapsed> WorkTime(std::uint16_t quantity,
                                  ClockValue now) const override;
  // RoundHalfAway(duration x size) seconds.
  std::optional<Elapsed> SizedWorkTime(std::uint16_t quantity, float size,
                                       ClockValue now) const override;
  std::optional<double> ExactWorkTime(std::uint16_t quantity,
                                      float size) const override;
  std::unique_ptr<Resource> MakeTwin(const Service* service, double speed,
                                     std::uint16_t duration) const override;
  void Print(TextOutput& out) const override;

 private:
  std::uint16_t duration_;
};

// The resources of one service that can take work, in list order, with a
// bit for each free one. Kept by the ResourceList; the resources keep it up
// to date as they turn busy and free.
class ResourceGroup {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit ResourceGroup(const Service* service) : service_(service) {}
  ResourceGroup(const ResourceGroup&) = delete;
  ResourceGroup& operator=(const ResourceGroup&) = delete;

  const Service* service() const { return service_; }
  bool HasFree() const { return freeCount_ > 0; }
  std::size_t size() const { return members_.size(); }
  Resource* At(std::size_t slot) const { return members_[slot]; }

  // The largest quantity that some member takes at clock 0, and so the
  // largest any member ever takes: work takes no longer at a smaller clock.
  std::uint16_t LargestQuantity() const;
  // The same over the members that are free now: every free member refuses
  // a larger quantity.
  std::uint16_t LargestFree() const { return limits_[TopFreeBand()]; }

  // The quantity bands of the group: the distinct largest quantities of its
  // members, ascending. Band k is the quantities above limits()[k - 1] up
  // to limits()[k]: the members whose largest is limits()[j], j >= k, take
  // them at clock 0; the others refuse them at any clock.
  std::span<const std::uint16_t> limits() const { return limits_; }
  // The highest band that some free member takes; only while HasFree.
  std::size_t TopFreeBand() const { return topFree_; }

  // Makes room for one more member, so that Add cannot fail.
  void Reserve();
  void Add(Resource* resource) noexcept;
  // The band of the member at `slot`: the highest band it takes.
  std::size_t BandOf(std::size_t slot) const { return bandOf_[slot]; }
  // The first free slot at or after `from`, or kNone.
  std::size_t FirstFree(std::size_t from) const;
  // The member at `slot` has turned free (or busy); nothing when it was.
  void Mark(std::size_t slot, bool free) {
    std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    std::uint64_t& word = freeBits_[slot / 64];
    if (((word & bit) != 0) == free) return;
    word ^= bit;
    std::size_t band = bandOf_[slot];
    std::size_t& inBand = freeByBand_[band];
    if (free) {
      if (freeCount_++ == 0 || band > topFree_) topFree_ = band;
      ++inBand;
    } else {
      --freeCount_;
      if (--inBand == 0 && band == topFree_) {
        while (topFree_ > 0 && freeByBand_[topFree_] == 0) --topFree_;
      }
    }
  }

 private:
  const Service* service_;
  std::vector<Resource*> members_;
  std::vector<std::uint16_t> limits_;  // the members' largest quantities, distinct, ascending
  // Each member's band: where its largest quantity stands in limits_.
  std::vector<std::size_t> bandOf_;
  std::vector<std::size_t> freeByBand_;  // free members by their band
  std::size_t topFree_ = 0;  // the highest band with a free member, if any
  std::vector<std::uint64_t> freeBits_;
  std::size_t freeCount_ = 0;
};

// The resources of both kinds in scenario file order, with a group for
// each service that has a resource that can take work.
class ResourceList final : public ItemList {
 public:
  // Offers `request` to the resources in list order until one takes it, as
  // Resource::TryStart. Only the resources of the request's service that can
  // take work are looked at: the others would refuse.
  std::unique_ptr<Action> TryStartAny(const Request& request, ClockValue now,
                                      Elapsed elapsed, TextOutput* log);
  // TryStartAny for a caller that knows the group of the request's service.
  static std::unique_ptr<Action> TryStartIn(const ResourceGroup& group,
                                            const Request& request,
                                            ClockValue now, Elapsed elapsed,
                                            TextOutput* log);
  // The same by the event rule, at the exact instant `instant` whose clock
  // is `now` (Resource::ExactWorkTime).
  static std::unique_ptr<Action> TryStartAt(const ResourceGroup& group,
                                            const Request& request,
                                            ClockValue now, double instant,
                                            TextOutput* log);
  // The groups, in the order in which each service's first working resource
  // was appended.
  std::span<const std::unique_ptr<ResourceGroup>> groups() const {
    return groups_;
  }
  // The group of `service`, or none.
  const ResourceGroup* GroupOf(const Service& service) const;
  // Makes the groups again, after skills were added (Resource::AddTwin):
  // each service's group holds the resources bound to it and the twins
  // that perform it, in list order of the resources (a resource's own
  // service first, then its twins in the order added).
  void Regroup();
  // Keeps a twin (Resource::AddTwin) for the list's life.
  Resource& KeepTwin(std::unique_ptr<Resource> twin) {
    return *twins_.emplace_back(std::move(twin));
  }
  std::size_t count() const { return count_; }

 protected:
  void Admit(ListItem& item) override;
  void Linked(ListNode& node) override;

 private:
  std::vector<std::unique_ptr<ResourceGroup>> groups_;
  std::vector<ResourceGroup*> groupOf_;  // by service index
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<Resource>> twins_;
  // Makes room for `resource` in its service's group (made when needed).
  void Admitted(Resource& resource);
};

}  // namespace zuv

#endif  // ZUV_MODEL_RESOURCE_H_
