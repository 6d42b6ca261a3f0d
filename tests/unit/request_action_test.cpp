// Requests and actions: their lines, the filtered listings, and the action
// list's order by end time, PopDue, and a randomized comparison of the
// indexed action list with a plain linear one.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/action.h"
#include "model/code_set.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

class RequestActionTest : public ::testing::Test {
 protected:
  // Code, low, high, mean gap, price, name, unit.
  Service cutting{7, 0, 0, 0, 400, "Strihanie", "kg"};
  Service washing{3, 0, 0, 0, 1250, "Pranie", "ks"};
  // The resource of code 3 performs the service of code 7, and the other
  // way round.
  DurationResource r3{3, &cutting, "R3", 10};
  DurationResource r7{7, &washing, "R7", 10};
};

CodeSet Codes(std::initializer_list<int> codes) {
  CodeSet set;
  for (int code : codes) set.Include(static_cast<std::uint8_t>(code));
  return set;
}

TEST_F(RequestActionTest, RequestLine) {
  struct Case {
    const Service* service;
    std::uint16_t quantity;
    const char* line;
  };
  Service most(1, 0, 0, 0, 65535, "", "");
  const Case cases[] = {
      {&cutting, 250, "sluzba: Strihanie\tmn.: 2.50kg\tcena: 10.00\r\n"},
      {&cutting, 0, "sluzba: Strihanie\tmn.: 0.00kg\tcena: 0.00\r\n"},
      {&cutting, 5, "sluzba: Strihanie\tmn.: 0.05kg\tcena: 0.20\r\n"},
      // 3 / 10000 first, then times 1250: 0.37499999999999994449.
      {&washing, 3, "sluzba: Pranie\tmn.: 0.03ks\tcena: 0.37\r\n"},
      // 6.5535 * 65535 = 429483.62249999999767.
      {&most, 65535, "sluzba: \tmn.: 655.35\tcena: 429483.62\r\n"},
  };
  for (const Case& c : cases) {
    Request request(c.service, c.quantity);
    Captured out;
    request.Print(out.out);
    EXPECT_EQ(out.Text(), c.line);
  }
  EXPECT_EQ(Request(&washing, 3).Price(), 3.0 / 10000.0 * 1250.0);
}

TEST_F(RequestActionTest, ActionLineNamesTheServiceThroughTheResource) {
  Captured out;
  Action(&r3, 0).Print(out.out);
  out.out.Text("KON ");
  Action(&r7, 65535).Print(out.out);
  EXPECT_EQ(out.Text(),
            "cas: 0\tsluzba: Strihanie\tobsluha: R3\r\n"
            "KON cas: 65535\tsluzba: Pranie\tobsluha: R7\r\n");
}

TEST_F(RequestActionTest, ReleaseFreesTheResource) {
  Captured log;
  std::unique_ptr<Action> action;
  ASSERT_TRUE(r3.TryStart(Request(&cutting, 1), 0, log.out, action));
  EXPECT_FALSE(r3.IsFree());
  action->Release();
  EXPECT_TRUE(r3.IsFree());
  EXPECT_EQ(action->endTime(), 10);
  EXPECT_EQ(action->resource(), &r3);
}

TEST_F(RequestActionTest, PrintForServicesByServiceCode) {
  RequestQueue queue;
  queue.Append(std::make_unique<Request>(&cutting, 100));
  queue.Append(std::make_unique<Request>(&washing, 200));
  queue.Append(std::make_unique<Request>(&cutting, 300));
  struct Case {
    CodeSet codes;
    const char* lines;
  };
  const Case cases[] = {
      {Codes({}), ""},
      {Codes({1, 2, 255}), ""},
      {Codes({7}),
       "sluzba: Strihanie\tmn.: 1.00kg\tcena: 4.00\r\n"
       "sluzba: Strihanie\tmn.: 3.00kg\tcena: 12.00\r\n"},
      {Codes({3, 7}),
       "sluzba: Strihanie\tmn.: 1.00kg\tcena: 4.00\r\n"
       "sluzba: Pranie\tmn.: 2.00ks\tcena: 25.00\r\n"
       "sluzba: Strihanie\tmn.: 3.00kg\tcena: 12.00\r\n"},
  };
  for (const Case& c : cases) {
    Captured out;
    queue.PrintForServices(out.out, c.codes);
    EXPECT_EQ(out.Text(), c.lines);
  }
}

TEST_F(RequestActionTest, PrintForResourcesByTheResourcesOwnCode) {
  ActionList actions;
  actions.InsertSorted(std::make_unique<Action>(&r3, 30));
  actions.InsertSorted(std::make_unique<Action>(&r7, 10));
  actions.InsertSorted(std::make_unique<Action>(&r3, 20));
  struct Case {
    CodeSet codes;
    const char* lines;
  };
  const Case cases[] = {
      {Codes({}), ""},
      {Codes({3}),
       "cas: 20\tsluzba: Strihanie\tobsluha: R3\r\n"
       "cas: 30\tsluzba: Strihanie\tobsluha: R3\r\n"},
      {Codes({7}), "cas: 10\tsluzba: Pranie\tobsluha: R7\r\n"},
      {Codes({3, 7}),
       "cas: 10\tsluzba: Pranie\tobsluha: R7\r\n"
       "cas: 20\tsluzba: Strihanie\tobsluha: R3\r\n"
       "cas: 30\tsluzba: Strihanie\tobsluha: R3\r\n"},
  };
  for (const Case& c : cases) {
    Captured out;
    actions.PrintForResources(out.out, c.codes);
    EXPECT_EQ(out.Text(), c.lines);
  }
}

// The requests of one service, through the queue's chain of that service.
std::vector<const ListItem*> Chain(const RequestQueue& queue,
                                   const Service* service) {
  std::vector<const ListItem*> chain;
  std::uint64_t order = 0;
  for (ListNode* node = queue.EarliestOf(service); node != nullptr;
       node = node->peer) {
    EXPECT_TRUE(chain.empty() || node->order > order);
    order = node->order;
    chain.push_back(node->item);
  }
  return chain;
}

// Whatever leaves the queue, each service's chain holds exactly that
// service's waiting requests in queue order, and new arrivals join its end.
TEST_F(RequestActionTest, QueueKeepsEachServicesRequestsInQueueOrder) {
  const std::string pattern = "ABAABA";  // A: cutting, B: washing
  for (unsigned mask = 0; mask < 64; ++mask) {
    SCOPED_TRACE(mask);
    RequestQueue queue;
    std::vector<const ListItem*> all;
    for (char c : pattern) {
      auto request =
          std::make_unique<Request>(c == 'A' ? &cutting : &washing, 100);
      all.push_back(request.get());
      queue.Append(std::move(request));
    }
    std::size_t index = 0;
    for (ListItem* item = queue.First(); item != nullptr; item = queue.Next()) {
      if ((mask >> index++) & 1) queue.RemoveCurrent();
    }
    std::vector<const ListItem*> kept[2];
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      if (!((mask >> i) & 1)) kept[pattern[i] == 'B'].push_back(all[i]);
    }
    EXPECT_EQ(Chain(queue, &cutting), kept[0]);
    EXPECT_EQ(Chain(queue, &washing), kept[1]);

    // A request passed over stays; the one after it leaves.
    if (kept[0].size() >= 2) {
      queue.Remove(queue.EarliestOf(&cutting)->peer);
      kept[0].erase(kept[0].begin() + 1);
      EXPECT_EQ(Chain(queue, &cutting), kept[0]);
    }
    auto late = std::make_unique<Request>(&cutting, 1);
    kept[0].push_back(late.get());
    queue.Append(std::move(late));
    EXPECT_EQ(Chain(queue, &cutting), kept[0]);
    EXPECT_EQ(Chain(queue, &washing), kept[1]);
  }
}

// The actions of a list, by a full walk.
std::vector<const Action*> Walk(ActionList& list) {
  std::vector<const Action*> order;
  for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
    order.push_back(As<Action>(item));
  }
  return order;
}

std::vector<int> EndTimes(ActionList& list) {
  std::vector<int> ends;
  for (const Action* action : Walk(list)) ends.push_back(action->endTime());
  return ends;
}

TEST_F(RequestActionTest, InsertSorted) {
  struct Case {
    std::vector<ClockValue> before;  // inserted in this order
    ClockValue end;
    std::size_t at;  // where the new action must stand
    const char* why;
  };
  const Case cases[] = {
      {{}, 9, 0, "into an empty list"},
      {{40, 50, 60}, 50, 2, "after the actions of its end time"},
      {{40, 50, 50, 60}, 50, 3, "after all of them"},
      {{40, 50, 60}, 70, 3, "after all others"},
      {{40, 50, 60}, 30, 0, "before all others"},
      {{40, 50, 60}, 55, 2, "between two"},
      {{0}, 32766, 1, "32766 after 0 is not before it"},
      {{0}, 32767, 0, "32767 after 0 counts as before it"},
      {{65530, 65535, 3}, 1, 2, "past the wrap"},
      {{65530, 65535, 3}, 65535, 2, "before the wrap, after its equal"},
      {{65530, 65535, 3}, 4, 3, "at the end, past the wrap"},
      {{65530, 65535, 3}, 65529, 0, "at the head, before the wrap"},
      {{65535}, 0, 1, "0 comes one second after 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ActionList actions;
    std::vector<int> expected;
    for (ClockValue end : c.before) {
      actions.InsertSorted(std::make_unique<Action>(&r3, end));
      expected.push_back(end);
    }
    auto added = std::make_unique<Action>(&r7, c.end);
    const Action* raw = added.get();
    actions.InsertSorted(std::move(added));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at),
                    c.end);
    EXPECT_EQ(EndTimes(actions), expected);
    std::vector<const Action*> order = Walk(actions);
    ASSERT_EQ(order.size(), expected.size());
    EXPECT_EQ(order[c.at], raw);
    // The tail is right: an appended action follows the last one.
    auto probe = std::make_unique<Action>(&r3, 12345);
    const Action* probeRaw = probe.get();
    actions.Append(std::move(probe));
    EXPECT_EQ(Walk(actions).back(), probeRaw);
  }
  ActionList actions;
  actions.InsertSorted(nullptr);
  EXPECT_TRUE(actions.IsEmpty());
}

TEST_F(RequestActionTest, PopDue) {
  struct Case {
    std::vector<ClockValue> ends;
    ClockValue now;
    std::size_t due;  // how many leave, from the head
    const char* why;
  };
  const Case cases[] = {
      {{}, 0, 0, "empty list"},
      {{100, 101}, 100, 1, "due at its very end time; one second later stays"},
      {{101}, 100, 0, "not yet due"},
      {{65535, 2, 5}, 4, 2, "the clock has wrapped past 65535"},
      {{5, 5, 5, 6}, 5, 3, "all of one end time"},
      {{100}, static_cast<ClockValue>(100 + 32766), 1, "32766 seconds late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ActionList actions;
    for (ClockValue end : c.ends) {
      actions.InsertSorted(std::make_unique<Action>(&r3, end));
    }
    std::vector<const Action*> before = Walk(actions);
    for (std::size_t i = 0; i < c.due; ++i) {
      std::unique_ptr<Action> due = actions.PopDue(c.now);
      ASSERT_NE(due, nullptr);
      EXPECT_EQ(due.get(), before[i]);
    }
    EXPECT_EQ(actions.PopDue(c.now), nullptr);
    EXPECT_EQ(Walk(actions),
              std::vector<const Action*>(
                  before.begin() + static_cast<long>(c.due), before.end()));
  }
}

TEST_F(RequestActionTest, PopDueOfTheOnlyActionEmptiesTheList) {
  ActionList actions;
  actions.InsertSorted(std::make_unique<Action>(&r3, 7));
  ASSERT_NE(actions.PopDue(7), nullptr);
  EXPECT_TRUE(actions.IsEmpty());
  EXPECT_EQ(actions.First(), nullptr);
  EXPECT_EQ(actions.PopDue(7), nullptr);
  actions.InsertSorted(std::make_unique<Action>(&r3, 9));
  auto probe = std::make_unique<Action>(&r7, 9);
  const Action* probeRaw = probe.get();
  actions.Append(std::move(probe));
  EXPECT_EQ(EndTimes(actions), (std::vector<int>{9, 9}));
  EXPECT_EQ(Walk(actions).back(), probeRaw);
}

// The order of the action list, checked against the list of the plain
// algorithm: InsertSorted scans from the head while the new end time is not
// before the scanned one, PopDue looks at the head only. The clock moves as
// in a run: every end time inserted lies 0 to 32766 seconds after the
// clock, the clock advances by less than 32767 seconds at a time and the
// due actions leave after each advance; walks remove actions as the
// console's release does.
class ActionOrderModel {
 public:
  explicit ActionOrderModel(std::uint32_t seed) : random_(seed) {}

  void Run(int operations) {
    for (int step = 0; step < operations; ++step) {
      SCOPED_TRACE("operation " + std::to_string(step));
      unsigned choice = Below(100);
      if (reference_.size() > 300) choice = 60;  // keep the lists short
      if (choice < 45) {
        Insert();
      } else if (choice < 75) {
        Advance();
      } else if (choice < 90) {
        RemoveInAWalk();
      } else {
        PopAll();
      }
      ASSERT_EQ(Walk(list_), std::vector<const Action*>(reference_.begin(),
                                                        reference_.end()));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }

  void Insert() {
    unsigned kind = Below(100);
    ClockValue offset;
    if (kind < 40) {
      offset = static_cast<ClockValue>(Below(32767));
    } else if (kind < 70) {
      offset = static_cast<ClockValue>(Below(21));
    } else if (kind < 85 && !reference_.empty()) {
      // The end time of an action already there.
      auto it = reference_.begin();
      std::advance(it, Below(static_cast<unsigned>(reference_.size())));
      offset = static_cast<ClockValue>((*it)->endTime() - clock_);
    } else {
      const ClockValue edges[] = {0, 1, 32765, 32766};
      offset = edges[Below(4)];
    }
    ClockValue end = ClockPlus(clock_, offset);
    auto action = std::make_unique<Action>(nullptr, end);
    const Action* raw = action.get();
    list_.InsertSorted(std::move(action));

    auto at = reference_.begin();
    while (at != reference_.end() && NotBefore(end, (*at)->endTime())) ++at;
    reference_.insert(at, raw);
  }

  void Advance() {
    unsigned kind = Below(100);
    ClockValue step;
    if (kind < 50) {
      step = static_cast<ClockValue>(Below(51));
    } else if (kind < 85) {
      step = static_cast<ClockValue>(Below(32767));
    } else {
      step = 32766;
    }
    clock_ = ClockPlus(clock_, step);
    PopAll();
  }

  void PopAll() {
    for (;;) {
      std::unique_ptr<Action> due = list_.PopDue(clock_);
      const Action* expected = nullptr;
      if (!reference_.empty() &&
          NotBefore(clock_, reference_.front()->endTime())) {
        expected = reference_.front();
        reference_.pop_front();
      }
      ASSERT_EQ(due.get(), expected) << "clock " << clock_;
      if (!due) return;
    }
  }

  void RemoveInAWalk() {
    unsigned percent = Below(101);
    auto at = reference_.begin();
    for (ListItem* item = list_.First(); item != nullptr; item = list_.Next()) {
      ASSERT_NE(at, reference_.end());
      ASSERT_EQ(item, *at);
      if (Below(100) < percent) {
        list_.RemoveCurrent();
        at = reference_.erase(at);
      } else {
        ++at;
      }
    }
    ASSERT_EQ(at, reference_.end());
  }

  std::mt19937 random_;
  ClockValue clock_ = 0;
  ActionList list_;
  std::list<const Action*> reference_;  // the actions, owned by list_
};

TEST(ActionListOrderTest, IndexedListMatchesTheLinearScan) {
  for (std::uint32_t seed : {1u, 2u, 3u, 42u, 65535u, 20240601u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ActionOrderModel model(seed);
    model.Run(3000);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace zuv
