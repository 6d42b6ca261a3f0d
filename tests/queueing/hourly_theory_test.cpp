// The table by the hour against queueing theory: an M/M/1 queue whose
// arrival rate halves after two hours. Each hour's arrivals average the
// rate times the hour, and once the queue has settled, its mean length
// and the mean wait of the hour's arrivals are the steady state's of the
// rate in force; one resource is present throughout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"
#include "stats/hourly_figures.h"

namespace zuv {
namespace {

// The mean of `values` and the half-width of its 99.9 % interval.
std::pair<double, double> MeanAndHalf(const std::vector<double>& values) {
  const auto n = static_cast<double>(values.size());
  double mean = 0;
  for (double v : values) mean += v;
  mean /= n;
  double variance = 0;
  for (double v : values) variance += (v - mean) * (v - mean);
  variance /= n - 1;
  return {mean, 3.4 * std::sqrt(variance / n)};
}

TEST(HourlyTheoryTest, AnMM1WhoseRateHalvesMatchesItsSteadyStateHourByHour) {
  // A request every 20 s up to 7200 s, then every 40 s; work of 10 s on
  // average: a load of 0.5, then 0.25.
  const std::string text =
      "SLUZBY\n1:100:100:20:100:A:ks\nZDROJE2\n1:1:10:R\n"
      "PRICHODY\n1:7200:14400:40\nRIADENIE\n4:1\n5:1\n6:1\n2:60\n0:14400\n";
  constexpr int kReplications = 400;
  std::vector<std::vector<double>> arrivals(4), queue(4), wait(4), present(4);
  for (int seed = 1; seed <= kReplications; ++seed) {
    World world;
    RunControl control;
    MemoryInput input(text);
    LineReader lines(input, "mm1.inp", LineReader::Substitute::kEndsText);
    ASSERT_EQ(ReadScenario(lines, world, control).kind, ScenarioOutcome::Kind::kRead);
    world.random.SetSeed(static_cast<std::uint16_t>(seed));
    stats::HourlyCollector hourly(world, 0);
    world.observer = &hourly;
    PrepareRun(world, control);
    RunBatch(world, control, std::nullopt, [] {}, [] {});
    const std::vector<stats::HourRow> rows = hourly.Rows(world.now);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t h = 0; h < 4; ++h) {
      arrivals[h].push_back(rows[h][0]);
      queue[h].push_back(rows[h][3]);
      if (!std::isnan(rows[h][2])) wait[h].push_back(rows[h][2]);
      present[h].push_back(rows[h][4]);
    }
  }
  const double expected[4] = {180, 180, 90, 90};
  for (std::size_t h = 0; h < 4; ++h) {
    auto [mean, half] = MeanAndHalf(arrivals[h]);
    EXPECT_NEAR(mean, expected[h], half) << h;
    EXPECT_EQ(MeanAndHalf(present[h]).first, 1) << h;
  }
  // Lq = rho^2 / (1 - rho) and Wq = Lq / lambda, in the settled hours 1 and 3.
  const struct {
    std::size_t hour;
    double rho, lambda;
  } settled[] = {{1, 0.5, 1.0 / 20}, {3, 0.25, 1.0 / 40}};
  for (const auto& s : settled) {
    const double lq = s.rho * s.rho / (1 - s.rho);
    auto [q, qHalf] = MeanAndHalf(queue[s.hour]);
    auto [w, wHalf] = MeanAndHalf(wait[s.hour]);
    EXPECT_NEAR(q, lq, qHalf) << s.hour;
    EXPECT_NEAR(w, lq / s.lambda, wHalf) << s.hour;
  }
}

}  // namespace
}  // namespace zuv
