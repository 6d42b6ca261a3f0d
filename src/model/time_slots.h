// TimeSlots: 65536 slots, each holding the last list node of a key that is
// present, with a bit set of the keys present, so that the highest present
// key in a range is found in a few word operations whatever the number of
// keys. The action list indexes its actions with it.
#ifndef ZUV_MODEL_TIME_SLOTS_H_
#define ZUV_MODEL_TIME_SLOTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zuv {

struct ListNode;

// Refers to the nodes it holds, never owns them.
class TimeSlots {
 public:
  static constexpr std::size_t kSlots = 65536;

  // Throws std::bad_alloc when the table cannot be had.
  TimeSlots();

  ListNode* Last(std::size_t slot) const { return last_[slot]; }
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

  struct FreeTable {
    void operator()(ListNode** table) const { std::free(table); }
  };
  // kSlots entries, zeroed by the system as they are first touched.
  std::unique_ptr<ListNode*[], FreeTable> last_;
  std::array<std::uint64_t, kWords> present_{};
  std::array<std::uint64_t, kWords / 64> presentWords_{};
};

}  // namespace zuv

#endif  // ZUV_MODEL_TIME_SLOTS_H_
