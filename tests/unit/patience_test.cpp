// Customers who do not wait forever: the section's lines and where they
// are read, the queue's places left behind by those who leave, and the
// lines and observer calls of a run with patience and a waiting room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "model/request.h"
#include "model/service.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

ScenarioOutcome Read(const std::string& text, World& world,
                     RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  return ReadScenario(lines, world, control);
}

constexpr char kBusiness[] =
    "SLUZBY\n1:100:100:120:1000:Strih:ks\n2:100:100:0:500:Farba:ks\n"
    "ZDROJE2\n10:1:150:Jana\n";

TEST(PatienceTest, TheSectionIsReadOnlyByTheEventRule) {
  struct Case {
    std::string text;
    bool read;
    int line;  // of the rejected file: the section's keyword
  };
  const std::string section = "TRPEZLIVOST\n1:600\n";
  const std::vector<Case> cases = {
      {kBusiness + section + "RIADENIE\n0:100\n6:1\n", true, 0},
      {kBusiness + std::string("RIADENIE\n6:1\n") + section, true, 0},
      {kBusiness + section + "RIADENIE\n0:100\n", false, 6},
      {kBusiness + section + "RIADENIE\n6:0\n", false, 6},
      {kBusiness + std::string("RIADENIE\n6:1\n6:0\n") + section + section,
       false, 9},
  };
  for (const Case& c : cases) {
    World world;
    RunControl control;
    ScenarioOutcome outcome = Read(c.text, world, control);
    EXPECT_EQ(outcome.kind == ScenarioOutcome::Kind::kRead, c.read) << c.text;
    if (c.read) continue;
    EXPECT_EQ(outcome.key, 6) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
  }
}

TEST(PatienceTest, LinesGiveTheMeanAndTheRoomLaterLinesReplacing) {
  World world;
  RunControl control;
  ASSERT_EQ(Read(std::string(kBusiness) +
                     "RIADENIE\n6:1\nTRPEZLIVOST\n1:600:3\n2:90.5\n1:0:0\n",
                 world, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  const auto& rules = world.patience.rules();
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules.at(1).mean, 0);
  ASSERT_TRUE(rules.at(1).room.has_value());
  EXPECT_EQ(*rules.at(1).room, 0);
  EXPECT_EQ(rules.at(2).mean, 90.5);
  EXPECT_FALSE(rules.at(2).room.has_value());
}

TEST(PatienceTest, DepartedPlacesArePassedOverAndCompactedAway) {
  Service service(1, 100, 100, 10, 100, "A", "ks");
  // A small order limit, so that the orders are numbered again on the way.
  RequestQueue queue(8);
  std::vector<std::uint64_t> keys;
  for (int i = 0; i < 6; ++i) {
    queue.Append(Request(&service, 100, i));
  }
  RequestBand& band = *queue.BandHolding(service, 100);
  for (std::size_t at = 0; at < band.size(); ++at) keys.push_back(band.KeyAt(at));
  // A ticket of the 5th finds it as places leave the front and, by its key,
  // after places moved.
  const RequestBand::Ticket fifth = band.TicketAt(4);
  // The 2nd and 4th leave from the middle, then the 1st: the front drops
  // the departed place behind it.
  queue.Depart(band, *band.Find(keys[1]));
  queue.Depart(band, *band.Find(keys[3]));
  EXPECT_FALSE(band.Find(keys[1]));
  EXPECT_EQ(queue.count(), 4u);
  queue.Depart(band, *band.Find(keys[0]));
  EXPECT_EQ(band.size(), 4u);  // 3rd, 4th departed, 5th, 6th
  EXPECT_EQ(band.waiting(), 3u);
  EXPECT_EQ(queue.WaitingOf(service), 3u);
  std::vector<double> arrivals;
  queue.ForEach([&](const Request& r) { arrivals.push_back(r.arrival()); });
  EXPECT_EQ(arrivals, (std::vector<double>{2, 4, 5}));
  EXPECT_EQ(band.Find(keys[4], fifth), std::optional<std::size_t>(2));
  EXPECT_EQ(band.Find(keys[3], band.TicketAt(1)), std::nullopt);  // departed
  // New orders past the limit: the departed place goes, the order stays.
  for (int i = 6; i < 9; ++i) queue.Append(Request(&service, 100, i));
  arrivals.clear();
  queue.ForEach([&](const Request& r) { arrivals.push_back(r.arrival()); });
  EXPECT_EQ(arrivals, (std::vector<double>{2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(band.waiting(), band.size());
  for (std::size_t at = 0; at < band.size(); ++at) {
    EXPECT_EQ(band.Find(band.KeyAt(at)), at);
  }
  // The orders are new: the 5th is found by its new key and its old ticket.
  EXPECT_EQ(band.Find(band.KeyAt(2), fifth), std::optional<std::size_t>(2));
}

// A ticket counts places from the front: once a request leaves from the
// middle, those behind it move, and a ticket must not name the request
// that moved into its place.
TEST(PatienceTest, TicketsFallBackOnTheKeyOncePlacesMove) {
  Service service(1, 100, 100, 10, 100, "A", "ks");
  RequestQueue queue(64);
  for (int i = 0; i < 5; ++i) queue.Append(Request(&service, 100, i));
  RequestBand& band = *queue.BandHolding(service, 100);
  const std::uint64_t third = band.KeyAt(2);
  const std::uint64_t fourth = band.KeyAt(3);
  const RequestBand::Ticket thirdTicket = band.TicketAt(2);
  const RequestBand::Ticket fourthTicket = band.TicketAt(3);
  queue.RemoveAt(band, 0);  // from the front: the tickets stay true
  EXPECT_EQ(band.Find(fourth, fourthTicket), std::optional<std::size_t>(2));
  queue.RemoveAt(band, 1);  // the third, from the middle
  EXPECT_EQ(band.Find(third, thirdTicket), std::nullopt);
  EXPECT_EQ(band.Find(fourth, fourthTicket), std::optional<std::size_t>(1));
  EXPECT_EQ(band.At(1).arrival(), 3);
}

// What a run did with each customer.
class Ledger final : public RunObserver {
 public:
  void OnArrival(const Request&, double) override { ++arrived; }
  void OnStart(const Request&, const Action&, double) override { ++started; }
  void OnGiveUp(const Request& request, double at) override {
    patienceByArrival[request.arrival()] = at - request.arrival();
    EXPECT_GE(at, request.arrival());
    givenUp.push_back(static_cast<ClockValue>(static_cast<Elapsed>(at)));
  }
  void OnTurnAway(const Request& request, double at) override {
    // It leaves at the instant it arrived.
    EXPECT_EQ(at, request.arrival());
    turnedAway.push_back(static_cast<ClockValue>(static_cast<Elapsed>(at)));
  }
  long arrived = 0;
  long started = 0;
  std::map<double, double> patienceByArrival;
  std::vector<ClockValue> givenUp;
  std::vector<ClockValue> turnedAway;
};

struct Outcome {
  std::string log;
  Ledger ledger;
  std::size_t waiting = 0;
};

void RunScenario(const std::string& text, Outcome& outcome) {
  World world;
  RunControl control;
  ASSERT_EQ(Read(text, world, control).kind, ScenarioOutcome::Kind::kRead);
  Captured log;
  world.eventLog = &log.out;
  world.observer = &outcome.ledger;
  PrepareRun(world, control);
  RunBatch(world, control, std::nullopt, [] {}, [] {});
  outcome.waiting = world.queue->count();
  outcome.log = log.Text();
}

// The clocks of the log's lines that begin with `head`.
std::vector<ClockValue> ClocksOf(const std::string& log, const std::string& head) {
  std::vector<ClockValue> clocks;
  for (std::size_t at = 0; (at = log.find(head, at)) != std::string::npos;
       ++at) {
    if (at != 0 && log[at - 1] != '\n') continue;
    clocks.push_back(static_cast<ClockValue>(
        std::stoul(log.substr(at + head.size()))));
  }
  return clocks;
}

TEST(PatienceTest, EveryStaffingSeesTheSameCustomersWithTheSamePatience) {
  // A queue of haircuts that one hairdresser cannot keep up with, and two
  // that can: each customer's patience is drawn whether she waits or not.
  const std::string common =
      "SLUZBY\r\n1:100:100:100:1000:Strih:ks\r\nRIADENIE\r\n0:30000\r\n"
      "2:60\r\n3:11\r\n4:1\r\n5:1\r\n6:1\r\nTRPEZLIVOST\r\n1:300:4\r\n"
      "ZDROJE2\r\n10:1:150:Jana\r\n";
  Outcome one;
  Outcome two;
  RunScenario(common, one);
  RunScenario(common + "11:1:150:Eva\r\n", two);
  for (const Outcome* o : {&one, &two}) {
    const Ledger& l = o->ledger;
    // Each customer who came started, gave up, was turned away or waits.
    EXPECT_EQ(l.arrived, l.started + static_cast<long>(l.givenUp.size() +
                                                       l.turnedAway.size() +
                                                       o->waiting));
    EXPECT_EQ(ClocksOf(o->log, "ODI cas: "), l.givenUp);
    EXPECT_EQ(ClocksOf(o->log, "NEP cas: "), l.turnedAway);
    EXPECT_EQ(ClocksOf(o->log, "ZAC cas: ").size(),
              static_cast<std::size_t>(l.started));
  }
  EXPECT_EQ(one.ledger.arrived, two.ledger.arrived);
  EXPECT_GT(one.ledger.givenUp.size(), 50u);
  EXPECT_GT(one.ledger.turnedAway.size(), 10u);
  EXPECT_GT(two.ledger.givenUp.size(), 0u);
  EXPECT_LT(two.ledger.givenUp.size(), one.ledger.givenUp.size());
  std::size_t common_customers = 0;
  for (const auto& [arrival, patience] : two.ledger.patienceByArrival) {
    auto found = one.ledger.patienceByArrival.find(arrival);
    if (found == one.ledger.patienceByArrival.end()) continue;
    EXPECT_EQ(found->second, patience) << arrival;
    ++common_customers;
  }
  EXPECT_GT(common_customers, 0u);
  // The line's format, once.
  EXPECT_NE(one.log.find("\r\nODI cas: "), std::string::npos);
  std::size_t line = one.log.find("\r\nNEP cas: ");
  ASSERT_NE(line, std::string::npos);
  std::string text = one.log.substr(line + 2, one.log.find("\r\n", line + 2) - line);
  EXPECT_NE(text.find("\tsluzba: Strih\tmn.: 1.00ks\r\n"), std::string::npos)
      << text;
}

TEST(PatienceTest, WithoutTheSectionTheRunIsUnchanged) {
  const std::string text =
      "SLUZBY\r\n1:100:100:100:1000:Strih:ks\r\nZDROJE2\r\n10:1:150:Jana\r\n"
      "RIADENIE\r\n0:20000\r\n2:60\r\n3:5\r\n4:1\r\n5:1\r\n6:1\r\n";
  Outcome without;
  Outcome never;  // patience 0 and no room: nobody leaves
  RunScenario(text, without);
  RunScenario(text + "TRPEZLIVOST\r\n1:0\r\n", never);
  EXPECT_EQ(without.log, never.log);
  EXPECT_GT(without.ledger.started, 100);
}

}  // namespace
}  // namespace zuv
