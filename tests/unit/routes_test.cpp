// Visits and skills: the sections' lines and where they are read, and the
// runs of customers who go on to another service and of resources that
// perform more than one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/batch_run.h"
#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "scenario/scenario_reader.h"
#include "shell/simulation.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

ScenarioOutcome Read(const std::string& text, World& world,
                     RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  return ReadScenario(lines, world, control);
}

constexpr char kSalon[] =
    "SLUZBY\n1:100:100:120:1000:Umyvanie:ks\n2:100:100:0:1500:Strih:ks\n"
    "3:100:100:0:3000:Farba:ks\nZDROJE2\n10:1:150:Jana\n11:2:600:Eva\n"
    "12:3:900:Monika\n";

TEST(RoutesTest, TheSectionsAreReadOnlyByTheEventRule) {
  struct Case {
    std::string text;
    bool read;
    int line;  // of the rejected file: the first section's keyword
  };
  const std::string routes = "TRASY\n1:2:80\n";
  const std::string skills = "ZRUCNOSTI\n12:2:700\n";
  const std::vector<Case> cases = {
      {kSalon + routes + skills + "RIADENIE\n0:100\n6:1\n", true, 0},
      {kSalon + routes + "RIADENIE\n0:100\n", false, 9},
      {kSalon + skills + "RIADENIE\n6:0\n", false, 9},
      {kSalon + std::string("RIADENIE\n6:1\n6:0\n") + skills + routes, false,
       12},
  };
  for (const Case& c : cases) {
    World world;
    RunControl control;
    ScenarioOutcome outcome = Read(c.text, world, control);
    EXPECT_EQ(outcome.kind == ScenarioOutcome::Kind::kRead, c.read) << c.text;
    if (c.read) continue;
    EXPECT_EQ(outcome.key, 6) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
    EXPECT_TRUE(outcome.needsEvents) << c.text;
  }
}

TEST(RoutesTest, LinesAreKeptInFileOrderWithBothReadingsOfTheValue) {
  World world;
  RunControl control;
  ASSERT_EQ(Read(std::string(kSalon) +
                     "RIADENIE\n6:1\nTRASY\n1:2:80\n1:3:20\n2:1:5:x\n"
                     "ZRUCNOSTI\n12:2:700\n10:3:2.5\n11:1\n",
                 world, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  const std::vector<Route>& routes = world.routes.routes();
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[0].code, 1);
  EXPECT_EQ(routes[0].next, 2);
  EXPECT_EQ(routes[0].share, 80);
  EXPECT_EQ(routes[1].next, 3);
  EXPECT_EQ(routes[2].code, 2);
  EXPECT_EQ(routes[2].share, 5);
  const std::vector<Skill>& skills = world.routes.skills();
  ASSERT_EQ(skills.size(), 3u);
  EXPECT_EQ(skills[0].resource, 12);
  EXPECT_EQ(skills[0].service, 2);
  EXPECT_EQ(skills[0].duration, 700);
  EXPECT_EQ(skills[0].speed, 700.0);
  // A real reads as a speed; a duration takes whole numbers only.
  EXPECT_EQ(skills[1].speed, 2.5);
  EXPECT_EQ(skills[1].duration, 0);
  EXPECT_EQ(skills[2].duration, 0);
}

// What a run did with each visit, by the trips it heard of.
class Ledger final : public RunObserver {
 public:
  explicit Ledger(const World& world) : world_(&world) {}
  void OnArrival(const Request& request, double) override {
    arrivals.push_back({request.service()->code(), request.trip()});
    if (request.trip() != 0) {
      visits.push_back(world_->routes.TripOf(request.trip()).visits);
    }
  }
  void OnCompletion(const Action& action, double) override {
    if (!action.leaves()) return;
    double first = action.trip() != 0
                       ? world_->routes.TripOf(action.trip()).firstArrival
                       : action.arrival();
    inSystem.push_back(action.at() - first);
  }
  std::vector<std::pair<int, std::uint32_t>> arrivals;  // code, trip
  std::vector<std::uint32_t> visits;  // of the visits by a route
  std::vector<double> inSystem;       // of the customers who left

 private:
  const World* world_;
};

// A batch run of `text` with requests of the services `waiting` (codes)
// already in the queue at 0, in that order; returns the event log.
std::string RunWith(const std::string& text, const std::vector<int>& waiting,
                    Ledger* ledger = nullptr, World* into = nullptr) {
  World own;
  World& world = into != nullptr ? *into : own;
  RunControl control;
  EXPECT_EQ(Read(text, world, control).kind, ScenarioOutcome::Kind::kRead);
  for (int code : waiting) {
    const Service* service = world.services->FindById(static_cast<std::uint8_t>(code));
    world.queue->Append(Request(service, service->lowQuantity()));
  }
  testing::Captured log;
  world.eventLog = &log.out;
  world.observer = ledger;
  PrepareRun(world, control);
  RunBatch(world, control, std::nullopt, [] {},
           [&] { log.out.Text(kEndlessNotice).EndLine(); });
  return log.Text();
}

// The log's lines that begin with "ZAC" or "KON", each cut after the
// resource's name.
std::vector<std::string> Events(const std::string& log) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find("\r\n", at);
    std::string line = log.substr(at, end - at);
    at = end + 2;
    if (!line.starts_with("ZAC") && !line.starts_with("KON")) continue;
    std::size_t cut = line.find("\tmn.");
    lines.push_back(line.substr(0, cut));
  }
  return lines;
}

constexpr char kTwo[] =
    "SLUZBY\n1:100:100:0:1000:Strih:ks\n2:100:100:0:500:Fuk:ks\n"
    "RIADENIE\n6:1\n0:10000\n";

TEST(RoutesTest, ACompletedVisitGoesOnAtItsInstantAsTheSameCustomer) {
  // Every cut goes on to a blow-dry; the blow-dry's route back to a cut
  // has a share of 0, so its customers leave.
  World world;
  Ledger ledger(world);
  const std::string log =
      RunWith(std::string(kTwo) +
                  "ZDROJE2\n10:1:100:Jana\n11:2:50:Eva\nTRASY\n1:2:100\n2:1:0\n",
              {1, 1}, &ledger, &world);
  EXPECT_EQ(Events(log),
            (std::vector<std::string>{
                "ZAC cas: 0\tsluzba:  Strih\tobsluha: Jana",
                "KON cas: 100\tsluzba: Strih\tobsluha: Jana",
                "ZAC cas: 100\tsluzba:  Strih\tobsluha: Jana",
                "ZAC cas: 100\tsluzba:  Fuk\tobsluha: Eva",
                "KON cas: 150\tsluzba: Fuk\tobsluha: Eva",
                "KON cas: 200\tsluzba: Strih\tobsluha: Jana",
                "ZAC cas: 200\tsluzba:  Fuk\tobsluha: Eva",
                "KON cas: 250\tsluzba: Fuk\tobsluha: Eva",
            }));
  // Two visits by a route, each the second of its customer's trip; each
  // customer is in the business from its first arrival (0) to its last
  // completion.
  ASSERT_EQ(ledger.arrivals.size(), 2u);
  EXPECT_EQ(ledger.arrivals[0].first, 2);
  EXPECT_NE(ledger.arrivals[0].second, 0u);
  EXPECT_EQ(ledger.visits, (std::vector<std::uint32_t>{2, 2}));
  EXPECT_EQ(ledger.inSystem, (std::vector<double>{150, 250}));
  EXPECT_EQ(world.routes.OpenTrips(), 0u);
}

TEST(RoutesTest, AVisitByARouteIsTurnedAwayAsAnyArrival) {
  // A blow-dry has no room to wait: the second and third customers, cut
  // while Eva still blow-dries the first, leave at once, and their trips
  // end there.
  World world;
  const std::string log =
      RunWith(std::string(kTwo) +
                  "ZDROJE2\n10:1:100:Jana\n11:2:500:Eva\nTRASY\n1:2:100\n"
                  "TRPEZLIVOST\n2:0:0\n",
              {1, 1, 1}, nullptr, &world);
  EXPECT_EQ(Events(log),
            (std::vector<std::string>{
                "ZAC cas: 0\tsluzba:  Strih\tobsluha: Jana",
                "KON cas: 100\tsluzba: Strih\tobsluha: Jana",
                "ZAC cas: 100\tsluzba:  Strih\tobsluha: Jana",
                "ZAC cas: 100\tsluzba:  Fuk\tobsluha: Eva",
                "KON cas: 200\tsluzba: Strih\tobsluha: Jana",
                "ZAC cas: 200\tsluzba:  Strih\tobsluha: Jana",
                "KON cas: 300\tsluzba: Strih\tobsluha: Jana",
                "KON cas: 600\tsluzba: Fuk\tobsluha: Eva",
            }));
  EXPECT_NE(log.find("ZAC cas: 200\tsluzba:  Strih\tobsluha: Jana\tmn.: 1.00ks\tcena: 10.00\r\n"
                     "NEP cas: 200\tsluzba: Fuk\tmn.: 1.00ks\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("KON cas: 300\tsluzba: Strih\tobsluha: Jana\r\nNEP cas: 300\t"),
            std::string::npos)
      << log;
  EXPECT_EQ(world.routes.OpenTrips(), 0u);
}

TEST(RoutesTest, AResourceServesItsOwnServiceFirstThenItsSkillsInFileOrder) {
  // Jana cuts and, by her skill, blow-dries; the blow-dry that waits
  // longest still waits until no cut does.
  const std::string text = std::string(kTwo) +
                           "ZDROJE2\n10:1:100:Jana\nZRUCNOSTI\n10:2:30\n";
  EXPECT_EQ(Events(RunWith(text, {2, 1, 1})),
            (std::vector<std::string>{
                "ZAC cas: 0\tsluzba:  Strih\tobsluha: Jana",
                "KON cas: 100\tsluzba: Strih\tobsluha: Jana",
                "ZAC cas: 100\tsluzba:  Strih\tobsluha: Jana",
                "KON cas: 200\tsluzba: Strih\tobsluha: Jana",
                "ZAC cas: 200\tsluzba:  Fuk\tobsluha: Jana",
                "KON cas: 230\tsluzba: Fuk\tobsluha: Jana",
            }));
  // A service's resources in file order: Jana's skill before Eva's own
  // line, so Jana, free, takes the blow-dry.
  EXPECT_EQ(Events(RunWith(text + "ZDROJE2\n11:2:50:Eva\n", {2})),
            (std::vector<std::string>{
                "ZAC cas: 0\tsluzba:  Fuk\tobsluha: Jana",
                "KON cas: 30\tsluzba: Fuk\tobsluha: Jana",
            }));
  // A speed resource's skill is a speed: 100 / 4 = 25 s.
  EXPECT_EQ(Events(RunWith(std::string(kTwo) +
                               "ZDROJE2\n10:1:100:Jana\nZDROJE1\n20:1:2:Monika\n"
                               "ZRUCNOSTI\n20:2:4\n",
                           {1, 1, 2})),
            (std::vector<std::string>{
                "ZAC cas: 0\tsluzba:  Strih\tobsluha: Jana",
                "ZAC cas: 0\tsluzba: Strih\tobsluha: Monika",
                "KON cas: 50\tsluzba: Strih\tobsluha: Monika",
                "ZAC cas: 50\tsluzba: Fuk\tobsluha: Monika",
                "KON cas: 75\tsluzba: Fuk\tobsluha: Monika",
                "KON cas: 100\tsluzba: Strih\tobsluha: Jana",
            }));
}

TEST(RoutesTest, TheEndlessRunProofFollowsRoutes) {
  // The budget counts completions of every service; blow-dries come only
  // by the route from cuts. A route into a service that nobody performs
  // leaves the budget unspendable once the cuts are done.
  const std::string text = "SLUZBY\n1:100:100:0:1000:Strih:ks\n2:100:100:0:500:Fuk:ks\n"
                           "RIADENIE\n6:1\n1:4\nZDROJE2\n10:1:100:Jana\n"
                           "TRASY\n1:2:100\n";
  std::string served = RunWith(text + "ZDROJE2\n11:2:50:Eva\n", {1, 1});
  EXPECT_EQ(served.find(kEndlessNotice), std::string::npos) << served;
  EXPECT_EQ(Events(served).size(), 8u) << served;
  std::string unserved = RunWith(text, {1, 1});
  EXPECT_NE(unserved.find(kEndlessNotice), std::string::npos) << unserved;
  EXPECT_EQ(Events(unserved).size(), 4u) << unserved;
  // A service that only a skill performs completes too.
  std::string skilled = RunWith(
      "SLUZBY\n1:100:100:0:1000:Strih:ks\n2:100:100:0:500:Fuk:ks\nRIADENIE\n6:1\n1:3\n"
      "ZDROJE2\n10:1:100:Jana\nZRUCNOSTI\n10:2:30\n",
      {2, 2, 2});
  EXPECT_EQ(skilled.find(kEndlessNotice), std::string::npos) << skilled;
  EXPECT_EQ(Events(skilled).size(), 6u) << skilled;
}

// The visits that arrive, those by a route and the others apart.
class Arrivals final : public RunObserver {
 public:
  struct Visit {
    int code;
    double arrival;
    std::uint16_t quantity;
    float size;
    bool operator==(const Visit&) const = default;
  };
  void OnArrival(const Request& request, double) override {
    (request.trip() != 0 ? routed : own)
        .push_back({request.service()->code(), request.arrival(), request.quantity(),
                    request.workSize()});
  }
  std::vector<Visit> routed;
  std::vector<Visit> own;
};

TEST(RoutesTest, VisitsByARouteDisturbNoOtherCustomers) {
  // Cuts and colours arrive at random and half of the cuts go on to a
  // colour of random quantity and work. With one colourist or two, the
  // visits by the route are the same; without the route, the colours'
  // own customers are the same as with it.
  const std::string text =
      "SLUZBY\n1:100:100:300:1000:Strih:ks\n2:3000:9000:900:80:Farba:g\n"
      "ZDROJE2\n10:1:240:Jana\nZDROJE1\n20:2:20:Monika\n"
      "RIADENIE\n0:30000\n3:9\n4:1\n5:1\n6:1\n";
  const std::string route = "TRASY\n1:2:50\n";
  std::vector<Arrivals> runs;
  for (const std::string& more :
       {route, route + "ZDROJE1\n21:2:20:Petra\n", std::string()}) {
    World world;
    RunControl control;
    ASSERT_EQ(Read(text + more, world, control).kind, ScenarioOutcome::Kind::kRead);
    Arrivals& arrivals = runs.emplace_back();
    world.observer = &arrivals;
    PrepareRun(world, control);
    RunBatch(world, control, std::nullopt, [] {}, [] {});
  }
  EXPECT_GT(runs[0].routed.size(), 20u);
  EXPECT_EQ(runs[0].routed, runs[1].routed);
  EXPECT_GT(runs[0].own.size(), 50u);
  EXPECT_EQ(runs[0].own, runs[2].own);
  EXPECT_TRUE(runs[2].routed.empty());
}

// A visit by a route that the console releases (U) or clears (C) is its
// customer's last: the trip ends there, as a completion without a route
// ends it, and is not kept open for the rest of the run.
TEST(RoutesTest, AReleasedOrClearedVisitEndsItsTrip) {
  // By 300 s Jana has cut two customers, who went on to Eva: one is
  // blow-dried, the other waits for her.
  const std::string text =
      "INTERAKT\nSLUZBY\n1:100:100:60:1000:Strih:ks\n2:100:100:0:500:Fuk:ks\n"
      "ZDROJE2\n10:1:100:Jana\n11:2:500:Eva\nTRASY\n1:2:100\n"
      "RIADENIE\n2:10\n3:1\n4:1\n6:1\n";
  struct Case {
    std::string commands;
    bool tripsLeft;
  };
  const Case cases[] = {
      {"v 300\nq\n", true},
      {"v 300\nu\nq\n", true},  // the waiting visit keeps its trip
      {"v 300\nc\nq\n", true},  // the blow-dried one keeps its trip
      {"v 300\nu\nc\nq\n", false},
      {"v 300\nc\nu\nq\n", false},
  };
  for (const Case& c : cases) {
    testing::FakePlatform platform;
    platform.files["s.inp"] = text;
    platform.input = c.commands;
    Simulation simulation{platform};
    simulation.Init("s.inp", "s.out");
    simulation.Run();
    EXPECT_EQ(simulation.world.routes.OpenTrips() != 0, c.tripsLeft) << c.commands;
    simulation.Done();
  }
}

}  // namespace
}  // namespace zuv
