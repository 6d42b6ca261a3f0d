// Poisson arrivals against queueing theory: one service, one resource,
// steps of 1 s. The mean wait in steady state is the Pollaczek-Khinchine
// value of the M/G/1 queue, lambda E[S^2] / (2 (1 - lambda E[S])), plus
// half a second for the step's grain: work times are whole seconds, so a
// request starts at the first whole second at or after the time it would
// start in continuous time, and that time's fractional part is uniform.
// A work time of 0 keeps the resource until the step ends, so S is the
// work time but at least 1 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "model/request.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"

namespace zuv {
namespace {

// Reads `text` into `world` and `control`.
void Read(const std::string& text, World& world, RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  ASSERT_EQ(ReadScenario(lines, world, control).kind,
            ScenarioOutcome::Kind::kRead);
}

// The mean wait, from the exact arrival time, of the requests that arrive
// after `warmup`.
class WaitTally final : public RunObserver {
 public:
  explicit WaitTally(double warmup) : warmup_(warmup) {}
  void OnStart(const Request& request, const Action&, double at) override {
    if (request.arrival() < warmup_) return;
    sum_ += at - request.arrival();
    ++count_;
  }
  double Mean() const { return sum_ / static_cast<double>(count_); }

 private:
  double warmup_;
  double sum_ = 0;
  long count_ = 0;
};

// The work time's first two moments.
struct Moments {
  double mean = 0;
  double square = 0;
};

// Moments of a distribution over whole seconds, given as P(S = k).
Moments Of(const std::map<long, double>& probability) {
  Moments m;
  for (auto [k, p] : probability) {
    auto s = static_cast<double>(std::max(k, 1L));
    m.mean += p * s;
    m.square += p * s * s;
  }
  return m;
}

// Replications of `text` with seeds 1 .. kReplications, each up to kRun
// seconds; the mean wait within the 99.9 % interval of their means.
void ExpectMeanWait(const std::string& text, double gap, Moments work) {
  constexpr int kReplications = 20;
  constexpr Elapsed kRun = 1000000;
  constexpr double kWarmup = 20000;
  constexpr double kStudent = 3.883;  // t, 19 degrees of freedom, 99.9 %
  double lambda = 1.0 / gap;
  double rho = lambda * work.mean;
  double expected = lambda * work.square / (2 * (1 - rho)) + 0.5;
  std::vector<double> means;
  for (int seed = 1; seed <= kReplications; ++seed) {
    World world;
    RunControl control;
    Read(text, world, control);
    world.random.SetSeed(static_cast<std::uint16_t>(seed));
    WaitTally tally(kWarmup);
    world.observer = &tally;
    while (world.elapsed < kRun) world.Step(control);
    means.push_back(tally.Mean());
  }
  double sum = 0;
  for (double m : means) sum += m;
  double mean = sum / kReplications;
  double squares = 0;
  for (double m : means) squares += (m - mean) * (m - mean);
  double half = kStudent * std::sqrt(squares / (kReplications - 1) / kReplications);
  EXPECT_NEAR(mean, expected, half)
      << "load " << rho << ", half-width " << half;
}

// M/D/1: 20 s of work every 30 s on average; 20 s + 0.5 s.
TEST(QueueingTest, FixedWorkIsMD1) {
  ExpectMeanWait(
      "SLUZBY\n1:100:100:30:100:A:ks\nZDROJE2\n1:1:20:R\n"
      "RIADENIE\n2:1\n4:1\n",
      30, Of({{20, 1.0}}));
}

// M/G/1: a speed of 1 hundredth a second on quantities of 10 to 30
// hundredths, round(10 + 20 U): 10 and 30 with 1/40 each, 11 to 29 with
// 1/20 each.
TEST(QueueingTest, UniformQuantitiesOnASpeedResourceAreMG1) {
  std::map<long, double> work{{10, 1.0 / 40}, {30, 1.0 / 40}};
  for (long k = 11; k <= 29; ++k) work[k] = 1.0 / 20;
  ExpectMeanWait(
      "SLUZBY\n1:10:30:30:100:A:ks\nZDROJE1\n1:1:1:R\n"
      "RIADENIE\n2:1\n4:1\n",
      30, Of(work));
}

// M/M/1 (40 s of mean wait at load 2/3) with the work rounded to whole
// seconds: round(20 X) for X exponential with mean 1 is k with probability
// e^(-(k - 1/2) / 20) - e^(-(k + 1/2) / 20).
TEST(QueueingTest, ExponentialWorkIsMM1RoundedToSeconds) {
  std::map<long, double> work{{0, 1 - std::exp(-0.5 / 20)}};
  for (long k = 1; k < 2000; ++k) {
    work[k] = std::exp(-(k - 0.5) / 20) - std::exp(-(k + 0.5) / 20);
  }
  Moments moments = Of(work);
  EXPECT_NEAR(moments.mean, 20, 0.05);  // nearly M/M/1's
  ExpectMeanWait(
      "SLUZBY\n1:100:100:30:100:A:ks\nZDROJE2\n1:1:20:R\n"
      "RIADENIE\n2:1\n4:1\n5:1\n",
      30, moments);
}

// Arrivals per hour by the step that brings them: Poisson counts, whose
// variance equals their mean, at any step length that divides the hour.
TEST(QueueingTest, ArrivalsPerHourHaveIndexOfDispersionOne) {
  constexpr int kHours = 2000;
  for (int step : {1, 60, 1800}) {
    World world;
    RunControl control;
    Read("SLUZBY\n1:100:100:360:100:A:ks\nRIADENIE\n2:" + std::to_string(step) +
             "\n4:1\n3:5\n",
         world, control);
    class Counter final : public RunObserver {
     public:
      void OnArrival(const Request&, double at) override {
        ++hours[static_cast<std::size_t>((static_cast<Elapsed>(at) - 1) / 3600)];
      }
      std::vector<double> hours = std::vector<double>(kHours);
    } counter;
    world.observer = &counter;
    while (world.elapsed < Elapsed{kHours} * 3600) world.Step(control);
    double sum = 0;
    for (double h : counter.hours) sum += h;
    double mean = sum / kHours;
    double squares = 0;
    for (double h : counter.hours) squares += (h - mean) * (h - mean);
    double dispersion = squares / (kHours - 1) / mean;
    // Ten an hour; the index's standard error is about sqrt(2 / (n - 1)).
    EXPECT_NEAR(mean, 10, 4 * std::sqrt(10.0 / kHours)) << "step " << step;
    EXPECT_NEAR(dispersion, 1, 4 * std::sqrt(2.0 / (kHours - 1))) << "step " << step;
  }
}

}  // namespace
}  // namespace zuv
