// TimeSlots: 65536 slots, each holding the last list node of a key that is
// present, with a bit set of the keys present, so that the highest present
// key in a range is found in a few word operations whatever the number of
// keys. The action list indexes its actions with it.
#ifndef ZUV_MODEL_TIME_SLOTS_H_
#define ZUV_MODEL_TIME_SLOTS_H_

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>

namespace zuv {

struct ListNode;

// Refers to the nodes it holds, never owns them. The table of nodes comes
// in pages made as slots in them are first reserved, so that a list with a
// few actions holds a few pages.
class TimeSlots {
 public:
  static constexpr std::size_t kSlots = 65536;

  TimeSlots() = default;
  ~TimeSlots();
  TimeSlots(const TimeSlots&) = delete;
  TimeSlots& operator=(const TimeSlots&) = delete;

  ListNode* Last(std::size_t slot) const {
    const auto& page = pages_[slot / kPage];
    return page ? page[slot % kPage] : nullptr;
  }
  // Makes room for `slot`, so that Set cannot fail. Throws std::bad_alloc.
  void Reserve(std::size_t slot) {
    if (!pages_[slot / kPage]) MakePage(slot / kPage);
  }
  // Marks `slot` present with `node` as its last node. The slot must have
  // been reserved.
  void Set(std::size_t slot, ListNode* node);
  // Marks `slot` absent.
  void Clear(std::size_t slot);
  // Marks every slot absent.
  void ClearAll();

  // The highest present slot going up from `low` to `high`, both included,
  // past the top back to 0 when `low` is above `high`; -1 when there is
  // none.
  int HighestIn(std::size_t low, std::size_t high) const;

 private:
  static constexpr std::size_t kWords = kSlots / 64;
  static constexpr std::size_t kPage = 256;

  void MakePage(std::size_t page);
  // When no slot in the page of `slot` is present any more, the page is
  // kept where it is for the next slots, which mostly fall in it again;
  // the page kept before goes to the spare pages if it is still empty. So
  // one emptied page at most is held besides the pages in use.
  void SparePageOf(std::size_t slot);
  // Hands `page` to the spare pages when it is there and no slot in it is
  // present.
  void SpareIfEmpty(std::size_t page);
  bool IsEmptyPage(std::size_t page) const;
  // The highest present slot in [low, high], low <= high; -1 for none.
  int Highest(std::size_t low, std::size_t high) const;

  std::array<std::unique_ptr<ListNode*[]>, kSlots / kPage> pages_;
  // Emptied pages, all slots null, for the next page made: linked through
  // their first slot, so that keeping them allocates nothing.
  std::unique_ptr<ListNode*[]> spare_;
  static constexpr std::size_t kNoPage = kSlots / kPage;
  std::size_t kept_ = kNoPage;  // an emptied page left in place
  // A bit per slot present, and one per non-empty word of those bits.
  std::array<std::uint64_t, kWords> present_{};
  std::array<std::uint64_t, kWords / 64> words_{};
};

}  // namespace zuv

#endif  // ZUV_MODEL_TIME_SLOTS_H_
