// Every event at its own instant (control key 6): exact work times, the
// order of one instant's events, the targets, the endless-run test, the
// console's strides, and a run that does not depend on the step length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "lab/program/lab_program.h"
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
#include "shell/program.h"
#include "stats/run_figures.h"
#include "stats/run_statistics.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::Captured;
using testing::FakePlatform;

// A batch run of `text` with `waiting` requests of the first service
// already in the queue at 0; returns the event log.
std::string RunWith(const std::string& text, int waiting,
                    RunObserver* observer = nullptr) {
  World world;
  RunControl control;
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  EXPECT_EQ(ReadScenario(lines, world, control).kind,
            ScenarioOutcome::Kind::kRead);
  auto* first = As<Service>(world.services->First());
  for (int i = 0; i < waiting; ++i) {
    world.queue->Append(Request(first, first->lowQuantity()));
  }
  Captured log;
  world.eventLog = &log.out;
  world.observer = observer;
  PrepareRun(world, control);
  RunBatch(world, control, std::nullopt, [] {},
           [&] { log.out.Text(kEndlessNotice).EndLine(); });
  return log.Text();
}

constexpr char kFast[] =
    "SLUZBY\r\n1:150:150:0:100:A:ks\r\nZDROJE1\r\n5:1:40:Rychly\r\n"
    "RIADENIE\r\n6:1\r\n2:7\r\n";
constexpr char kStart[] = "\tsluzba: A\tobsluha: Rychly\tmn.: 1.50ks\t  cena: 1.50\r\n";
constexpr char kEnd[] = "\tsluzba: A\tobsluha: Rychly\r\n";

std::string Start(int clock) { return "ZAC cas: " + std::to_string(clock) + kStart; }
std::string End(int clock) { return "KON cas: " + std::to_string(clock) + kEnd; }

TEST(EventRunTest, WorkLastsExactlyItsTimeAndTheTargetEndsTheRunAtItsInstant) {
  // 150 / 40 = 3.75 s a request: done at 3.75, 7.5 and 11.25, each shown
  // by its whole second; the next starts at the instant the last is done.
  // The target 10 leaves the third in progress, whatever the step.
  for (const char* step : {"2:7\r\n", "2:1\r\n", "2:0\r\n", "2:3600\r\n"}) {
    std::string text = std::string(kFast) + step + "0:10\r\n";
    EXPECT_EQ(RunWith(text, 3),
              Start(0) + End(3) + Start(3) + End(7) + Start(7) +
                  "TRZBA: 4.50\r\nVYKONAVA SA\r\n"
                  "cas: 11\tsluzba: A\tobsluha: Rychly\r\nCAKA NA VYKONANIE\r\n")
        << step;
  }
}

TEST(EventRunTest, TheBudgetEndsTheRunAtTheCompletionThatSpendsIt) {
  // The second completion, at 7.5, spends the budget: the third request
  // does not start at that instant.
  EXPECT_EQ(RunWith(std::string(kFast) + "1:2\r\n", 3),
            Start(0) + End(3) + Start(3) + End(7) +
                "TRZBA: 3.00\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n"
                "sluzba: A\tmn.: 1.50ks\tcena: 1.50\r\n");
}

TEST(EventRunTest, FiguresCountToTheInstantTheBudgetEndsTheRunAt) {
  // Three wait at 0 for 3.75 s of work each; the second completion, at
  // 7.5, spends the budget. The third has waited 7.5 s and the second
  // 3.75 s: 11.25 request-seconds in the queue, 7.5 s of work, although
  // the run's elapsed time is 7.
  World world;
  RunControl control;
  const std::string text = std::string(kFast) + "1:2\r\n";
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  ASSERT_EQ(ReadScenario(lines, world, control).kind, ScenarioOutcome::Kind::kRead);
  auto* first = As<Service>(world.services->First());
  stats::RunStatistics statistics(world, false);
  for (int i = 0; i < 3; ++i) {
    const Request request(first, first->lowQuantity());
    world.queue->Append(request);
    statistics.OnArrival(request, 0);
  }
  // As the instant 0 of their arrival ends.
  statistics.OnStepEnd(0);
  world.observer = &statistics;
  PrepareRun(world, control);
  RunBatch(world, control, std::nullopt, [] {}, [] {});
  ASSERT_EQ(world.now, 7.5);
  const stats::RunFigures f = statistics.Figures(1, world.elapsed, 0, "");
  const stats::ServiceRow& service = f.services[0];
  EXPECT_EQ(service[stats::ServiceIndex("age_mean")], 7.5);
  EXPECT_EQ(service[stats::ServiceIndex("wait_mean")], 3.75 / 2);
  EXPECT_DOUBLE_EQ(service[stats::ServiceIndex("queue_mean")] * 7, 11.25);
  EXPECT_EQ(f.resources[0][stats::ResourceIndex("busy")], 7.5);
}

TEST(EventRunTest, ARunThatOnlyItsBudgetCanEndAndCannotIsToldSo) {
  // The budget is spent after one completion of the two; a resource that
  // refuses every quantity leaves the next budget unspendable.
  std::string refused =
      "SLUZBY\r\n1:150:150:0:100:A:ks\r\nZDROJE1\r\n5:1:0:Nikto\r\n"
      "RIADENIE\r\n6:1\r\n1:1\r\n";
  EXPECT_EQ(RunWith(refused, 1),
            std::string(kEndlessNotice) + "\r\nTRZBA: 0.00\r\nVYKONAVA SA\r\n"
            "CAKA NA VYKONANIE\r\nsluzba: A\tmn.: 1.50ks\tcena: 1.50\r\n");
  // With requests still to come it goes on: Poisson arrivals come while
  // the step length is 0, since time moves by itself.
  std::string coming =
      "SLUZBY\r\n1:150:150:30:100:A:ks\r\nZDROJE1\r\n5:1:40:Rychly\r\n"
      "RIADENIE\r\n6:1\r\n4:1\r\n2:0\r\n1:3\r\n3:5\r\n";
  std::string log = RunWith(coming, 0);
  EXPECT_EQ(log.find(kEndlessNotice), std::string::npos) << log;
  std::size_t completions = 0;
  for (std::size_t at = log.find("KON "); at != std::string::npos;
       at = log.find("KON ", at + 1)) {
    ++completions;
  }
  EXPECT_EQ(completions, 3u) << log;
}

// The starts and arrivals of a run, exactly.
class Recorder final : public RunObserver {
 public:
  struct Arrival {
    double time;
    std::uint16_t quantity;
    float size;
    bool operator==(const Arrival&) const = default;
  };
  struct Start {
    double arrival;
    double start;
    double done;
    std::size_t resource;
  };
  void OnArrival(const Request& request, double) override {
    arrivals.push_back({request.arrival(), request.quantity(), request.workSize()});
  }
  void OnStart(const Request& request, const Action& action, double at) override {
    EXPECT_EQ(at, action.start());
    starts.push_back({request.arrival(), action.start(), action.at(),
                      action.resource()->index()});
  }
  std::vector<Arrival> arrivals;
  std::vector<Start> starts;
};

TEST(EventRunTest, StartsAreThoseOfAFirstComeFirstServedQueueInContinuousTime) {
  // Three resources of different kinds and work sizes, one service under
  // load: each request starts at its arrival or when the first resource
  // frees, the longest-waiting first, the first free resource in file
  // order taking it; work lasts exactly its time.
  const std::string text =
      "SLUZBY\r\n1:100:300:40:100:A:ks\r\nZDROJE2\r\n1:1:90:D1\r\n"
      "ZDROJE1\r\n2:1:2.5:S1\r\nZDROJE2\r\n3:1:45:D2\r\n"
      "RIADENIE\r\n0:30000\r\n2:13\r\n3:77\r\n4:1\r\n5:1\r\n6:1\r\n";
  Recorder recorder;
  RunWith(text, 0, &recorder);
  ASSERT_GT(recorder.starts.size(), 300u);
  // The same draws, served by hand.
  const double duration[] = {90, -1, 45};
  std::vector<double> freeFrom(3, 0.0);
  std::size_t started = 0;
  for (const Recorder::Arrival& arrival : recorder.arrivals) {
    if (started == recorder.starts.size()) break;
    double earliest = *std::min_element(freeFrom.begin(), freeFrom.end());
    double start = std::max(arrival.time, earliest);
    std::size_t slot = 0;
    while (freeFrom[slot] > start) ++slot;
    double work = duration[slot] >= 0
                      ? duration[slot] * static_cast<double>(arrival.size)
                      : static_cast<double>(arrival.quantity) / 2.5;
    const Recorder::Start& seen = recorder.starts[started++];
    ASSERT_EQ(seen.arrival, arrival.time) << started;
    ASSERT_EQ(seen.start, start) << started;
    ASSERT_EQ(seen.resource, slot) << started;
    ASSERT_EQ(seen.done, start + work) << started;
    freeFrom[slot] = start + work;
  }
  EXPECT_EQ(started, recorder.starts.size());
}

TEST(EventRunTest, ABatchLogDoesNotDependOnTheStepLength) {
  const std::string text =
      "SLUZBY\r\n1:100:300:40:100:A:ks\r\n2:50:90:200:50:B:g\r\n"
      "ZDROJE2\r\n1:1:90:D1\r\n3:2:100:D2\r\nZDROJE1\r\n2:1:2.5:S1\r\n"
      "RIADENIE\r\n0:20000\r\n3:9\r\n4:1\r\n5:1\r\n6:1\r\n";
  std::string first = RunWith(text + "2:1\r\n", 0);
  EXPECT_GT(first.size(), 10000u);
  EXPECT_EQ(RunWith(text + "2:60\r\n", 0), first);
  EXPECT_EQ(RunWith(text + "2:3600\r\n", 0), first);
}

TEST(EventRunTest, StepRuleRequestsArriveAtTheInstantEachStrideEnds) {
  // The step rule draws as the step engine does: the same requests at the
  // same step ends, only served at their own instants.
  const std::string text =
      "SLUZBY\r\n1:100:300:20:100:A:ks\r\nZDROJE2\r\n1:1:31:D1\r\n"
      "RIADENIE\r\n0:5000\r\n2:13\r\n3:5\r\n";
  Recorder steps;
  Recorder events;
  RunWith(text, 0, &steps);
  RunWith(text + "6:1\r\n", 0, &events);
  ASSERT_GT(steps.arrivals.size(), 100u);
  // The step engine's last step ends before the target; the event run
  // reaches it, and the stride ending at 5000 does not come before it.
  EXPECT_EQ(events.arrivals, steps.arrivals);
  for (const auto& arrival : events.arrivals) {
    EXPECT_EQ(std::fmod(arrival.time, 13.0), 0.0);
  }
}

TEST(EventRunTest, AConsoleAdvanceCoversWholeStrides) {
  // v 25 with strides of 10 covers 30 seconds, v 0 one stride; with a
  // stride of 0 the seconds are taken as they are.
  FakePlatform platform;
  platform.files["zuv.inp"] =
      "INTERAKT\r\nSLUZBY\r\n1:150:150:0:100:A:ks\r\nRIADENIE\r\n6:1\r\n2:10\r\n";
  platform.input = "v 25\r\nt\r\nv 0\r\nt\r\nd 0\r\nv 7\r\nt\r\nq\r\n";
  EXPECT_EQ(RunProgram({"zuv.inp"}, platform), 0);
  EXPECT_EQ(platform.output,
            ":TRZBA: 0.00\r\n:30\r\n:TRZBA: 0.00\r\n:40\r\n::TRZBA: 0.00\r\n:47\r\n:");
}

TEST(EventRunTest, CompareMeetsTheSameCustomersWhenResourcesOrTheStepChange) {
  // Poisson customers by the event rule: one resource fewer or another
  // step leaves every service's arrivals the same in each replication.
  const std::string base =
      "SLUZBY\r\n1:100:300:200:100:A:ks\r\n2:50:90:500:50:B:g\r\n"
      "ZDROJE2\r\n1:1:150:D1\r\n3:1:150:D3\r\n4:2:100:D2\r\n"
      "RIADENIE\r\n0:20000\r\n4:1\r\n5:1\r\n6:1\r\n";
  FakePlatform platform;
  platform.files["base.inp"] = base + "2:10\r\n";
  platform.files["fewer.inp"] =
      std::string(base).replace(base.find("3:1:150:D3\r\n"), 12, "") + "2:10\r\n";
  platform.files["step.inp"] = base + "2:600\r\n";
  const std::vector<std::string> args = {"compare", "base.inp", "fewer.inp", "step.inp",
                                         "-n", "6", "--format", "csv"};
  ASSERT_EQ(lab::RunLabProgram(args, platform), 0) << platform.error;
  const std::string& csv = platform.output;
  for (const char* row : {"fewer.inp,service,1,arrivals,6,", "fewer.inp,service,2,arrivals,6,",
                          "step.inp,service,1,arrivals,6,", "step.inp,service,1,wait_mean,6,"}) {
    std::size_t at = csv.find(row);
    ASSERT_NE(at, std::string::npos) << row << "\n" << csv;
    std::string line = csv.substr(at, csv.find('\n', at) - at);
    // The mean, then the base's, then the difference and its half-width.
    EXPECT_NE(line.find(",0,0,"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace zuv
