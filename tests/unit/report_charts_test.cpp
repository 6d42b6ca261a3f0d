// The report's charts and page: what each chart draws (read back from its
// data attributes), the bounded size of long runs, and that scenario names
// never become markup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "report/charts.h"
#include "report/page.h"
#include "report/sample_data.h"

namespace zuv::report {
namespace {

using testing::LongData;
using testing::MarkupData;
using testing::SampleData;

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// The start tags of the elements whose class is `cls`, in order (a plain
// scan: the charts' tags hold no '>' inside attribute values).
std::vector<std::string> Tags(const std::string& svg, const std::string& cls) {
  std::vector<std::string> out;
  const std::string mark = " class=\"" + cls + "\"";
  for (auto at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const auto end = svg.find('>', at);
    const std::string tag = svg.substr(at, end - at + 1);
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

// The values of `attribute` on the elements whose class is `cls`, in order.
std::vector<double> Values(const std::string& svg, const std::string& cls,
                           const std::string& attribute) {
  std::vector<double> out;
  for (const std::string& tag : Tags(svg, cls)) {
    const std::string value = Attribute(tag, attribute);
    if (!value.empty()) out.push_back(std::strtod(value.c_str(), nullptr));
  }
  return out;
}

TEST(ReportChartsTest, OccupancyDrawsOneBarPerActionInItsRow) {
  const ReportData data = SampleData();
  const std::string svg = OccupancyChart(data);
  EXPECT_EQ(Count(svg, "class=\"row\""), data.resources.size());
  std::vector<double> starts, ends;
  for (const ResourceRun& run : data.resource_runs) {
    for (const ActionSpan& a : run.actions) {
      starts.push_back(a.start);
      ends.push_back(a.end);
    }
  }
  EXPECT_EQ(Values(svg, "bar", "data-start"), starts);
  EXPECT_EQ(Values(svg, "bar", "data-end"), ends);
  EXPECT_NE(svg.find("data-mode=\"actions\""), std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"axis-label\""), 1u);
}

TEST(ReportChartsTest, OccupancyOfALongRunShowsBusySharesThatAddUpToBusyTime) {
  // 4 resources, each busy 30 s of every 40 s over a day: 8640 actions.
  ReportData data = LongData(2, 4, 86400, 30, 10, 10);
  const std::string svg = OccupancyChart(data);
  EXPECT_NE(svg.find("data-mode=\"bins\""), std::string::npos);
  EXPECT_EQ(Count(svg, "class=\"bar\""), 0u);
  const std::vector<double> shares = Values(svg, "bin", "data-value");
  const std::vector<double> from = Values(svg, "bin", "data-from");
  const std::vector<double> to = Values(svg, "bin", "data-to");
  ASSERT_EQ(shares.size(), from.size());
  double busy = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) busy += shares[i] * (to[i] - from[i]);
  double expected = 0;
  for (const ResourceRun& run : data.resource_runs) expected += run.utilisation * data.run_end;
  EXPECT_NEAR(busy, expected, 1e-6 * expected);
}

TEST(ReportChartsTest, QueueEnvelopeKeepsEveryPeak) {
  ReportData data = LongData(1, 1, 86400, 30, 10, 10);
  auto& queue = data.service_runs[0].queue;
  queue[4321].length = 9999;  // a one-step spike among 8640 steps
  const std::string svg = QueueChart(data);
  const std::vector<double> max = Values(svg, "series", "data-max");
  ASSERT_EQ(max.size(), 1u);
  EXPECT_EQ(max[0], 9999);
  const std::vector<double> points = Values(svg, "line", "data-points");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_LE(points[0], 8000);
  // A short series is drawn whole: two points per step.
  const ReportData sample = SampleData();
  const std::vector<double> sample_max = Values(QueueChart(sample), "series", "data-max");
  EXPECT_EQ(sample_max, (std::vector<double>{8, 2}));
  EXPECT_EQ(Values(QueueChart(sample), "line", "data-points"), (std::vector<double>{30, 30}));
}

TEST(ReportChartsTest, WaitHistogramCountsEveryWaitAndMarksMeanAndP95) {
  ReportData data = SampleData();
  const std::string svg = WaitChart(data);
  const std::vector<double> counts = Values(svg, "bar", "data-value");
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  EXPECT_EQ(total, static_cast<double>(data.service_runs[0].waits.size() +
                                       data.service_runs[1].waits.size()));
  EXPECT_EQ(Values(svg, "marker", "data-value"),
            (std::vector<double>{data.service_runs[0].wait_mean, data.service_runs[0].wait_p95,
                                 data.service_runs[1].wait_mean, data.service_runs[1].wait_p95}));
  EXPECT_EQ(Count(svg, "class=\"row panel\""), 2u);
  // A service without started requests gets its panel and no bars.
  data.service_runs[1].waits.clear();
  EXPECT_EQ(Count(WaitChart(data), "ziadna zacata poziadavka"), 1u);
}

TEST(ReportChartsTest, BarChartsCarryTheExactFigures) {
  const ReportData data = SampleData();
  std::vector<double> utilisation;
  for (const ResourceRun& run : data.resource_runs) utilisation.push_back(run.utilisation);
  const std::string util = UtilisationChart(data);
  EXPECT_EQ(Values(util, "bar", "data-value"), utilisation);
  EXPECT_EQ(Values(util, "marker", "data-value"), std::vector<double>{1});
  EXPECT_EQ(Values(RevenueChart(data), "bar", "data-value"), (std::vector<double>{540, 480}));
  const std::string replicated = ReplicatedWaitChart(data);
  EXPECT_EQ(Values(replicated, "error-bar", "data-low"), (std::vector<double>{2450 - 610, 1320 - 480}));
  EXPECT_EQ(Values(replicated, "error-bar", "data-high"), (std::vector<double>{2450 + 610, 1320 + 480}));
}

TEST(ReportChartsTest, ComparisonMarksDifferencesWhoseIntervalExcludesZero) {
  const ReportData data = SampleData();
  const std::string svg = ComparisonChart(data);
  EXPECT_EQ(Count(svg, "class=\"figure\""), 3u);
  // Differences: 45.5 +- 12 yes, -4.5 +- 20 no, -1550 +- 420 yes, 150 +- 300
  // no, -0.18 +- 0.04 yes, 0.02 +- 0.03 no.
  std::string flags;
  for (const std::string& tag : Tags(svg, "difference")) flags += Attribute(tag, "data-significant");
  EXPECT_EQ(flags, "101010");
}

TEST(ReportChartsTest, PageHoldsEveryChartAndNoScriptOrOutsideReference) {
  const ReportData data = SampleData();
  const std::string page = ReportPage(data);
  for (const char* chart : {"obsadenost", "front", "vytazenie", "cakanie", "trzba",
                            "cakanie-priemer", "trzba-priemer", "vytazenie-priemer", "porovnanie"}) {
    EXPECT_EQ(Count(page, std::string("data-chart=\"") + chart + "\""), 1u) << chart;
  }
  EXPECT_EQ(Count(page, "<script"), 0u);
  EXPECT_EQ(Count(page, "http"), Count(page, "http://www.w3.org/2000/svg") + 1)
      << "only the SVG namespace and the security policy's http-equiv";
  EXPECT_EQ(ChartFiles(data).size(), 9u);
  ReportData plain = data;
  plain.replications.reset();
  plain.comparison.reset();
  EXPECT_EQ(ChartFiles(plain).size(), 5u);
}

TEST(ReportChartsTest, NamesWithMarkupStayText) {
  const ReportData data = MarkupData();
  std::string all = ReportPage(data);
  for (const SvgFile& file : ChartFiles(data)) all += file.content;
  for (const char* made : {"<script", "<img", "<iframe", "<object", "<style>*", "<b>", "<!--",
                           "\x01", "\x7f"}) {
    EXPECT_EQ(all.find(made), std::string::npos) << made;
  }
  EXPECT_NE(all.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(all.find("a &amp; b &quot;c&quot; &#39;d&#39; \xc3\xa9"), std::string::npos);
}

TEST(ReportChartsTest, ADayOfTheOverloadedBusinessStaysUnderTwoMegabytes) {
  // 10 services and 30 resources over 24 hours in steps of 10 s: 64800
  // actions and 8640 queue changes per service.
  const ReportData data = LongData(10, 30, 86400, 30, 10, 10);
  EXPECT_LT(ReportPage(data).size(), 2u * 1024 * 1024);
  // A week of it: the size does not grow with the run's length.
  const ReportData week = LongData(10, 30, 7 * 86400, 30, 10, 10);
  EXPECT_LT(ReportPage(week).size(), 2u * 1024 * 1024);
}

}  // namespace
}  // namespace zuv::report
