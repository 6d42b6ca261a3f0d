// The report's charts and page: what each chart draws (read back from its
// data attributes), the bounded size of long runs, and that scenario names
// never become markup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <numeric>
#include <string>
#include <vector>

#include "report/bar_chart.h"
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

// The chart as a reader sees it: its elements as a tree, with their
// attributes and text, so that a test can read the drawn text and where it
// stands.
struct Node {
  std::string tag;
  std::map<std::string, std::string> attrs;
  std::string text;  // the text inside the element, its children's too
  std::vector<Node> children;

  std::string Get(const std::string& name) const {
    auto found = attrs.find(name);
    return found == attrs.end() ? "" : found->second;
  }
  double Number(const std::string& name) const {
    const std::string value = Get(name);
    EXPECT_FALSE(value.empty()) << tag << " has no " << name;
    return std::strtod(value.c_str(), nullptr);
  }
  bool Is(const std::string& cls) const {
    std::istringstream classes(Get("class"));
    for (std::string one; classes >> one;) {
      if (one == cls) return true;
    }
    return false;
  }
  // Every element below this one (and this one) of class `cls`, in order.
  std::vector<const Node*> All(const std::string& cls) const {
    std::vector<const Node*> out;
    if (Is(cls)) out.push_back(this);
    for (const Node& child : children) {
      for (const Node* found : child.All(cls)) out.push_back(found);
    }
    return out;
  }
  std::vector<const Node*> Tagged(const std::string& name) const {
    std::vector<const Node*> out;
    if (tag == name) out.push_back(this);
    for (const Node& child : children) {
      for (const Node* found : child.Tagged(name)) out.push_back(found);
    }
    return out;
  }
  // The text without the <title> of its children.
  std::string Shown() const {
    std::string out;
    if (children.empty()) return text;
    for (const Node& child : children) {
      if (child.tag != "title") out += child.Shown();
    }
    return out;
  }
};

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    const std::string name = text.substr(i + 1, end - i - 1);
    out += name == "lt" ? "<" : name == "gt" ? ">" : name == "amp" ? "&"
         : name == "quot" ? "\"" : name == "#39" ? "'" : "?";
    i = end;
  }
  return out;
}

// Parses the writer's own SVG: start tags, empty tags, end tags and text.
Node Parse(const std::string& svg) {
  Node root;
  std::vector<Node*> open = {&root};
  std::size_t at = 0;
  while ((at = svg.find('<', at)) != std::string::npos) {
    const std::size_t end = svg.find('>', at);
    const std::string tag = svg.substr(at + 1, end - at - 1);
    if (tag[0] == '/') {
      open.pop_back();
    } else if (tag[0] != '?') {
      const bool empty = tag.back() == '/';
      Node node;
      const std::size_t nameEnd = std::min(tag.find(' '), tag.size() - (empty ? 1 : 0));
      node.tag = tag.substr(0, nameEnd);
      for (std::size_t a = tag.find(' '); a != std::string::npos && a < tag.size();) {
        const std::size_t eq = tag.find("=\"", a);
        if (eq == std::string::npos) break;
        const std::size_t close = tag.find('"', eq + 2);
        node.attrs[tag.substr(a + 1, eq - a - 1)] = Unescaped(tag.substr(eq + 2, close - eq - 2));
        a = close + 1;
      }
      open.back()->children.push_back(std::move(node));
      if (!empty) open.push_back(&open.back()->children.back());
    }
    at = end + 1;
    const std::size_t next = svg.find('<', at);
    const std::string text = Unescaped(svg.substr(at, next - at));
    for (Node* node : open) node->text += text;
  }
  return root;
}

// An axis as its tick labels give it: the value that a position reads as.
struct Axis {
  double position0 = 0, value0 = 0, position1 = 1, value1 = 1;
  double Read(double position) const {
    return value0 + (position - position0) * (value1 - value0) / (position1 - position0);
  }
  double Place(double value) const {
    return position0 + (value - value0) * (position1 - position0) / (value1 - value0);
  }
};

// The axis of the tick labels `ticks` along `coordinate` ("x" or "y"):
// every label must be a number, and the labels must be evenly spaced both
// in value and in position, as a reader expects of an axis.
Axis AxisOf(const std::vector<const Node*>& ticks, const std::string& coordinate,
            const std::string& what) {
  Axis axis;
  EXPECT_GE(ticks.size(), 2u) << what;
  if (ticks.size() < 2) return axis;
  std::vector<double> positions, values;
  for (const Node* tick : ticks) {
    const std::string text = tick->Shown();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(!text.empty() && *end == '\0') << what << ": tick label '" << text << "'";
    values.push_back(value);
    // A label beside a vertical axis has its baseline 4 px below its tick.
    positions.push_back(tick->Number(coordinate) - (coordinate == "y" ? 4 : 0));
  }
  axis = {positions.front(), values.front(), positions.back(), values.back()};
  EXPECT_NE(values.front(), values.back()) << what;
  for (std::size_t i = 1; i + 1 < ticks.size(); ++i) {
    EXPECT_NEAR(axis.Place(values[i]), positions[i], 0.5)
        << what << ": tick " << i << " '" << ticks[i]->Shown() << "' stands elsewhere";
  }
  return axis;
}

Axis XAxis(const Node& chart, const std::string& what) {
  const std::vector<const Node*> axes = chart.All("x-axis");
  EXPECT_EQ(axes.size(), 1u) << what;
  return AxisOf(axes.empty() ? std::vector<const Node*>{} : axes[0]->All("tick"), "x", what);
}

Axis YAxis(const Node& chart, const std::string& what) {
  const std::vector<const Node*> axes = chart.All("y-axis");
  EXPECT_EQ(axes.size(), 1u) << what;
  return AxisOf(axes.empty() ? std::vector<const Node*>{} : axes[0]->All("tick"), "y", what);
}

// Half a pixel: coordinates are written to a tenth.
constexpr double kPixel = 0.5;

// A bar chart as a reader sees it: the right end of each bar, the ends of
// each error bar and the value written beside it read as the figure, and
// nothing is drawn past the axis's last tick.
void ExpectBarsReadAsTheirValues(const std::string& svg, bool percent, const std::string& what) {
  const Node chart = Parse(svg);
  const Axis x = XAxis(chart, what);
  const double scale = percent ? 100 : 1;
  const double last = chart.All("x-axis")[0]->All("tick").back()->Number("x");
  for (const Node* row : chart.All("row")) {
    const std::string name = what + " " + row->Get("data-name");
    const Node* bar = row->All("bar").at(0);
    const double value = bar->Number("data-value");
    EXPECT_NEAR(bar->Number("x") + bar->Number("width"), x.Place(value * scale), kPixel) << name;
    for (const Node* error : row->All("error-bar")) {
      const std::vector<const Node*> lines = error->Tagged("line");
      EXPECT_NEAR(lines.at(0)->Number("x2"), x.Place(error->Number("data-high") * scale), kPixel)
          << name;
      EXPECT_LE(lines.at(0)->Number("x2"), last + kPixel) << name << ": past the last tick";
    }
    const std::vector<const Node*> labels = row->All("value");
    ASSERT_EQ(labels.size(), 1u) << name;
    std::string shown = labels[0]->Shown();
    if (percent) {
      ASSERT_EQ(shown.substr(shown.size() - 2), " %") << name << ": '" << shown << "'";
      shown.resize(shown.size() - 2);
    } else {
      EXPECT_EQ(shown.find('%'), std::string::npos) << name << ": '" << shown << "'";
    }
    EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), value * scale, percent ? 0.05 : 0.005)
        << name << ": '" << labels[0]->Shown() << "'";
  }
}

TEST(ReportChartsTest, BarChartsDrawWhatTheirAxesAndLabelsSay) {
  const ReportData data = SampleData();
  const struct {
    const char* what;
    std::string svg;
    bool percent;
  } charts[] = {
      {"vytazenie", UtilisationChart(data), true},
      {"trzba", RevenueChart(data), false},
      {"cakanie-priemer", ReplicatedWaitChart(data), false},
      {"trzba-priemer", ReplicatedRevenueChart(data), false},
      {"vytazenie-priemer", ReplicatedUtilisationChart(data), true},
  };
  for (const auto& chart : charts) ExpectBarsReadAsTheirValues(chart.svg, chart.percent, chart.what);
  // What a reader sees on the utilisation chart, word for word.
  const Node util = Parse(UtilisationChart(data));
  std::vector<std::string> ticks, values;
  for (const Node* tick : util.All("x-axis")[0]->All("tick")) ticks.push_back(tick->Shown());
  for (const Node* value : util.All("value")) values.push_back(value->Shown());
  EXPECT_EQ(ticks, (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  EXPECT_EQ(values.at(0), "80.0 %");
  EXPECT_EQ(util.All("marker-label").at(0)->Shown(), "100 %");
  const Node revenue = Parse(RevenueChart(data));
  EXPECT_EQ(revenue.All("value").at(0)->Shown(), "540.00");
}

TEST(ReportChartsTest, ValuesClearTheMarksLine) {
  BarChartPlan plan;
  plan.chart = "vytazenie";
  plan.percent = true;
  plan.mark = 1.0;
  plan.markLabel = "100 %";
  for (double value : {0.3, 0.9, 0.97, 1.0}) plan.bars.push_back({"Jana", value, "#999999", std::nullopt});
  const Node chart = Parse(BarChart(plan));
  const double mark = chart.All("marker").at(0)->Number("x1");
  const std::vector<const Node*> values = chart.All("value");
  ASSERT_EQ(values.size(), 4u);
  for (const Node* value : values) {
    const double x = value->Number("x");
    EXPECT_TRUE(x + TextWidth(value->Shown()) < mark - 2 || x > mark) << value->Shown();
  }
  EXPECT_LT(values[0]->Number("x"), mark);  // a short bar keeps its value beside it
}

TEST(ReportChartsTest, OccupancyQueueAndWaitsStandWhereTheirAxesSay) {
  const ReportData data = SampleData();
  {
    const Node chart = Parse(OccupancyChart(data));
    const Axis x = XAxis(chart, "obsadenost");
    for (const Node* bar : chart.All("bar")) {
      EXPECT_NEAR(bar->Number("x"), x.Place(bar->Number("data-start")), kPixel);
      EXPECT_NEAR(bar->Number("x") + bar->Number("width"),
                  x.Place(std::min(bar->Number("data-end"), data.runEnd)), kPixel);
    }
  }
  {
    // Each queue line, read back through both axes, is the step function of
    // its points: the length of a point holds from its time to the next.
    const Node chart = Parse(QueueChart(data));
    const Axis x = XAxis(chart, "front"), y = YAxis(chart, "front");
    const std::vector<const Node*> lines = chart.All("line");
    ASSERT_EQ(lines.size(), data.services.size());
    for (std::size_t s = 0; s < lines.size(); ++s) {
      std::vector<double> read;
      std::istringstream points(lines[s]->Get("points"));
      for (std::string point; points >> point;) {
        read.push_back(x.Read(std::strtod(point.c_str(), nullptr)));
        read.push_back(y.Read(std::strtod(point.c_str() + point.find(',') + 1, nullptr)));
      }
      const std::vector<QueuePoint>& queue = data.serviceRuns[s].queue;
      ASSERT_EQ(read.size(), 4 * queue.size()) << s;
      for (std::size_t i = 0; i < queue.size(); ++i) {
        const double next = i + 1 < queue.size() ? queue[i + 1].time : data.runEnd;
        const double timePixel = std::abs(x.Read(1) - x.Read(0)) * kPixel;
        EXPECT_NEAR(read[4 * i], queue[i].time, timePixel) << s << " " << i;
        EXPECT_NEAR(read[4 * i + 2], next, timePixel) << s << " " << i;
        for (std::size_t k : {4 * i + 1, 4 * i + 3}) {
          EXPECT_NEAR(read[k], static_cast<double>(queue[i].length), 0.01) << s << " " << i;
        }
      }
    }
  }
  {
    const Node chart = Parse(WaitChart(data));
    const std::vector<const Node*> panels = chart.All("panel");
    ASSERT_EQ(panels.size(), data.services.size());
    for (std::size_t s = 0; s < panels.size(); ++s) {
      const Axis x = XAxis(*panels[s], "cakanie " + std::to_string(s));
      for (const Node* bar : panels[s]->All("bar")) {
        EXPECT_NEAR(bar->Number("x"), x.Place(bar->Number("data-from")), 1);
        EXPECT_NEAR(bar->Number("x") + bar->Number("width"), x.Place(bar->Number("data-to")), 1);
      }
      for (const Node* marker : panels[s]->All("marker")) {
        EXPECT_NEAR(marker->Number("x1"), x.Place(marker->Number("data-value")), kPixel);
      }
    }
  }
}

TEST(ReportChartsTest, OccupancyDrawsOneBarPerActionInItsRow) {
  const ReportData data = SampleData();
  const std::string svg = OccupancyChart(data);
  EXPECT_EQ(Count(svg, "class=\"row\""), data.resources.size());
  std::vector<double> starts, ends;
  for (const ResourceRun& run : data.resourceRuns) {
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
  for (const ResourceRun& run : data.resourceRuns) expected += run.utilisation * data.runEnd;
  EXPECT_NEAR(busy, expected, 1e-6 * expected);
}

TEST(ReportChartsTest, QueueEnvelopeKeepsEveryPeak) {
  ReportData data = LongData(1, 1, 86400, 30, 10, 10);
  auto& queue = data.serviceRuns[0].queue;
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
  const std::vector<double> sampleMax = Values(QueueChart(sample), "series", "data-max");
  EXPECT_EQ(sampleMax, (std::vector<double>{8, 2}));
  EXPECT_EQ(Values(QueueChart(sample), "line", "data-points"), (std::vector<double>{30, 30}));
}

TEST(ReportChartsTest, WaitHistogramCountsEveryWaitAndMarksMeanAndP95) {
  ReportData data = SampleData();
  const std::string svg = WaitChart(data);
  const std::vector<double> counts = Values(svg, "bar", "data-value");
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  EXPECT_EQ(total, static_cast<double>(data.serviceRuns[0].waits.size() +
                                       data.serviceRuns[1].waits.size()));
  EXPECT_EQ(Values(svg, "marker", "data-value"),
            (std::vector<double>{data.serviceRuns[0].waitMean, data.serviceRuns[0].waitP95,
                                 data.serviceRuns[1].waitMean, data.serviceRuns[1].waitP95}));
  EXPECT_EQ(Count(svg, "class=\"row panel\""), 2u);
  // A service without started requests gets its panel and no bars.
  data.serviceRuns[1].waits.clear();
  EXPECT_EQ(Count(WaitChart(data), "ziadna zacata poziadavka"), 1u);
}

TEST(ReportChartsTest, BarChartsCarryTheExactFigures) {
  const ReportData data = SampleData();
  std::vector<double> utilisation;
  for (const ResourceRun& run : data.resourceRuns) utilisation.push_back(run.utilisation);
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
  // Differences: 110.75 +- 12 yes, -4.5 +- 20 no, -1550 +- 420 yes, 150 +- 300
  // no, -0.18 +- 0.04 yes, 0.02 +- 0.03 no.
  std::string flags;
  for (const std::string& tag : Tags(svg, "difference")) flags += Attribute(tag, "data-significant");
  EXPECT_EQ(flags, "101010");
  // Each dot stands where the ticks at its panel's ends say (the
  // difference panel's axis starts below 0), and the difference's text
  // names it, with '*' only when marked.
  const Node chart = Parse(svg);
  for (const Node* figure : chart.All("figure")) {
    const std::string what = "figure " + figure->Get("data-figure");
    const double scale = what == "figure 2" ? 100 : 1;  // utilisation, in per cent
    const std::vector<const Node*> ticks = figure->All("tick");
    ASSERT_EQ(ticks.size(), 4u) << what;
    const Axis values = AxisOf({ticks[0], ticks[1]}, "x", what);
    const Axis differences = AxisOf({ticks[2], ticks[3]}, "x", what);
    // The end ticks stand at the ends of their panel's base line.
    const std::vector<const Node*> bases = figure->Tagged("line");
    for (std::size_t panel : {0u, 1u}) {
      EXPECT_NEAR(ticks[2 * panel]->Number("x"), bases.at(panel)->Number("x1"), kPixel) << what;
      EXPECT_NEAR(ticks[2 * panel + 1]->Number("x"), bases.at(panel)->Number("x2"), kPixel) << what;
    }
    EXPECT_NEAR(figure->All("zero").at(0)->Number("x1"), differences.Place(0), kPixel) << what;
    for (const auto& [cls, axis] : {std::pair{"estimate", values}, std::pair{"difference", differences}}) {
      for (const Node* group : figure->All(cls)) {
        const Node* dot = group->All("bar").at(0);
        EXPECT_NEAR(dot->Number("x") + 4, axis.Place(group->Number("data-value") * scale), kPixel)
            << what << " " << cls;
      }
    }
    for (const Node* row : figure->All("row")) {
      const std::vector<const Node*> shown = row->All("value");
      if (shown.empty()) continue;
      const Node* difference = row->All("difference").at(0);
      const std::string text = shown[0]->Shown();
      EXPECT_NEAR(std::strtod(text.c_str(), nullptr), difference->Number("data-value") * scale,
                  0.01) << what << ": '" << text << "'";
      EXPECT_EQ(text.back() == '*', difference->Get("data-significant") == "1") << what << text;
    }
  }
  // No difference at all is no finding.
  ReportData none = data;
  none.comparison->figures[0].differences[0] = {0, 0};
  flags.clear();
  for (const std::string& tag : Tags(ComparisonChart(none), "difference")) {
    flags += Attribute(tag, "data-significant");
  }
  EXPECT_EQ(flags, "001010");
  // A figure that no variant changes still has an axis that reads.
  none.comparison->figures[0].differences[1] = {0, 0};
  none.comparison->figures[2].differences = {{0, 0}, {0, 0}};
  const Node unchanged = Parse(ComparisonChart(none));
  for (std::size_t f : {0u, 2u}) {
    const std::vector<const Node*> ticks = unchanged.All("figure").at(f)->All("tick");
    const Axis differences = AxisOf({ticks.at(2), ticks.at(3)}, "x", "unchanged");
    EXPECT_NEAR(unchanged.All("figure")[f]->All("zero").at(0)->Number("x1"), differences.Place(0), kPixel);
  }
  // The variants' names whole, on lines of their own where they are long.
  const std::vector<const Node*> rows = chart.All("figure").at(0)->All("row");
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t v = 1; v < rows.size(); ++v) {
    std::string name;
    for (const Node* line : rows[v]->All("row-label")) name += line->Shown();
    EXPECT_EQ(name, data.comparison->variants[v - 1]);
  }
  EXPECT_GE(rows[1]->All("row-label").size(), 2u);
}

TEST(ReportChartsTest, WaitsThatAreAllZeroAreANarrowMarkedBarAtZero) {
  ReportData data = SampleData();
  data.serviceRuns[1].waits = {0, 0, 0, 0};
  data.serviceRuns[1].waitMean = data.serviceRuns[1].waitP95 = 0;
  const Node chart = Parse(WaitChart(data));
  const Node& panel = *chart.All("panel").at(1);
  const Axis x = XAxis(panel, "cakanie");
  const std::vector<const Node*> bars = panel.All("bar");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->Number("data-value"), 4);
  EXPECT_NEAR(bars[0]->Number("x"), x.Place(0), 1);
  EXPECT_GE(x.Read(panel.All("x-axis")[0]->All("tick").back()->Number("x")), 1);
  EXPECT_LT(bars[0]->Number("width"), 0.1 * (x.Place(1) - x.Place(0)));
  EXPECT_EQ(panel.All("note").size(), 1u);
  EXPECT_NE(panel.All("note")[0]->Shown().find("0 s"), std::string::npos);
}

TEST(ReportChartsTest, EachChartOfTheRunNamesItsSeedAndTheHeaderTheReplications) {
  ReportData data = SampleData();
  for (const Chart& chart : ReportCharts(data)) {
    const Node svg = Parse(chart.svg);
    const std::string title = svg.All("chart-title").at(0)->Shown();
    const bool single = chart.name.find('-') == std::string::npos && chart.name != "porovnanie";
    EXPECT_EQ(title.find("(semienko 4242)") != std::string::npos, single) << chart.name << ": " << title;
  }
  EXPECT_NE(ReportPage(data).find("Semienko behu: 4242 | replikacie 0 az 19: semienka z "
                                   "permutacie so zakladom 1 |"),
            std::string::npos);
  // Every seed of a sweep: named by its base, not listed.
  data.replications->runs = 65536;
  data.seedBase = 7;
  const std::string page = ReportPage(data);
  EXPECT_NE(page.find("replikacie 0 az 65535: semienka z permutacie so zakladom 7 |"),
            std::string::npos);
  EXPECT_LT(page.size(), ReportPage(SampleData()).size() + 1000);
}

TEST(ReportChartsTest, PageHoldsEveryChartAndNoScriptOrOutsideReference) {
  const ReportData data = SampleData();
  const std::string page = ReportPage(data);
  for (const char* chart : {"obsadenost", "front", "vytazenie", "obsadenie", "cakanie", "trzba",
                            "cakanie-priemer", "trzba-priemer", "vytazenie-priemer", "porovnanie"}) {
    EXPECT_EQ(Count(page, std::string("data-chart=\"") + chart + "\""), 1u) << chart;
  }
  EXPECT_EQ(Count(page, "<script"), 0u);
  EXPECT_EQ(Count(page, "http"), Count(page, "http://www.w3.org/2000/svg") + 1)
      << "only the SVG namespace and the security policy's http-equiv";
  EXPECT_EQ(ChartFiles(data).size(), 10u);
  ReportData plain = data;
  plain.replications.reset();
  plain.comparison.reset();
  EXPECT_EQ(ChartFiles(plain).size(), 6u);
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
