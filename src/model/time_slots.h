// TimeSlots: 65536 slots, each holding the last list node of a key that is
// present, with a bit set of the keys present, so that the highest present
// key in a range is found in a few word operations whatever the number of
// keys. The action list indexes its actions with it.
#ifndef ZUV_MODEL_TIME_SLOTS_H_
#define ZUV_MODEL_TIME_SLOTS_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zuv {

struct ListNode;

// Refers to the nodes it holds, never owns them.
class TimeSlots {
 public:
  static constexpr std::size_t kSlots = 65536;

  // Throws std::bad_alloc when the table cannot be had.
  TimeSlots();
  ~TimeSlots();
  TimeSlots(const TimeSlots&) = delete;
  TimeSlots& operator=(const TimeSlots&) = delete;

  ListNode* Last(std::size_t slot) const { return table_->last[slot]; }
  // Marks `slot` present with `node` as its last node.
  void Set(std::size_t slot, ListNode* node);
  // Marks `slot` absent.
  void Clear(std::size_t slot);

  // The highest present slot going up from `low` to `high`, both included,
  // past the top back to 0 when `low` is above `high`; -1 when there is
  // none.
  int HighestIn(std::size_t low, std::size_t high) const;

 private:
  static constexpr std::size_t kWords = kSlots / 64;

  // The highest present slot in [low, high], low <= high; -1 for none.
  int Highest(std::size_t low, std::size_t high) const;

  // The slots' nodes, null where no slot is present, with a bit per slot
  // present and one per non-empty word of those bits. Taken from the
  // thread's cache, and given back, all zero again, when the slots go.
  struct Table {
    ListNode* last[kSlots];
    std::uint64_t present[kWords];
    std::uint64_t words[kWords / 64];
  };
  Table* table_;
};

}  // namespace zuv

#endif  // ZUV_MODEL_TIME_SLOTS_H_
