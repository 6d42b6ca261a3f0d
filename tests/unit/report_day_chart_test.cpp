// The chart of the business's day: a line per scenario and panel, broken
// where an hour has no value, bands only over replications, and the
// shifts as bars that carry their times.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/charts.h"
#include "report/sample_data.h"

namespace zuv::report {
namespace {

std::vector<std::string> Tags(const std::string& svg, const std::string& cls) {
  std::vector<std::string> out;
  const std::string mark = " class=\"" + cls + "\"";
  for (auto at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at + 1);
    if (tag.find(mark) != std::string::npos) out.push_back(tag);
  }
  return out;
}

std::string Attribute(const std::string& tag, const std::string& attribute) {
  const std::string key = " " + attribute + "=\"";
  const auto at = tag.find(key);
  if (at == std::string::npos) return "";
  const auto from = at + key.size();
  return tag.substr(from, tag.find('"', from) - from);
}

ReportData DayData(int runs) {
  ReportData data = testing::SampleData();
  DayChart day;
  day.runs = runs;
  day.hours = {"9:00", "10:00", "11:00"};
  const double none = std::nan("");
  for (const char* name : {"zaklad", "variant"}) {
    DaySeries series;
    series.name = name;
    series.arrivals = {{2, 0.5}, {6, 1}, {0, 0}};
    series.queue = {{0.2, 0.1}, {1.5, 0.4}, {0.1, 0.1}};
    // Nobody who arrived at 10:00 started.
    series.wait = {{100, 20}, {none, none}, {50, 10}};
    day.series.push_back(series);
  }
  day.shifts = {{"Jana", {{0, 3600}, {5400, 20000}}}};
  data.day = day;
  return data;
}

TEST(ReportDayChartTest, LinesBandsAndShiftsAsTheHoursSay) {
  const std::string svg = HourlyDayChart(DayData(20));
  std::vector<std::string> lines = Tags(svg, "line");
  std::vector<std::string> points;
  for (const std::string& line : lines) {
    points.push_back(Attribute(line, "data-kind") + ":" + Attribute(line, "data-series") + ":" +
                     Attribute(line, "data-points"));
  }
  // Arrivals and queue whole; the wait broken at the hour without a value.
  EXPECT_EQ(points, (std::vector<std::string>{"arrivals:0:3", "arrivals:1:3", "queue:0:3",
                                              "queue:1:3", "wait:0:1", "wait:0:1", "wait:1:1",
                                              "wait:1:1"}));
  EXPECT_EQ(Tags(svg, "band").size(), lines.size());
  const std::vector<std::string> bars = Tags(svg, "bar");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(Attribute(bars[1], "data-start"), "5400");
  EXPECT_EQ(Attribute(bars[1], "data-end"), "20000");
  // Of the one run: no bands.
  EXPECT_TRUE(Tags(HourlyDayChart(DayData(0)), "band").empty());
}

TEST(ReportDayChartTest, TheReportHasTheChartOnlyForADay) {
  auto named = [](const ReportData& data) {
    for (const Chart& chart : ReportCharts(data)) {
      if (chart.name == "den") return true;
    }
    return false;
  };
  EXPECT_TRUE(named(DayData(20)));
  EXPECT_FALSE(named(testing::SampleData()));
}

}  // namespace
}  // namespace zuv::report
