// Every event at its own instant (keys 4:1 5:1 6:1) against queueing
// theory with no correction for a grain: the mean waits of M/D/1 and
// M/M/1 are Pollaczek-Khinchine's, lambda E[S^2] / (2 (1 - rho)), and
// M/M/c's is Erlang C's, C(c, a) / (c mu - lambda), whatever the step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

// The mean wait, from the exact arrival to the exact start, of the
// requests that arrive after `warmup`.
class ExactWaits final : public RunObserver {
 public:
  explicit ExactWaits(double warmup) : warmup_(warmup) {}
  void OnStart(const Request& request, const Action& action, double) override {
    if (request.arrival() < warmup_) return;
    sum_ += action.start() - request.arrival();
    ++count_;
  }
  double Mean() const { return sum_ / static_cast<double>(count_); }

 private:
  double warmup_;
  double sum_ = 0;
  long count_ = 0;
};

// Replications of `text` (with the step line `2:step`) with seeds 1 ..
// 20, each to 10^6 s; `expected` within the 99.9 % interval of their means.
void ExpectMeanWait(const std::string& text, double expected) {
  constexpr int kReplications = 20;
  constexpr double kRun = 1e6;
  constexpr double kWarmup = 20000;
  constexpr double kStudent = 3.883;  // t, 19 degrees of freedom, 99.9 %
  for (int step : {1, 6, 60}) {
    std::vector<double> means;
    for (int seed = 1; seed <= kReplications; ++seed) {
      World world;
      RunControl control;
      const std::string scenario = text + "2:" + std::to_string(step) + "\n";
      MemoryInput input(scenario);
      LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
      ASSERT_EQ(ReadScenario(lines, world, control).kind,
                ScenarioOutcome::Kind::kRead);
      ASSERT_EQ(control.time, TimeRule::kEvents);
      world.random.SetSeed(static_cast<std::uint16_t>(seed));
      ExactWaits waits(kWarmup);
      world.observer = &waits;
      while (world.now < kRun) world.StepEventsBefore(control, kRun);
      means.push_back(waits.Mean());
    }
    double sum = 0;
    for (double m : means) sum += m;
    double mean = sum / kReplications;
    double squares = 0;
    for (double m : means) squares += (m - mean) * (m - mean);
    double half =
        kStudent * std::sqrt(squares / (kReplications - 1) / kReplications);
    EXPECT_NEAR(mean, expected, half) << "step " << step;
  }
}

// M/D/1: 20 s of work every 30 s on average: (1/30) 400 / (2 / 3) = 20 s.
TEST(EventTheoryTest, FixedWorkIsMD1) {
  ExpectMeanWait(
      "SLUZBY\n1:100:100:30:100:A:ks\nZDROJE2\n1:1:20:R\n"
      "RIADENIE\n4:1\n6:1\n",
      20);
}

// M/M/1 at load 0.5 with a mean work of 60 s: (1/120) 7200 / 1 = 60 s,
// the case where steps of 6 s used to add 8 s.
TEST(EventTheoryTest, ExponentialWorkIsMM1) {
  ExpectMeanWait(
      "SLUZBY\n1:100:100:120:100:A:ks\nZDROJE2\n1:1:60:R\n"
      "RIADENIE\n4:1\n5:1\n6:1\n",
      60);
}

// M/M/3 with a mean work of 60 s and a request every 30 s on average:
// a = 2, Erlang C's C(3, 2) = 4/9, the wait C / (3/60 - 1/30) = 240/9 s.
TEST(EventTheoryTest, ThreeResourcesAreMMc) {
  const double lambda = 1.0 / 30;
  const double mu = 1.0 / 60;
  const int c = 3;
  const double a = lambda / mu;
  double below = 0;
  double term = 1;  // a^k / k!
  for (int k = 0; k < c; ++k) {
    below += term;
    term *= a / (k + 1);
  }
  const double top = term / (1 - a / c);
  const double erlangC = top / (below + top);
  ExpectMeanWait(
      "SLUZBY\n1:100:100:30:100:A:ks\nZDROJE2\n1:1:60:R1\n2:1:60:R2\n"
      "3:1:60:R3\nRIADENIE\n4:1\n5:1\n6:1\n",
      erlangC / (c * mu - lambda));
}

}  // namespace
}  // namespace zuv
