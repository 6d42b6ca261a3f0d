// Action: the work a resource is doing, from its start until it is done.
// Actions wait in the ActionList, ordered by the time they are due, until
// the step completes them or the console releases their resources.
#ifndef ZUV_MODEL_ACTION_H_
#define ZUV_MODEL_ACTION_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "model/block_pool.h"
#include "model/clock.h"
#include "model/code_set.h"
#include "model/list.h"
#include "model/time_slots.h"

namespace zuv {

class Resource;

// An action is made for every start: its memory is recycled.
class Action final : public ListItem, public Pooled<Action> {
 public:
  // `resource` is not owned; it belongs to the ResourceList. `endTime` is
  // the clock value shown in the lines, `due` the run's elapsed time at
  // which the work is done. `start` is when it started, `at` the exact
  // instant it is done: by the event rule, a real time whose whole second
  // is `due`; else `due` itself.
  Action(Resource* resource, ClockValue endTime, Elapsed due,
         double start = -1)
      : resource_(resource),
        endTime_(endTime),
        due_(due),
        start_(start),
        at_(static_cast<double>(due)) {}
  struct Exact {};
  Action(Exact, Resource* resource, ClockValue endTime, double start,
         double at)
      : resource_(resource),
        endTime_(endTime),
        due_(static_cast<Elapsed>(at)),
        start_(start),
        at_(at) {}

  Resource* resource() const { return resource_; }
  ClockValue endTime() const { return endTime_; }
  Elapsed due() const { return due_; }
  double start() const { return start_; }
  double at() const { return at_; }

  // The visit it serves: its request's arrival and trip (Request::trip).
  // By the routes of a run, whether the customer leaves when it is done
  // (else it goes on to another service, as `trip`, which the routes open
  // for a first visit before its completion is told).
  double arrival() const { return arrival_; }
  std::uint32_t trip() const { return trip_; }
  bool leaves() const { return leaves_; }
  void SetVisit(double arrival, std::uint32_t trip) {
    arrival_ = arrival;
    trip_ = trip;
  }
  void SetRoute(bool leaves, std::uint32_t trip) {
    leaves_ = leaves;
    trip_ = trip;
  }

  // Marks the resource free; the action itself is unchanged.
  void Release() const;

  // "cas: " end time, tab, "sluzba: " the resource's service's name, tab,
  // "obsluha: " the resource's name.
  void Print(TextOutput& out) const override;
  // The completion line: "KON " and the same.
  void PrintCompletion(TextOutput& out) const;

 private:
  // The line after `head`, which ends in "cas: ".
  void PrintLine(TextOutput& out, std::string_view head) const;

  Resource* resource_;
  ClockValue endTime_;
  Elapsed due_;
  double start_;
  double at_;
  double arrival_ = 0;
  std::uint32_t trip_ = 0;
  bool leaves_ = true;
};

// The actions in progress ordered by the instant at which they are done
// (Action::at; for whole instants that is the elapsed time at which they
// are due); actions done at one instant stay in the order of insertion.
//
// Two indexes keep insertion and completion cheap whatever the number of
// actions. Both count from the base, the time of the last PopDue that found
// nothing due: the actions due less than kWindow seconds after it (near)
// have a slot per due time modulo kWindow, holding the last of them; the
// later ones (far), which only very long work makes, have a slot per block
// of kWindow seconds, holding the last far action of the block. The far
// actions come after all near ones in the list, and become near as the base
// comes within kWindow of them, each once.
class ActionList final : public RemovableList {
 public:
  static constexpr Elapsed kWindow = 65536;

  ActionList() = default;

  // Inserts after every action due at or before the new one; does nothing
  // without an action. The action must not be due before the base (the
  // step inserts only actions due at or after the present time). Leaves
  // the cursor where it is.
  void InsertSorted(std::unique_ptr<Action> action);

  // The time at which the first action is due; none without an action.
  std::optional<Elapsed> FirstDue() const;

  // Detaches and returns the first action when it is due at or before
  // `now`; none otherwise. `now` never goes back.
  std::unique_ptr<Action> PopDue(Elapsed now);

  // The exact instant of the first action; none without an action.
  std::optional<double> FirstAt() const;
  // Detaches and returns the first action when it is done at or before the
  // instant `now`; none otherwise. `now` never goes back.
  std::unique_ptr<Action> PopAt(double now);

  // Writes, in list order, the line of each action whose resource's own code
  // is in `codes`. Walks the list. `beforeLine`, when given, is called
  // before each line; it may throw to end the listing there.
  void PrintForResources(TextOutput& out, CodeSet codes,
                         const std::function<void()>& beforeLine = {});

  // Releases the resource of every action and destroys the action: the
  // list is as new, its base at 0.
  void Clear();

 protected:
  void Linked(ListNode& node) override;
  void Unlinking(ListNode& node) override;

 private:
  static Elapsed DueOf(const ListNode& node);
  static double AtOf(const ListNode& node);
  bool IsNear(Elapsed due) const { return due - base_ < kWindow; }
  // The node after which an action due at `due` goes: the last one due at
  // or before it; none when it goes first.
  ListNode* PlaceFor(Elapsed due) const;
  // The last near node due at or before `due`, or none.
  ListNode* LastNearUpTo(Elapsed due) const;
  // Sets the base to `now` and makes near the far actions that have come
  // within the window.
  void Rebase(Elapsed now);

  Elapsed base_ = 0;
  std::size_t farCount_ = 0;  // far actions in the list
  TimeSlots near_;  // by due time modulo kWindow
  TimeSlots far_;   // by due time / kWindow, modulo the number of slots
};

}  // namespace zuv

#endif  // ZUV_MODEL_ACTION_H_
