// The slot table under slots set and cleared across many pages, emptied
// pages going back to the spare ones and coming back as new pages: every
// slot and every range search answers as a plain map does.
#include "model/time_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "model/list.h"

namespace zuv {
namespace {

// A page whose slots have all emptied stays in place for the next slots;
// a slot reserved in it stays reserved while other pages are made, and so
// do those.
TEST(TimeSlotsTest, ReservedSlotsStayReservedAsPagesEmptyAndAreMade) {
  std::vector<ListNode> nodes(3);
  TimeSlots slots;
  slots.Reserve(0);
  slots.Set(0, &nodes[0]);
  slots.Clear(0);  // its page is empty now
  slots.Reserve(1);
  slots.Reserve(256);  // a new page
  slots.Reserve(70000 % TimeSlots::kSlots);
  slots.Set(1, &nodes[1]);
  slots.Set(256, &nodes[2]);
  EXPECT_EQ(slots.Last(0), nullptr);
  EXPECT_EQ(slots.Last(1), &nodes[1]);
  EXPECT_EQ(slots.Last(256), &nodes[2]);
  EXPECT_EQ(slots.HighestIn(0, 300), 256);
  slots.Clear(1);
  slots.Clear(256);  // the page kept before goes to the spare ones
  slots.Reserve(512);
  slots.Set(512, &nodes[0]);
  EXPECT_EQ(slots.Last(512), &nodes[0]);
  EXPECT_EQ(slots.HighestIn(0, TimeSlots::kSlots - 1), 512);
}

TEST(TimeSlotsTest, AnswersAsAMapWhilePagesEmptyAndRefill) {
  std::vector<ListNode> nodes(8);
  TimeSlots slots;
  std::map<std::size_t, ListNode*> plain;
  std::uint32_t seed = 1;
  auto next = [&](std::uint32_t n) {
    seed = seed * 134775813u + 1u;
    return static_cast<std::size_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
  };
  auto highest = [&](std::size_t low, std::size_t high) {
    auto in = [&](std::size_t a, std::size_t b) -> int {
      auto it = plain.upper_bound(b);
      if (it == plain.begin()) return -1;
      --it;
      return it->first >= a ? static_cast<int>(it->first) : -1;
    };
    if (low <= high) return in(low, high);
    int found = in(0, high);
    return found >= 0 ? found : in(low, TimeSlots::kSlots - 1);
  };
  // A window of a few pages that moves round the whole table twice, as
  // the due times of a long run do, with now and then a far slot.
  for (std::size_t round = 0; round < 40000; ++round) {
    std::size_t base = round * 4 % TimeSlots::kSlots;
    std::size_t slot = (base + next(1024)) % TimeSlots::kSlots;
    if (next(16) == 0) slot = next(TimeSlots::kSlots);
    if (plain.empty() || (plain.size() < 200 && next(3) != 0)) {
      slots.Reserve(slot);
      slots.Set(slot, &nodes[next(8)]);
      plain[slot] = slots.Last(slot);
    } else {
      // The oldest slot behind the window, else any.
      auto it = plain.lower_bound(base);
      if (it == plain.begin() || next(4) == 0) it = plain.begin();
      else --it;
      slots.Clear(it->first);
      plain.erase(it);
    }
    ASSERT_EQ(slots.Last(slot), plain.count(slot) ? plain[slot] : nullptr);
    std::size_t low = next(TimeSlots::kSlots);
    std::size_t high = next(TimeSlots::kSlots);
    ASSERT_EQ(slots.HighestIn(low, high), highest(low, high)) << round;
  }
  for (const auto& [slot, node] : plain) ASSERT_EQ(slots.Last(slot), node);
  slots.ClearAll();
  for (const auto& entry : plain) ASSERT_EQ(slots.Last(entry.first), nullptr);
}

}  // namespace
}  // namespace zuv
