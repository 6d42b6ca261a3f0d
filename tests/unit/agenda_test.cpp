// A source of timed events that the engine does not know, added to a world:
// the event run takes its instants, the step engine's skip of idle steps
// stops before them, and the endless-run test counts on what it can bring
// and on the presence it rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/agenda.h"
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
#include "scenario/scenario_reader.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::Captured;

// Walk-ins: at each of its instants one customer of the first service
// comes in with its smallest quantity. `away`: besides, it keeps every
// resource away for good.
class WalkIns final : public EventSource {
 public:
  WalkIns(std::vector<double> instants, bool away = false)
      : instants_(std::move(instants)), away_(away) {}

  std::optional<double> NextEvent() const override {
    if (next_ == instants_.size()) return std::nullopt;
    return instants_[next_];
  }
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const override {
    std::optional<double> next = NextEvent();
    if (!next) return most;
    // The step that meets it is the first to end at or after it.
    auto due = static_cast<Elapsed>(std::ceil(*next));
    return std::min<std::uint64_t>(
        most, static_cast<std::uint64_t>(std::max<Elapsed>(0, due - from - 1) / step));
  }
  std::optional<std::uint16_t> LeastQuantityToCome(
      const Service& service, const Prospect&) const override {
    if (!NextEvent() || service.index() != 0) return std::nullopt;
    return service.lowQuantity();
  }
  bool MayBePresent(const Resource&, const Prospect&) const override {
    return !away_;
  }
  void TakeAt(double at, World& world) override {
    auto* first = As<Service>(world.services->First());
    while (NextEvent() && *NextEvent() <= at) {
      const Request request(first, first->lowQuantity(), at);
      world.queue->Append(request);
      if (world.observer != nullptr) world.observer->OnArrival(request, at);
      ++next_;
    }
  }

 private:
  std::vector<double> instants_;
  bool away_;
  std::size_t next_ = 0;
};

// The instants at which work started.
class Starts final : public RunObserver {
 public:
  void OnStart(const Request&, const Action& action, double at) override {
    EXPECT_EQ(at, action.start());
    starts.push_back(at);
  }
  std::vector<double> starts;
};

// No service has arrivals of its own: 150 / 40 = 3.75 s of work each.
constexpr char kQuiet[] =
    "SLUZBY\r\n1:150:150:0:100:A:ks\r\nZDROJE1\r\n5:1:40:Rychly\r\nRIADENIE\r\n";

void Read(const std::string& text, World& world, RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  ASSERT_EQ(ReadScenario(lines, world, control).kind, ScenarioOutcome::Kind::kRead);
  PrepareRun(world, control);
}

TEST(AgendaTest, TheEventRunTakesAnAddedSourcesInstants) {
  World world;
  RunControl control;
  Read(std::string(kQuiet) + "6:1\r\n2:7\r\n0:20\r\n", world, control);
  WalkIns walkIns({2.5, 7.25});
  world.AddSource(walkIns);
  Starts starts;
  world.observer = &starts;
  Captured log;
  world.eventLog = &log.out;
  RunBatch(world, control, std::nullopt, [] {}, [] {});
  EXPECT_EQ(starts.starts, (std::vector<double>{2.5, 7.25}));
  // Done at 6.25 and 11: each line shows its whole second.
  EXPECT_EQ(log.Text().substr(0, log.Text().find("TRZBA")),
            "ZAC cas: 2\tsluzba: A\tobsluha: Rychly\tmn.: 1.50ks\t  cena: 1.50\r\n"
            "KON cas: 6\tsluzba: A\tobsluha: Rychly\r\n"
            "ZAC cas: 7\tsluzba: A\tobsluha: Rychly\tmn.: 1.50ks\t  cena: 1.50\r\n"
            "KON cas: 11\tsluzba: A\tobsluha: Rychly\r\n");
}

TEST(AgendaTest, TheSkipOfIdleStepsStopsBeforeTheStepThatMeetsAnAddedEvent) {
  for (bool added : {false, true}) {
    World world;
    RunControl control;
    // Poisson arrivals let idle steps be skipped; none come here.
    Read(std::string(kQuiet) + "4:1\r\n2:10\r\n", world, control);
    WalkIns walkIns({3600.5});
    if (added) world.AddSource(walkIns);
    world.Step(control);  // ends at 10
    // Steps ending at 20 .. 3600 pass; the one ending at 3610 meets it.
    EXPECT_EQ(world.SkipIdleSteps(control, 1000), added ? 359u : 1000u) << added;
    if (!added) continue;
    EXPECT_EQ(world.elapsed, 3600);
    world.Step(control);
    EXPECT_EQ(world.queue->WaitingOf(*As<Service>(world.services->First())), 1u);
    world.Step(control);
    EXPECT_TRUE(world.queue->IsEmpty());
  }
}

TEST(AgendaTest, TheEndlessRunTestCountsOnAnAddedSource) {
  // The time target is reached at once, one completion is still owed and
  // nothing waits: only the added source can bring the customer who pays
  // it, unless it keeps the only resource away.
  struct Case {
    const char* time;
    std::optional<bool> away;  // none: no added source
    RunControl::Decision decision;
  };
  using Decision = RunControl::Decision;
  const Case cases[] = {
      {"6:1\r\n", std::nullopt, Decision::kEndless},
      {"6:1\r\n", false, Decision::kStep},
      {"6:1\r\n", true, Decision::kEndless},
      {"", std::nullopt, Decision::kEndless},
      {"", false, Decision::kStep},
  };
  for (const Case& c : cases) {
    World world;
    RunControl control;
    Read(std::string(kQuiet) + c.time + "1:1\r\n", world, control);
    WalkIns walkIns({30.5}, c.away.value_or(false));
    if (c.away) world.AddSource(walkIns);
    std::string what = std::string(c.time) + (c.away ? (*c.away ? "away" : "added") : "none");
    EXPECT_EQ(control.Decide(world), c.decision) << what;
    if (c.decision != Decision::kStep) continue;
    // And the run does end, with the walk-in served.
    Captured log;
    world.eventLog = &log.out;
    bool endless = false;
    RunBatch(world, control, std::nullopt, [] {}, [&] { endless = true; });
    EXPECT_FALSE(endless) << what;
    EXPECT_NE(log.Text().find("KON "), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace zuv
