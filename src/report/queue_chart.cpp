// Queue length over time: one step line per service. A long series is cut
// into time bins, each drawn at the largest length within it, so that the
// chart's size is bounded and no peak is lost.
#include <algorithm>
#include <cstdint>

#include "report/chart_frame.h"
#include "report/charts.h"
#include "report/markup_text.h"

namespace zuv::report {

namespace {

// Points of all step lines together, at most.
constexpr std::size_t kMaxPoints = 8000;

struct Step {
  double from;
  double to;
  std::int64_t length;
};

// The series as steps within [0, end]: the length before the first point
// is 0, the last one lasts until the end.
std::vector<Step> Steps(const std::vector<QueuePoint>& queue, double end) {
  std::vector<Step> steps;
  double from = 0;
  std::int64_t length = 0;
  for (const QueuePoint& point : queue) {
    const double at = std::clamp(point.time, 0.0, end);
    if (at > from) steps.push_back({from, at, length});
    from = std::max(from, at);
    length = point.length;
  }
  if (end > from || steps.empty()) steps.push_back({from, end, length});
  return steps;
}

// At most `bins` steps: each bin of equal width holds the largest length of
// the steps that overlap it.
std::vector<Step> Envelope(const std::vector<Step>& steps, double end,
                           std::size_t bins) {
  if (steps.size() <= bins) return steps;
  const double width = end / static_cast<double>(bins);
  std::vector<Step> out;
  std::size_t s = 0;
  for (std::size_t b = 0; b < bins; ++b) {
    const double low = b * width, high = b + 1 == bins ? end : (b + 1) * width;
    std::int64_t most = 0;
    while (s < steps.size() && steps[s].to <= low) ++s;
    for (std::size_t t = s; t < steps.size() && steps[t].from < high; ++t) {
      most = std::max(most, steps[t].length);
    }
    if (!out.empty() && out.back().length == most) {
      out.back().to = high;
    } else {
      out.push_back({low, high, most});
    }
  }
  return out;
}

}  // namespace

std::string QueueChart(const ReportData& data) {
  const double end = std::max(data.runEnd, 1.0);
  const std::size_t services = data.services.size();
  const std::size_t bins = std::max<std::size_t>(20, kMaxPoints / 2 / std::max<std::size_t>(services, 1));

  std::vector<std::vector<Step>> lines;
  std::int64_t highest = 0;
  bool downsampled = false;
  for (std::size_t i = 0; i < services; ++i) {
    static const std::vector<QueuePoint> kNone;
    const auto& queue = i < data.serviceRuns.size() ? data.serviceRuns[i].queue : kNone;
    std::vector<Step> steps = Steps(queue, end);
    if (steps.size() > bins) downsampled = true;
    lines.push_back(Envelope(steps, end, bins));
    for (const Step& step : lines.back()) highest = std::max(highest, step.length);
  }

  const std::vector<LegendEntry> legend = ServiceLegend(data);
  Frame frame;
  frame.left = 80;
  frame.width = kChartWidth - frame.left - 30;
  frame.top = 44 + LegendHeight(kChartWidth - 24, legend) + (downsampled ? 18 : 0);
  frame.height = 260;
  const std::string title = RunTitle(data, "Dlzka frontu v case");
  SvgWriter svg(kChartWidth, frame.bottom() + 50, "front", title);
  ChartHeading(svg, 22, title);
  const double legendBottom = 32 + Legend(svg, 12, 32, kChartWidth - 24, legend);
  if (downsampled) {
    svg.Text(12, legendBottom + 10,
             "Dlhy beh: v kazdom intervale je zobrazena najvacsia dlzka",
             {{"class", "note"}, {"fill", kInkColour}});
  }

  std::vector<double> xticks = NiceTicks(0, end, 8);
  while (xticks.size() > 2 && xticks.back() > end) xticks.pop_back();
  const std::vector<double> yticks = NiceTicks(0, static_cast<double>(highest), 5);
  const Scale x{0, end, frame.left, frame.right()};
  const Scale y{0, yticks.back(), frame.bottom(), frame.top};
  BottomAxis(svg, frame, x, xticks, "cas [s]");
  LeftAxis(svg, frame, y, yticks, "dlzka frontu [poziadavky]");

  for (std::size_t i = 0; i < services; ++i) {
    std::vector<Point> points;
    std::int64_t most = 0;
    for (const Step& step : lines[i]) {
      points.push_back({x(step.from), y(static_cast<double>(step.length))});
      points.push_back({x(step.to), y(static_cast<double>(step.length))});
      most = std::max(most, step.length);
    }
    svg.Open("g", {{"class", "series"},
                   {"data-service", static_cast<int>(i)},
                   {"data-name", data.services[i].name},
                   {"data-max", static_cast<double>(most)}});
    svg.Title("Dlzka frontu: " + data.services[i].name + ", najviac " +
              std::to_string(most));
    svg.Polyline(points, {{"class", "line"},
                          {"stroke", ServiceColour(static_cast<int>(i))},
                          {"stroke-width", "2"},
                          {"data-points", static_cast<int>(points.size())}});
    svg.Close();
  }
  return svg.Finish();
}

}  // namespace zuv::report
