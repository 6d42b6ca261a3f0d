// The table by the hour: a run's rows add up to its figures (to the whole
// seconds those take), presence by
// shifts worked out by hand, the hours of a cycle per cycle, the
// replications' rows with those that did not reach a row, and the clock.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/experiment/scenario_run.h"
#include "lab/output/hourly_table.h"
#include "lab/output/replication_summary.h"
#include "stats/hourly_figures.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

using stats::HourRow;

// Hour rows' places.
constexpr std::size_t kArrivals = 0, kStarted = 1, kWait = 2, kQueue = 3, kPresent = 4;

stats::RunFigures RunText(const std::string& text, std::uint16_t seed = 5) {
  testing::FakePlatform platform;
  platform.files["den.inp"] = text;
  std::unique_ptr<LoadedScenario> scenario = LoadedScenario::Load("den.inp", platform);
  scenario->KeepHours();
  RunOptions options;
  options.seed = seed;
  return scenario->Run(options);
}

// Two services, two resources, Jana with a break, Eva from 1800 on; a busy
// second hour.
constexpr char kDay[] =
    "SLUZBY\n1:100:100:300:100:Strih:ks\n2:100:100:900:100:Farba:g\n"
    "ZDROJE2\n10:1:400:Jana\n11:2:700:Eva\n"
    "PRICHODY\n1:3600:7200:120\n"
    "SMENY\n10:0:3000\n10:4000:10800\n11:1800:10800\n"
    "RIADENIE\n0:10800\n4:1\n5:1\n6:1\n";

TEST(HourlyFiguresTest, ARunsRowsAddUpToItsFigures) {
  for (std::uint16_t seed : {1, 2, 3}) {
    const stats::RunFigures f = RunText(kDay, seed);
    ASSERT_EQ(f.hours.size(), 3u);
    double arrivals = 0, started = 0, queue = 0, present = 0;
    for (const HourRow& row : f.hours) {
      arrivals += row[kArrivals];
      started += row[kStarted];
      queue += row[kQueue] * 3600;
      present += row[kPresent] * 3600;
    }
    double ownArrivals = 0, ownStarted = 0, ownQueue = 0, ownPresent = 0;
    for (const stats::ServiceRow& row : f.services) {
      ownArrivals += row[stats::ServiceIndex("arrivals")];
      ownStarted += row[stats::ServiceIndex("started")];
      ownQueue += row[stats::ServiceIndex("queue_mean")] * 10800;
    }
    for (const stats::ResourceRow& row : f.resources) {
      ownPresent += row[stats::ResourceIndex("present")];
    }
    EXPECT_EQ(arrivals, ownArrivals) << seed;
    EXPECT_EQ(started, ownStarted) << seed;
    // The run's figures take a start and the end of a shift's overtime at
    // its whole second; the table takes exact instants: they differ by
    // less than a second per start.
    EXPECT_NEAR(queue, ownQueue, ownStarted) << seed;
    EXPECT_NEAR(present, ownPresent, ownStarted) << seed;
    EXPECT_GT(ownQueue, 3600) << seed;
    // The busy hour brings far more than the others.
    EXPECT_GT(f.hours[1][kArrivals], f.hours[0][kArrivals]) << seed;
  }
}

TEST(HourlyFiguresTest, PresenceAndTheHoursOfACycleByHand) {
  // Nobody arrives: Jana is there 0..1800 and 5400..7200, Eva always.
  const std::string quiet =
      "SLUZBY\n1:100:100:0:100:Strih:ks\nZDROJE2\n10:1:400:Jana\n11:1:400:Eva\n"
      "SMENY\n10:0:1800\n10:5400:7200\nRIADENIE\n6:1\n";
  stats::RunFigures f = RunText(quiet + "0:10800\n");
  ASSERT_EQ(f.hours.size(), 3u);
  EXPECT_EQ(f.hours[0][kPresent], 1.5);
  EXPECT_EQ(f.hours[1][kPresent], 1.5);
  EXPECT_EQ(f.hours[2][kPresent], 1.0);
  EXPECT_TRUE(std::isnan(f.hours[0][kWait]));
  EXPECT_EQ(f.hours[0][kQueue], 0);
  // A run that ends within an hour: the last row is over its part.
  f = RunText(quiet + "0:5400\n");
  ASSERT_EQ(f.hours.size(), 2u);
  EXPECT_EQ(f.hours[1][kPresent], 1.0);
  // Under a cycle of two hours, three cycles fold into two rows, per
  // cycle: the same presence, and the arrivals of a service with a gap of
  // 600 s, a third of the run's.
  const std::string cycled =
      "SLUZBY\n1:100:100:600:100:Strih:ks\nZDROJE2\n10:1:1:Jana\n11:1:1:Eva\n"
      "SMENY\n10:0:1800\n10:5400:7200\nRIADENIE\n6:1\n4:1\n7:120\n0:21600\n";
  f = RunText(cycled);
  ASSERT_EQ(f.hours.size(), 2u);
  EXPECT_EQ(f.hours[0][kPresent], 1.5);
  EXPECT_EQ(f.hours[1][kPresent], 1.5);
  EXPECT_EQ((f.hours[0][kArrivals] + f.hours[1][kArrivals]) * 3,
            f.services[0][stats::ServiceIndex("arrivals")]);
}

TEST(HourlyFiguresTest, ReplicationsThatEndEarlierCountNothingInTheirMissingRows) {
  const double none = std::nan("");
  stats::HourlyTally tally;
  tally.Add({HourRow{2, 2, 10, 0.5, 1}});
  tally.Add({HourRow{4, 3, 20, 1.5, 1}, HourRow{0, 1, none, 0.25, 0.5}});
  tally.Add({HourRow{3, 4, 30, 1, 1}});
  const auto rows = tally.Summarize();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][kArrivals].n, 3u);
  EXPECT_EQ(rows[0][kArrivals].mean, 3);
  EXPECT_EQ(rows[1][kStarted].n, 3u);
  EXPECT_EQ(rows[1][kStarted].mean, 1.0 / 3);
  EXPECT_EQ(rows[1][kQueue].mean, 0.25 / 3);
  EXPECT_EQ(rows[1][kWait].n, 0u);  // nobody who started arrived then
  // Merged in pieces: the same counts and means (exact sums), the spread
  // to rounding.
  stats::HourlyTally first, second;
  first.Add({HourRow{2, 2, 10, 0.5, 1}});
  second.Add({HourRow{4, 3, 20, 1.5, 1}, HourRow{0, 1, none, 0.25, 0.5}});
  second.Add({HourRow{3, 4, 30, 1, 1}});
  first.Merge(second);
  const auto merged = first.Summarize();
  ASSERT_EQ(merged.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      EXPECT_EQ(merged[r][i].n, rows[r][i].n);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(merged[r][i].mean),
                std::bit_cast<std::uint64_t>(rows[r][i].mean));
      if (rows[r][i].n > 1) {
        EXPECT_DOUBLE_EQ(merged[r][i].sd, rows[r][i].sd);
      }
    }
  }
}

TEST(HourlyFiguresTest, ReplicateShowsTheTableInEachFormatOnlyWhenKept) {
  const std::string text = std::string(kDay) + "SMENY\nOTVARA:9:00\n";
  testing::FakePlatform platform;
  platform.files["den.inp"] = text;
  std::unique_ptr<LoadedScenario> scenario = LoadedScenario::Load("den.inp", platform);
  ASSERT_TRUE(scenario->Day().shaped);
  ASSERT_EQ(scenario->Day().opening, 9 * 3600);
  ReplicationPlan plan;
  plan.count = 3;
  auto report = [&](bool keep, Format format, std::string_view table) {
    ReplicationSummary summary("den.inp", scenario->labels(), plan);
    if (keep) summary.ShowHours(scenario->Day(), true);
    RunOptions options;
    for (std::uint16_t seed : {1, 2, 3}) {
      options.seed = seed;
      stats::RunFigures figures = scenario->Run(options);
      if (!keep) figures.hours.clear();
      summary.Add(figures);
    }
    return summary.Report(format, table);
  };
  scenario->KeepHours();
  EXPECT_NE(report(true, Format::kText, "figures").find("\nPo hodinach "), std::string::npos);
  EXPECT_NE(report(true, Format::kText, "figures").find("\n  10:00 "), std::string::npos);
  EXPECT_NE(report(true, Format::kJson, "figures").find("\"hours\": ["), std::string::npos);
  EXPECT_EQ(report(true, Format::kCsv, "hours").substr(0, 41),
            "hour,start,clock,arrivals_mean,arrivals_h");
  EXPECT_EQ(report(false, Format::kText, "figures").find("Po hodinach"), std::string::npos);
  EXPECT_EQ(report(false, Format::kJson, "figures").find("\"hours\""), std::string::npos);
}

TEST(HourlyFiguresTest, RowsAreLabelledByTheClock) {
  struct Case {
    double cycle;
    std::optional<std::int32_t> opening;
    std::size_t row;
    std::size_t rows;
    const char* label;
  };
  const Case cases[] = {
      {0, std::nullopt, 2, 3, "7200"},
      {86400, 9 * 3600, 0, 9, "9:00"},
      {86400, 9 * 3600, 8, 9, "17:00"},
      {0, 8 * 3600 + 30 * 60, 1, 3, "9:30"},
      // Rows that pass midnight carry the day.
      {86400, 9 * 3600, 15, 24, "d2 0:00"},
      {604800, 9 * 3600, 24, 168, "d2 9:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HourRowLabel({c.cycle, true, c.opening}, c.row, c.rows), c.label) << c.label;
  }
}

}  // namespace
}  // namespace zuv::lab
