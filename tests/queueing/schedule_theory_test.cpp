// The business's day against theory: arrivals whose rate changes by
// stretch are a Poisson process (counts per stretch average the integral
// of the rate, with an index of dispersion of 1), an infinite-server
// queue follows the transient mean m'(t) = lambda(t) - mu m(t), and an
// M/M/c whose c changes by shift waits as Erlang C says within each long
// stretch.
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

void Load(const std::string& text, int seed, World& world,
          RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  ASSERT_EQ(ReadScenario(lines, world, control).kind,
            ScenarioOutcome::Kind::kRead);
  world.random.SetSeed(static_cast<std::uint16_t>(seed));
}

struct Moments {
  double mean = 0;
  double variance = 0;  // of one value
  double half = 0;      // of the mean's 99.9 % interval
};

Moments Of(const std::vector<double>& values, double student) {
  Moments m;
  auto n = static_cast<double>(values.size());
  for (double v : values) m.mean += v;
  m.mean /= n;
  for (double v : values) m.variance += (v - m.mean) * (v - m.mean);
  m.variance /= n - 1;
  m.half = student * std::sqrt(m.variance / n);
  return m;
}

// Counts the arrivals by the stretch of the cycle they arrive in.
class StretchCounts final : public RunObserver {
 public:
  StretchCounts(std::vector<double> ends, double cycle)
      : ends_(std::move(ends)), cycle_(cycle), counts_(ends_.size()) {}
  void OnArrival(const Request& request, double) override {
    double u = std::fmod(request.arrival(), cycle_);
    std::size_t at = 0;
    while (u >= ends_[at]) ++at;
    ++counts_[at];
  }
  const std::vector<double>& counts() const { return counts_; }

 private:
  std::vector<double> ends_;
  double cycle_;
  std::vector<double> counts_;
};

TEST(ScheduleTheoryTest, CountsPerStretchArePoissonWithTheIntegralOfTheRate) {
  // An hour's cycle: 20 min at a gap of 10 s, 20 min without arrivals,
  // 20 min at the service's own 40 s; 120, 0 and 30 arrivals an hour.
  constexpr int kReplications = 400;
  const std::vector<double> expected = {120, 0, 30};
  for (int step : {1, 7, 60}) {
    std::vector<std::vector<double>> counts(3);
    for (int seed = 1; seed <= kReplications; ++seed) {
      World world;
      RunControl control;
      Load("SLUZBY\n1:100:100:40:100:A:ks\nPRICHODY\n1:0:1200:10\n"
           "1:1200:2400:0\nRIADENIE\n4:1\n6:1\n7:60\n2:" +
               std::to_string(step) + "\n",
           seed, world, control);
      // The second hour of the cycle: the repetition is exact too.
      StretchCounts stretches({1200, 2400, 3600}, 3600);
      world.observer = &stretches;
      while (world.now < 3600) world.StepEventsBefore(control, 3600);
      world.observer = nullptr;
      StretchCounts second({1200, 2400, 3600}, 3600);
      world.observer = &second;
      while (world.now < 7200) world.StepEventsBefore(control, 7200);
      for (std::size_t k = 0; k < 3; ++k) {
        counts[k].push_back(stretches.counts()[k] + second.counts()[k]);
      }
    }
    for (std::size_t k = 0; k < 3; ++k) {
      Moments m = Of(counts[k], 3.29);
      EXPECT_NEAR(m.mean, 2 * expected[k], m.half + 1e-9)
          << "step " << step << " stretch " << k;
      if (expected[k] > 0) {
        // The index of dispersion: its estimate's spread is about
        // sqrt(2 / (n - 1)), 0.07 here.
        EXPECT_NEAR(m.variance / m.mean, 1.0, 0.3)
            << "step " << step << " stretch " << k;
      }
    }
  }
}

// The work in progress at the instants asked for.
std::vector<double> BusyAt(World& world, RunControl& control,
                           const std::vector<double>& instants) {
  std::vector<double> busy;
  for (double at : instants) {
    while (world.now < at) world.StepEventsBefore(control, at);
    double count = 0;
    for (ListItem* item = world.actions->First(); item != nullptr;
         item = world.actions->Next()) {
      ++count;
    }
    busy.push_back(count);
  }
  return busy;
}

TEST(ScheduleTheoryTest, AnInfiniteServerQueueFollowsItsTransientMean) {
  // Work exponential with mean 600 s on ample resources; a gap of 60 s in
  // the first hour, 20 s in the second, 120 s in the third. Within an
  // hour m(t) = lambda / mu + (m0 - lambda / mu) exp(-mu t).
  constexpr int kReplications = 200;
  const double mu = 1.0 / 600;
  std::string text =
      "SLUZBY\n1:100:100:60:100:A:ks\nPRICHODY\n1:3600:7200:20\n"
      "1:7200:10800:120\nZDROJE2\n";
  for (int r = 1; r <= 90; ++r) text += std::to_string(r) + ":1:600:R\n";
  text += "RIADENIE\n4:1\n5:1\n6:1\n2:10\n";
  const std::vector<double> instants = {1800, 3600, 5400, 7200, 10800};
  std::vector<std::vector<double>> busy(instants.size());
  for (int seed = 1; seed <= kReplications; ++seed) {
    World world;
    RunControl control;
    Load(text, seed, world, control);
    std::vector<double> at = BusyAt(world, control, instants);
    for (std::size_t k = 0; k < at.size(); ++k) busy[k].push_back(at[k]);
  }
  double m = 0;
  double from = 0;
  std::size_t k = 0;
  for (const auto& [end, gap] : std::vector<std::pair<double, double>>{
           {3600, 60}, {7200, 20}, {10800, 120}}) {
    double steady = 1.0 / gap / mu;
    for (; k < instants.size() && instants[k] <= end; ++k) {
      double expected =
          steady + (m - steady) * std::exp(-mu * (instants[k] - from));
      Moments seen = Of(busy[k], 3.34);
      EXPECT_NEAR(seen.mean, expected, seen.half) << "at " << instants[k];
    }
    m = steady + (m - steady) * std::exp(-mu * (end - from));
    from = end;
  }
}

// The mean exact wait of the requests that arrive within [from, to).
class WindowWaits final : public RunObserver {
 public:
  WindowWaits(double from, double to) : from_(from), to_(to) {}
  void OnStart(const Request& request, const Action& action, double) override {
    if (request.arrival() < from_ || request.arrival() >= to_) return;
    sum_ += action.start() - request.arrival();
    ++count_;
  }
  double Mean() const { return sum_ / static_cast<double>(count_); }

 private:
  double from_;
  double to_;
  double sum_ = 0;
  long count_ = 0;
};

double ErlangWait(int c, double lambda, double mu) {
  const double a = lambda / mu;
  double below = 0;
  double term = 1;  // a^k / k!
  for (int k = 0; k < c; ++k) {
    below += term;
    term *= a / (k + 1);
  }
  const double top = term / (1 - a / c);
  return top / (below + top) / (c * mu - lambda);
}

TEST(ScheduleTheoryTest, AnMMcWhoseCChangesByShiftWaitsAsErlangC) {
  // A request every 10 s, work of 15 s on average: two resources present
  // all run and a third from 300000 s on (its shift line): c = 2, then 3.
  constexpr int kReplications = 20;
  constexpr double kSwitch = 300000;
  constexpr double kEnd = 600000;
  const std::string shifts =
      "SLUZBY\n1:100:100:10:100:A:ks\nZDROJE2\n1:1:15:R1\n2:1:15:R2\n"
      "3:1:15:R3\nSMENY\n3:300000:2000000000\nRIADENIE\n4:1\n5:1\n6:1\n"
      "2:60\n";
  std::vector<double> two;
  std::vector<double> three;
  for (int seed = 1; seed <= kReplications; ++seed) {
    World world;
    RunControl control;
    Load(shifts, seed, world, control);
    WindowWaits first(20000, kSwitch - 2000);
    WindowWaits second(kSwitch + 20000, kEnd);
    struct Both final : RunObserver {
      RunObserver* a;
      RunObserver* b;
      void OnStart(const Request& r, const Action& x, double e) override {
        a->OnStart(r, x, e);
        b->OnStart(r, x, e);
      }
    } both;
    both.a = &first;
    both.b = &second;
    world.observer = &both;
    while (world.now < kEnd + 5000) world.StepEventsBefore(control, kEnd + 5000);
    two.push_back(first.Mean());
    three.push_back(second.Mean());
  }
  Moments m2 = Of(two, 3.883);
  Moments m3 = Of(three, 3.883);
  EXPECT_NEAR(m2.mean, ErlangWait(2, 0.1, 1.0 / 15), m2.half);
  EXPECT_NEAR(m3.mean, ErlangWait(3, 0.1, 1.0 / 15), m3.half);
}

}  // namespace
}  // namespace zuv
