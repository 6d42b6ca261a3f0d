// Action: the work a resource is doing, from its start until it is done.
// Actions wait in the ActionList, ordered by the time they are due, until
// the step completes them or the console releases their resources.
#ifndef ZUV_MODEL_ACTION_H_
#define ZUV_MODEL_ACTION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "model/block_pool.h"
#include "model/clock.h"
#include "model/code_set.h"
#include "model/list.h"

namespace zuv {

class Resource;

// An action is made for every start: its memory is recycled.
class Action final : public ListItem, public Pooled<Action> {
 public:
  // `resource` is not owned; it belongs to the ResourceList. `endTime` is
  // the clock value shown in the lines, `due` the run's elapsed time at
  // which the work is done.
  Action(Resource* resource, ClockValue endTime, Elapsed due)
      : resource_(resource), endTime_(endTime), due_(due) {}

  Resource* resource() const { return resource_; }
  ClockValue endTime() const { return endTime_; }
  Elapsed due() const { return due_; }

  // Marks the resource free; the action itself is unchanged.
  void Release() const;

  // "cas: " end time, tab, "sluzba: " the resource's service's name, tab,
  // "obsluha: " the resource's name.
  void Print(TextOutput& out) const override;

 private:
  Resource* resource_;
  ClockValue endTime_;
  Elapsed due_;
};

// The actions in progress ordered by the elapsed time at which they are due;
// actions due at one time stay in the order of insertion.
//
// An index keeps insertion and completion cheap, whatever the number of
// actions. The actions due less than kWindow seconds after the time of the
// last PopDue that found nothing due (the base) are indexed by their due time
// modulo kWindow: the last node of each such time and a bit set of the
// times present. Those due later, which only very long work makes, are kept
// by due time in an ordered map; they come after all others in the list and
// move to the first index as the base comes near them.
class ActionList final : public RemovableList {
 public:
  static constexpr Elapsed kWindow = 65536;

  ActionList();
  ~ActionList() override;

  // Inserts after every action due at or before the new one; does nothing
  // without an action. The action must not be due before the base (the
  // step inserts only actions due at or after the present time). Leaves
  // the cursor where it is.
  void InsertSorted(std::unique_ptr<Action> action);

  // Detaches and returns the first action when it is due at or before
  // `now`; none otherwise. `now` never goes back.
  std::unique_ptr<Action> PopDue(Elapsed now);

  // Writes, in list order, the line of each action whose resource's own code
  // is in `codes`. Walks the list.
  void PrintForResources(TextOutput& out, CodeSet codes);

 protected:
  void Linked(ListNode& node) override;
  void Unlinking(ListNode& node) override;

 private:
  static constexpr std::size_t kTimes = static_cast<std::size_t>(kWindow);
  static constexpr std::size_t kWords = kTimes / 64;

  static Elapsed DueOf(const ListNode& node);
  bool IsNear(Elapsed due) const { return due - base_ < kWindow; }
  // The node after which an action due at `due` goes: the last one due at
  // or before it; none when it goes first.
  ListNode* PlaceFor(Elapsed due) const;
  // The last near node due at or before `due` (near), or none.
  ListNode* LastNearUpTo(Elapsed due) const;
  // Moves the far actions that have come within the window to the near
  // index.
  void Rebase(Elapsed now);
  // The highest present time modulo kWindow in [low, high]; -1 for none.
  int HighestPresent(std::size_t low, std::size_t high) const;
  void SetPresent(std::size_t time);
  void ClearPresent(std::size_t time);

  struct FreeTable {
    void operator()(ListNode** table) const { std::free(table); }
  };
  Elapsed base_ = 0;
  // kTimes entries, zeroed by the system as they are first touched.
  std::unique_ptr<ListNode*[], FreeTable> lastOfTime_;
  std::array<std::uint64_t, kWords> present_{};
  std::array<std::uint64_t, kWords / 64> presentWords_{};
  // The last node of each far due time.
  std::map<Elapsed, ListNode*> lastOfFar_;
};

}  // namespace zuv

#endif  // ZUV_MODEL_ACTION_H_
