// Requests and actions: their lines, the filtered listings, and the action
// list's order by due time, PopDue, and a randomized comparison of the
// indexed action list with a plain linear one.
#include <gtest/gtest.h>

#include <algorithm>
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
  // Code, low, high, mean gap, price, name, unit. In a list, so that each
  // has its own index.
  static Service& Add(ServiceList& list, std::unique_ptr<Service> service) {
    Service& added = *service;
    list.Append(std::move(service));
    return added;
  }
  ServiceList services;
  Service& cutting =
      Add(services, std::make_unique<Service>(7, 0, 0, 0, 400, "Strihanie", "kg"));
  Service& washing =
      Add(services, std::make_unique<Service>(3, 0, 0, 0, 1250, "Pranie", "ks"));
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
  Action(&r3, 0, 65536).Print(out.out);
  out.out.Text("KON ");
  Action(&r7, 65535, 65535).Print(out.out);
  EXPECT_EQ(out.Text(),
            "cas: 0\tsluzba: Strihanie\tobsluha: R3\r\n"
            "KON cas: 65535\tsluzba: Pranie\tobsluha: R7\r\n");
}

TEST_F(RequestActionTest, ReleaseFreesTheResource) {
  Captured log;
  std::unique_ptr<Action> action =
      r3.TryStart(Request(&cutting, 1), 0, 500, &log.out);
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(r3.IsFree());
  action->Release();
  EXPECT_TRUE(r3.IsFree());
  EXPECT_EQ(action->endTime(), 10);
  EXPECT_EQ(action->due(), 510);
  EXPECT_EQ(action->resource(), &r3);
}

TEST_F(RequestActionTest, PrintForServicesByServiceCode) {
  RequestQueue queue;
  queue.Append(Request(&cutting, 100));
  queue.Append(Request(&washing, 200));
  queue.Append(Request(&cutting, 300));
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
  actions.InsertSorted(std::make_unique<Action>(&r3, 30, 30));
  actions.InsertSorted(std::make_unique<Action>(&r7, 10, 10));
  actions.InsertSorted(std::make_unique<Action>(&r3, 20, 20));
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

// The requests of one band of `service`, as their quantities.
std::vector<int> BandQuantities(const RequestQueue& queue,
                                const Service& service, std::size_t band) {
  std::vector<int> quantities;
  if (const RequestBand* requests = queue.Band(service, band)) {
    for (std::size_t at = 0; at < requests->size(); ++at) {
      quantities.push_back(requests->QuantityAt(at));
    }
  }
  return quantities;
}

std::vector<int> AllQuantities(const RequestQueue& queue) {
  std::vector<int> quantities;
  queue.ForEach([&](const Request& r) { quantities.push_back(r.quantity()); });
  return quantities;
}

// Split into bands ending at 0, 150 and 400, a service's requests wait in
// their band, in queue order, those waiting already as those still to
// come; one above every band waits in none, but in the queue; taking one
// out of a band leaves the others as they are.
TEST_F(RequestActionTest, QueueKeepsEachServicesRequestsByQuantityBand) {
  RequestQueue queue;
  queue.Append(Request(&cutting, 400));
  queue.Append(Request(&cutting, 0));
  queue.Append(Request(&washing, 900));
  const std::uint16_t limits[] = {0, 150, 400};
  queue.SetBands(cutting, limits);
  for (std::uint16_t quantity : {151, 401, 150, 0}) {
    queue.Append(Request(&cutting, quantity));
  }
  using Quantities = std::vector<int>;
  EXPECT_EQ(queue.BandCount(cutting), 3u);
  EXPECT_EQ(queue.BandCount(washing), 1u);
  EXPECT_EQ(queue.Band(cutting, 3), nullptr);
  EXPECT_EQ(BandQuantities(queue, cutting, 0), (Quantities{0, 0}));
  EXPECT_EQ(BandQuantities(queue, cutting, 1), (Quantities{150}));
  EXPECT_EQ(BandQuantities(queue, cutting, 2), (Quantities{400, 151}));
  EXPECT_EQ(BandQuantities(queue, washing, 0), (Quantities{900}));
  queue.RemoveAt(*queue.Band(cutting, 2), 1);
  queue.RemoveAt(*queue.Band(cutting, 0), 0);
  EXPECT_EQ(BandQuantities(queue, cutting, 0), (Quantities{0}));
  EXPECT_EQ(BandQuantities(queue, cutting, 2), (Quantities{400}));
  EXPECT_EQ(AllQuantities(queue), (Quantities{400, 900, 401, 150, 0}));
  EXPECT_EQ(queue.count(), 5u);

  Captured out;
  std::vector<int> cleared;
  queue.RemoveForServices(Codes({7}), [&](const Request& r) {
    cleared.push_back(r.quantity());
    r.Print(out.out);
  });
  EXPECT_EQ(cleared, (Quantities{400, 401, 150, 0}));
  EXPECT_EQ(out.Text(),
            "sluzba: Strihanie\tmn.: 4.00kg\tcena: 16.00\r\n"
            "sluzba: Strihanie\tmn.: 4.01kg\tcena: 16.04\r\n"
            "sluzba: Strihanie\tmn.: 1.50kg\tcena: 6.00\r\n"
            "sluzba: Strihanie\tmn.: 0.00kg\tcena: 0.00\r\n");
  EXPECT_EQ(AllQuantities(queue), (Quantities{900}));
  EXPECT_EQ(queue.count(), 1u);
  EXPECT_FALSE(queue.HasWaiting(cutting, 0));
}

// Against a plain list of requests in arrival order, over random arrivals
// (some with work sizes), bands set while requests wait, requests taken
// out of any place of their band, services cleared and the queue emptied:
// every walk gives the list's order, every band its requests in that
// order, and the order keys grow along each band. A small order limit
// makes the queue number its requests again many times on the way.
TEST_F(RequestActionTest, QueueKeepsArrivalOrderWhateverLeavesIt) {
  Service& third =
      Add(services, std::make_unique<Service>(9, 0, 0, 0, 100, "Tretia", "m"));
  const Service* all[] = {&cutting, &washing, &third};
  for (std::uint64_t limit : {RequestQueue::kOrderLimit, std::uint64_t{70}}) {
    SCOPED_TRACE(limit);
    std::mt19937 random(11);
    auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    RequestQueue queue(limit);
    std::vector<Request> model;
    std::vector<std::uint16_t> limits[3] = {{65535}, {65535}, {65535}};
    auto bandOf = [&](std::size_t s, std::uint16_t quantity) {
      return static_cast<std::size_t>(
          std::lower_bound(limits[s].begin(), limits[s].end(), quantity) -
          limits[s].begin());
    };
    auto same = [](const Request& a, const Request& b) {
      return a.service() == b.service() && a.quantity() == b.quantity() &&
             a.arrival() == b.arrival() && a.workSize() == b.workSize();
    };
    double clock = 0;
    for (int round = 0; round < 3000; ++round) {
      int what = pick(0, 99);
      if (what < 50 && model.size() < 60) {
        std::size_t s = static_cast<std::size_t>(pick(0, 2));
        float size = s == 1 && pick(0, 1) ? static_cast<float>(pick(1, 30)) / 8 : 1.0f;
        Request request(all[s], static_cast<std::uint16_t>(pick(0, 40) * 10),
                        clock += pick(0, 2), size);
        queue.Append(request);
        model.push_back(request);
      } else if (what < 85 && !model.empty()) {
        // One out of a band, most often its first.
        const Request& chosen = model[static_cast<std::size_t>(
            pick(0, static_cast<int>(model.size()) - 1))];
        std::size_t s = chosen.service()->index();
        std::size_t band = bandOf(s, chosen.quantity());
        if (band == limits[s].size()) continue;
        RequestBand& requests = *queue.Band(*all[s], band);
        std::size_t at = pick(0, 2) ? 0 : static_cast<std::size_t>(
            pick(0, static_cast<int>(requests.size()) - 1));
        std::size_t seen = 0;
        auto leaving = std::find_if(model.begin(), model.end(), [&](const Request& r) {
          return r.service() == all[s] && bandOf(s, r.quantity()) == band &&
                 seen++ == at;
        });
        ASSERT_TRUE(same(requests.At(at), *leaving));
        queue.RemoveAt(requests, at);
        model.erase(leaving);
      } else if (what < 92) {
        std::size_t s = static_cast<std::size_t>(pick(0, 2));
        std::vector<std::uint16_t> fresh;
        for (int k = pick(1, 3); k > 0; --k) {
          fresh.push_back(static_cast<std::uint16_t>(pick(0, 45) * 10));
        }
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        queue.SetBands(*all[s], fresh);
        limits[s] = fresh;
      } else if (what < 98) {
        CodeSet codes = Codes({pick(0, 1) ? 7 : 1, pick(0, 1) ? 9 : 2});
        std::vector<Request> expected, visited;
        for (const Request& r : model) {
          if (codes.Contains(r.service()->code())) expected.push_back(r);
        }
        queue.RemoveForServices(codes, [&](const Request& r) { visited.push_back(r); });
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), visited.begin(),
                               visited.end(), same));
        std::erase_if(model, [&](const Request& r) { return codes.Contains(r.service()->code()); });
      } else {
        queue.Clear();
        model.clear();
      }

      ASSERT_EQ(queue.count(), model.size());
      ASSERT_EQ(queue.IsEmpty(), model.empty());
      std::vector<Request> walked;
      queue.ForEach([&](const Request& r) { walked.push_back(r); });
      ASSERT_TRUE(std::equal(model.begin(), model.end(), walked.begin(), walked.end(), same))
          << "round " << round;
      for (std::size_t s = 0; s < 3; ++s) {
        ASSERT_EQ(queue.BandCount(*all[s]), limits[s].size());
        for (std::size_t band = 0; band < limits[s].size(); ++band) {
          std::vector<Request> expected;
          for (const Request& r : model) {
            if (r.service() == all[s] && bandOf(s, r.quantity()) == band) expected.push_back(r);
          }
          const RequestBand* requests = queue.Band(*all[s], band);
          std::size_t size = requests != nullptr ? requests->size() : 0;
          ASSERT_EQ(size, expected.size());
          ASSERT_EQ(queue.HasWaiting(*all[s], band), size > 0);
          for (std::size_t at = 0; at < size; ++at) {
            ASSERT_TRUE(same(requests->At(at), expected[at]));
            ASSERT_LT(requests->KeyAt(at) >> 16, limit);
            if (at > 0) {
              ASSERT_LT(requests->KeyAt(at - 1), requests->KeyAt(at));
            }
          }
        }
      }
    }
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

// An action of `resource` due at `due`, showing the clock value of that
// time, as a start makes it.
std::unique_ptr<Action> DueAt(Resource* resource, Elapsed due) {
  return std::make_unique<Action>(resource, static_cast<ClockValue>(due), due);
}

std::vector<Elapsed> Dues(ActionList& list) {
  std::vector<Elapsed> dues;
  for (const Action* action : Walk(list)) dues.push_back(action->due());
  return dues;
}

// The order is that of the elapsed time at which the actions are due: no
// half range, no wrap, whatever the distance.
TEST_F(RequestActionTest, InsertSorted) {
  struct Case {
    std::vector<Elapsed> before;  // inserted in this order
    Elapsed due;
    std::size_t at;  // where the new action must stand
    const char* why;
  };
  const Elapsed k2to31 = Elapsed{1} << 31;
  const Case cases[] = {
      {{}, 9, 0, "into an empty list"},
      {{40, 50, 60}, 50, 2, "after the actions of its due time"},
      {{40, 50, 50, 60}, 50, 3, "after all of them"},
      {{40, 50, 60}, 70, 3, "after all others"},
      {{40, 50, 60}, 30, 0, "before all others"},
      {{40, 50, 60}, 55, 2, "between two"},
      {{0}, 32766, 1, "32766 after 0"},
      {{0}, 32767, 1, "32767 after 0 still goes after it"},
      {{20000}, 40000, 1, "a job of 40000 s goes after one of 20000 s"},
      {{40000}, 20000, 0, "and one of 20000 s before one of 40000 s"},
      {{65530, 65535, 65539}, 65536, 2, "past 65536 nothing wraps"},
      {{65535}, 65536, 1, "65536 comes one second after 65535"},
      {{10, 200000}, 100000, 1, "between a near and a far action"},
      {{10, 100000, 200000}, 100000, 2, "after its equal among the far"},
      {{10, 100000, 200000}, 65535, 1, "the last near time, before the far"},
      {{10, 100000}, 65536, 1, "the first far time"},
      {{100000, 5}, k2to31, 2, "2^31 seconds ahead"},
      {{k2to31, 70000, 5}, 70000, 2, "two far times, between them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ActionList actions;
    std::vector<Elapsed> expected;
    for (Elapsed due : c.before) {
      actions.InsertSorted(DueAt(&r3, due));
      expected.push_back(due);
    }
    std::sort(expected.begin(), expected.end());  // stable among equals here
    auto added = DueAt(&r7, c.due);
    const Action* raw = added.get();
    actions.InsertSorted(std::move(added));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at),
                    c.due);
    EXPECT_EQ(Dues(actions), expected);
    std::vector<const Action*> order = Walk(actions);
    ASSERT_EQ(order.size(), expected.size());
    EXPECT_EQ(order[c.at], raw);
    EXPECT_EQ(raw->endTime(), static_cast<ClockValue>(c.due));
  }
  ActionList actions;
  actions.InsertSorted(nullptr);
  EXPECT_TRUE(actions.IsEmpty());
}

// The tail is right after insertions: an appended action follows the last
// one.
TEST_F(RequestActionTest, AppendAfterInsertSortedGoesLast) {
  ActionList actions;
  for (Elapsed due : {40, 10, 30}) actions.InsertSorted(DueAt(&r3, due));
  auto probe = DueAt(&r7, 50);
  const Action* probeRaw = probe.get();
  actions.Append(std::move(probe));
  EXPECT_EQ(Walk(actions).back(), probeRaw);
  EXPECT_EQ(Dues(actions), (std::vector<Elapsed>{10, 30, 40, 50}));
}

TEST_F(RequestActionTest, PopDue) {
  struct Case {
    std::vector<Elapsed> dues;  // inserted in this order
    Elapsed now;
    std::size_t due;  // how many leave, from the head
    const char* why;
  };
  const Case cases[] = {
      {{}, 0, 0, "empty list"},
      {{100, 101}, 100, 1, "due at its very time; one second later stays"},
      {{101}, 100, 0, "not yet due"},
      {{65535, 65538, 65541}, 65540, 2, "past 65536 nothing wraps"},
      {{5, 5, 5, 6}, 5, 3, "all of one due time"},
      {{100}, 100 + 32766, 1, "32766 seconds late"},
      {{100}, 100 + 40000, 1, "any number of seconds late"},
      {{40010, 20010, 100}, 20010, 2, "20010 before 40010"},
      {{40010, 20010}, 40009, 1, "40010 is not due a second early"},
      {{200000, 70000}, 200000, 2, "far actions when their time comes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ActionList actions;
    for (Elapsed due : c.dues) actions.InsertSorted(DueAt(&r3, due));
    std::vector<const Action*> before = Walk(actions);
    for (std::size_t i = 0; i < c.due; ++i) {
      std::unique_ptr<Action> due = actions.PopDue(c.now);
      ASSERT_NE(due, nullptr);
      EXPECT_EQ(due.get(), before[i]);
      EXPECT_LE(due->due(), c.now);
    }
    EXPECT_EQ(actions.PopDue(c.now), nullptr);
    EXPECT_EQ(Walk(actions),
              std::vector<const Action*>(
                  before.begin() + static_cast<long>(c.due), before.end()));
  }
}

// Work of 40000 and 20000 seconds started together, then the elapsed time
// going on by steps of 10 seconds: the 20000-second job comes first, and
// neither comes early.
TEST_F(RequestActionTest, LongJobsCompleteAtTheirTrueEnds) {
  ActionList actions;
  actions.InsertSorted(DueAt(&r3, 10 + 40000));
  actions.InsertSorted(DueAt(&r7, 10 + 20000));
  std::vector<Elapsed> completedAt;
  for (Elapsed now = 10; now <= 50000; now += 10) {
    while (auto due = actions.PopDue(now)) {
      completedAt.push_back(now);
      EXPECT_EQ(due->resource(), completedAt.size() == 1 ? &r7 : &r3);
    }
  }
  EXPECT_EQ(completedAt, (std::vector<Elapsed>{20010, 40010}));
}

TEST_F(RequestActionTest, PopDueOfTheOnlyActionEmptiesTheList) {
  ActionList actions;
  actions.InsertSorted(DueAt(&r3, 7));
  ASSERT_NE(actions.PopDue(7), nullptr);
  EXPECT_TRUE(actions.IsEmpty());
  EXPECT_EQ(actions.First(), nullptr);
  EXPECT_EQ(actions.PopDue(7), nullptr);
  actions.InsertSorted(DueAt(&r3, 9));
  auto probe = DueAt(&r7, 9);
  const Action* probeRaw = probe.get();
  actions.Append(std::move(probe));
  EXPECT_EQ(Dues(actions), (std::vector<Elapsed>{9, 9}));
  EXPECT_EQ(Walk(actions).back(), probeRaw);
}

// The order of the action list, checked against the list of the plain
// algorithm: InsertSorted scans from the head while the new due time is not
// before the scanned one, PopDue looks at the head only. The elapsed time
// moves as in a run: every action inserted is due 0 to 2^31 seconds after
// it (short work mostly, long work mixed in, and the edges of the index's
// window), the time advances and the due actions leave after each advance;
// walks remove actions as the console's release does.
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
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }

  void Insert() {
    unsigned kind = static_cast<unsigned>(Below(100));
    Elapsed offset;
    if (kind < 30) {
      offset = static_cast<Elapsed>(Below(32767));
    } else if (kind < 55) {
      offset = static_cast<Elapsed>(Below(21));
    } else if (kind < 65) {
      offset = static_cast<Elapsed>(Below((std::uint64_t{1} << 31) + 1));
    } else if (kind < 75) {
      offset = 65536 + static_cast<Elapsed>(Below(3 * 65536));
    } else if (kind < 88 && !reference_.empty()) {
      // The due time of an action already there.
      auto it = reference_.begin();
      std::advance(it, static_cast<long>(Below(reference_.size())));
      offset = (*it)->due() - now_;
    } else {
      const Elapsed edges[] = {0,     1,     32766, 32767,
                               65535, 65536, 65537, Elapsed{1} << 31};
      offset = edges[Below(std::size(edges))];
    }
    Elapsed due = now_ + offset;
    auto action = std::make_unique<Action>(
        nullptr, static_cast<ClockValue>(due), due);
    const Action* raw = action.get();
    list_.InsertSorted(std::move(action));

    auto at = reference_.begin();
    while (at != reference_.end() && (*at)->due() <= due) ++at;
    reference_.insert(at, raw);
  }

  void Advance() {
    unsigned kind = static_cast<unsigned>(Below(100));
    Elapsed step;
    if (kind < 50) {
      step = static_cast<Elapsed>(Below(51));
    } else if (kind < 80) {
      step = static_cast<Elapsed>(Below(65536));
    } else if (kind < 95) {
      step = 65535;
    } else {
      step = static_cast<Elapsed>(Below(std::uint64_t{1} << 31));
    }
    now_ += step;
    PopAll();
  }

  void PopAll() {
    for (;;) {
      std::unique_ptr<Action> due = list_.PopDue(now_);
      const Action* expected = nullptr;
      if (!reference_.empty() && reference_.front()->due() <= now_) {
        expected = reference_.front();
        reference_.pop_front();
      }
      ASSERT_EQ(due.get(), expected) << "elapsed " << now_;
      if (!due) return;
    }
  }

  void RemoveInAWalk() {
    unsigned percent = static_cast<unsigned>(Below(101));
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

  std::mt19937_64 random_;
  Elapsed now_ = 0;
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
