// Customers who give up or find the waiting room full, against the exact
// birth-death chains of queueing theory: M/M/c with exponential patience
// (Erlang A), M/M/c/K with K waiting places, and Erlang B with none. Each
// is solved here from its rates alone: from n customers present, arrivals
// at lambda while there is room, departures at min(n, c) mu + (n - c)+
// theta. By Poisson arrivals seeing time averages, an arrival waits with
// the chance of finding n in [c, c + K), is turned away with that of
// n = c + K, and by Little's law the mean wait over all arrivals is E[Q] /
// lambda and the share who give up theta E[Q] / lambda.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"

namespace zuv {
namespace {

struct Chances {
  double waits = 0;    // finds every resource busy and a place in the room
  double givesUp = 0;
  double turnedAway = 0;
  double waitAll = 0;  // mean wait over all arrivals, 0 for those turned away
};

Chances Exact(int c, std::optional<int> room, double lambda, double mu,
              double theta) {
  const int top = room ? c + *room : c + 4000;
  std::vector<double> p(static_cast<std::size_t>(top) + 1);
  p[0] = 1;
  double sum = 1;
  for (int n = 1; n <= top; ++n) {
    double out = std::min(n, c) * mu + std::max(n - c, 0) * theta;
    p[static_cast<std::size_t>(n)] = p[static_cast<std::size_t>(n) - 1] * lambda / out;
    sum += p[static_cast<std::size_t>(n)];
  }
  Chances chances;
  double queue = 0;
  for (int n = 0; n <= top; ++n) {
    double pn = p[static_cast<std::size_t>(n)] / sum;
    if (n >= c && (!room || n < top)) chances.waits += pn;
    if (room && n == top) chances.turnedAway += pn;
    queue += std::max(n - c, 0) * pn;
  }
  chances.givesUp = theta * queue / lambda;
  chances.waitAll = queue / lambda;
  return chances;
}

// The same shares, counted over the requests that arrive after `warmup`.
class Shares final : public RunObserver {
 public:
  explicit Shares(double warmup) : warmup_(warmup) {}
  void OnArrival(const Request& request, double) override {
    if (request.arrival() >= warmup_) ++arrived_;
  }
  void OnStart(const Request& request, const Action& action, double) override {
    if (request.arrival() < warmup_) return;
    double wait = action.start() - request.arrival();
    if (wait > 0) ++waited_;
    waits_ += wait;
  }
  void OnGiveUp(const Request& request, double at) override {
    if (request.arrival() < warmup_) return;
    ++waited_;
    ++gaveUp_;
    waits_ += at - request.arrival();
  }
  void OnTurnAway(const Request& request, double) override {
    if (request.arrival() >= warmup_) ++turnedAway_;
  }
  Chances Measured() const {
    auto all = static_cast<double>(arrived_);
    return {static_cast<double>(waited_) / all, static_cast<double>(gaveUp_) / all,
            static_cast<double>(turnedAway_) / all, waits_ / all};
  }

 private:
  double warmup_;
  long arrived_ = 0;
  long waited_ = 0;
  long gaveUp_ = 0;
  long turnedAway_ = 0;
  double waits_ = 0;
};

// The mean and the half-width of the 99.9 % interval of `values`, 20 of them.
struct Interval {
  double mean;
  double half;
};
Interval Of(const std::vector<double>& values) {
  constexpr double kStudent = 3.883;  // t, 19 degrees of freedom, 99.9 %
  double sum = 0;
  for (double v : values) sum += v;
  auto n = static_cast<double>(values.size());
  double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return {mean, kStudent * std::sqrt(squares / (n - 1) / n)};
}

struct Case {
  const char* name;
  int resources;
  std::optional<int> room;
  double patience;  // mean seconds; 0: never gives up
};

// A request every 30 s, exponential work of 60 s on average: a load of 2.
void ExpectTheory(const Case& c) {
  constexpr int kReplications = 20;
  constexpr double kRun = 1e6;
  constexpr double kWarmup = 20000;
  std::string text =
      "SLUZBY\n1:100:100:30:100:A:ks\nZDROJE2\n";
  for (int r = 1; r <= c.resources; ++r) {
    text += std::to_string(r) + ":1:60:R" + std::to_string(r) + "\n";
  }
  text += "RIADENIE\n4:1\n5:1\n6:1\n2:60\nTRPEZLIVOST\n1:" +
          std::to_string(static_cast<int>(c.patience));
  if (c.room) text.append(":").append(std::to_string(*c.room));
  text.append("\n");
  std::vector<double> waits, givesUp, turnedAway, waitAll, identity;
  for (int seed = 1; seed <= kReplications; ++seed) {
    World world;
    RunControl control;
    MemoryInput input(text);
    LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
    ASSERT_EQ(ReadScenario(lines, world, control).kind,
              ScenarioOutcome::Kind::kRead);
    world.random.SetSeed(static_cast<std::uint16_t>(seed));
    Shares shares(kWarmup);
    world.observer = &shares;
    while (world.now < kRun) world.StepEventsBefore(control, kRun);
    Chances measured = shares.Measured();

    waits.push_back(measured.waits);
    givesUp.push_back(measured.givesUp);
    turnedAway.push_back(measured.turnedAway);
    waitAll.push_back(measured.waitAll);
    if (c.patience > 0) {
      identity.push_back(measured.givesUp - measured.waitAll / c.patience);
    }
  }
  const Chances exact = Exact(c.resources, c.room, 1.0 / 30, 1.0 / 60,
                              c.patience > 0 ? 1.0 / c.patience : 0);
  const struct {
    const char* what;
    const std::vector<double>* values;
    double expected;
  } figures[] = {
      {"waits", &waits, exact.waits},
      {"gives up", &givesUp, exact.givesUp},
      {"turned away", &turnedAway, exact.turnedAway},
      {"mean wait of all", &waitAll, exact.waitAll},
  };
  for (const auto& figure : figures) {
    Interval interval = Of(*figure.values);
    if (figure.expected == 0) {
      EXPECT_EQ(interval.mean, 0) << c.name << ", " << figure.what;
    } else {
      EXPECT_NEAR(interval.mean, figure.expected, interval.half)
          << c.name << ", " << figure.what;
    }
  }
  if (c.patience > 0) {
    // Whatever the model: the rate of giving up is theta E[Q].
    Interval interval = Of(identity);
    EXPECT_NEAR(interval.mean, 0, interval.half) << c.name << ", identity";
  }
}

TEST(PatienceTheoryTest, ErlangAWithTwoResourcesAtFullLoad) {
  ExpectTheory({"M/M/2+M", 2, std::nullopt, 120});
}

TEST(PatienceTheoryTest, ErlangAWithThreeResourcesAndLittlePatience) {
  ExpectTheory({"M/M/3+M", 3, std::nullopt, 20});
}

TEST(PatienceTheoryTest, AWaitingRoomOfThreeIsMMcK) {
  ExpectTheory({"M/M/2/2+3", 2, 3, 0});
}

TEST(PatienceTheoryTest, NoWaitingRoomIsErlangB) {
  ExpectTheory({"M/M/3/3", 3, 0, 0});
}

TEST(PatienceTheoryTest, PatienceAndARoomTogether) {
  ExpectTheory({"M/M/2/2+4+M", 2, 4, 90});
}

}  // namespace
}  // namespace zuv
