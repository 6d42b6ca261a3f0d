// Action: the work a resource is doing, from its start until its end time.
// Actions wait in the ActionList, ordered by end time, until the step
// completes them or the console releases their resources.
#ifndef ZUV_MODEL_ACTION_H_
#define ZUV_MODEL_ACTION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "model/block_pool.h"
#include "model/clock.h"
#include "model/code_set.h"
#include "model/list.h"

namespace zuv {

class Resource;

class Action final : public ListItem {
 public:
  // `resource` is not owned; it belongs to the ResourceList.
  Action(Resource* resource, ClockValue endTime)
      : resource_(resource), endTime_(endTime) {}

  Resource* resource() const { return resource_; }
  ClockValue endTime() const { return endTime_; }

  // Marks the resource free; the action itself is unchanged.
  void Release() const;

  // "cas: " end time, tab, "sluzba: " the resource's service's name, tab,
  // "obsluha: " the resource's name.
  void Print(TextOutput& out) const override;

  // An action is made for every start: the memory is recycled.
  static void* operator new(std::size_t) {
    return BlockPool<sizeof(Action), alignof(Action)>::Allocate();
  }
  static void operator delete(void* block) noexcept {
    BlockPool<sizeof(Action), alignof(Action)>::Release(block);
  }

 private:
  Resource* resource_;
  ClockValue endTime_;
};

// The actions in progress by end time, in the wrap-around order of
// NotBefore; actions of one end time stay in the order of insertion. The
// order holds while every end time lies less than 32767 seconds after the
// clock.
//
// An index by end time keeps insertion cheap: for each end time present,
// the last node of that end time, and a bit set of the end times present.
class ActionList final : public RemovableList {
 public:
  ActionList();
  ~ActionList() override;

  // Inserts after every action whose end time is not after the new one's;
  // does nothing without an action. Leaves the cursor where it is.
  void InsertSorted(std::unique_ptr<Action> action);

  // Detaches and returns the first action when `now` is not before its end
  // time; none otherwise. Leaves the cursor where it is.
  std::unique_ptr<Action> PopDue(ClockValue now);

  // Writes, in list order, the line of each action whose resource's own code
  // is in `codes`. Walks the list.
  void PrintForResources(TextOutput& out, CodeSet codes);

 protected:
  void Linked(ListNode& node) override;
  void Unlinking(ListNode& node) override;

 private:
  static constexpr std::size_t kTimes = 65536;
  static constexpr std::size_t kWords = kTimes / 64;

  static ClockValue EndOf(const ListNode& node);
  // The nearest end time present that lies 1 to 32766 seconds before `time`,
  // found by going backwards; -1 when there is none.
  int PresentBefore(ClockValue time) const;
  // The highest present end time in [low, high]; -1 when there is none.
  int HighestPresent(std::size_t low, std::size_t high) const;
  void SetPresent(ClockValue time);
  void ClearPresent(ClockValue time);

  struct FreeTable {
    void operator()(ListNode** table) const { std::free(table); }
  };
  // kTimes entries, zeroed by the system as they are first touched.
  std::unique_ptr<ListNode*[], FreeTable> lastOfTime_;
  std::array<std::uint64_t, kWords> present_{};
  std::array<std::uint64_t, kWords / 64> presentWords_{};
};

}  // namespace zuv

#endif  // ZUV_MODEL_ACTION_H_
