// The recycled memory of nodes and actions: live objects never
// share memory, also after many of them have been freed and made again in
// an interleaved order.
#include "model/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "model/action.h"
#include "model/list.h"

namespace zuv {
namespace {

TEST(BlockPoolTest, LiveObjectsNeverOverlap) {
  std::mt19937 random(5);
  std::vector<std::unique_ptr<ListNode>> nodes;
  std::vector<std::unique_ptr<Action>> actions;
  // A node's item is only a number here, never followed.
  auto tag = [](std::size_t i) { return reinterpret_cast<ListItem*>(i + 1); };
  auto check = [&] {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      ASSERT_EQ(nodes[i]->item, tag(i));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(nodes[i].get()) %
                    alignof(ListNode),
                0u);
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
      ASSERT_EQ(actions[i]->endTime(), static_cast<ClockValue>(i));
      ASSERT_EQ(actions[i]->due(), static_cast<Elapsed>(i));
    }
  };
  for (int round = 0; round < 20; ++round) {
    // Grow by a few thousand, across the pools' chunks.
    for (int i = 0; i < 3000; ++i) {
      auto node = std::make_unique<ListNode>();
      node->item = tag(nodes.size());
      nodes.push_back(std::move(node));
      actions.push_back(std::make_unique<Action>(
          nullptr, static_cast<ClockValue>(actions.size()),
          static_cast<Elapsed>(actions.size())));
    }
    check();
    // Free a random part, keeping the numbering by moving the last in.
    for (int i = 0; i < 2500; ++i) {
      std::size_t at = random() % nodes.size();
      nodes[at] = std::move(nodes.back());
      nodes.pop_back();
      if (at < nodes.size()) nodes[at]->item = tag(at);
      at = random() % actions.size();
      actions.pop_back();
      if (at < actions.size()) {
        actions[at] = std::make_unique<Action>(
            nullptr, static_cast<ClockValue>(at), static_cast<Elapsed>(at));
      }
    }
    check();
  }
}

}  // namespace
}  // namespace zuv
