// The warm-up chart: the mean queue curve over replications, averaged over
// bins when long so that its size is bounded, with the suggested warm-up
// and the one used marked.
#include <algorithm>

#include "report/chart_frame.h"
#include "report/charts.h"
#include "report/markup_text.h"

namespace zuv::report {

namespace {

constexpr std::size_t kMaxPoints = 1000;

}  // namespace

std::string WarmupChart(const ReportData& data) {
  const WarmupCurve& w = *data.warmup;
  // The floor of 1 keeps the time scale from having zero length when the curve is empty or its
  // step is 0.
  const double end = std::max(w.step * static_cast<double>(w.queue.size()), 1.0);
  // Dividing upwards bounds the bins: 2500 values give 3499 / 1000 = 3 per bin and so 834 bins,
  // while up to 1000 values stay one to a bin. An empty curve would give 0, hence the floor of 1.
  const std::size_t perPoint = std::max<std::size_t>(1, (w.queue.size() + kMaxPoints - 1) / kMaxPoints);
  std::vector<Point> points;
  double highest = 0;
  std::vector<std::pair<double, double>> curve;  // (time, mean) per bin
  for (std::size_t k = 0; k < w.queue.size(); k += perPoint) {
    const std::size_t to = std::min(w.queue.size(), k + perPoint);
    double sum = 0;
    for (std::size_t j = k; j < to; ++j) sum += w.queue[j];
    // The last bin can hold fewer values than the others, so the sum is divided by the bin's own
    // count.
    const double mean = sum / static_cast<double>(to - k);
    // A bin stands at the time of its first value, not at its middle.
    curve.push_back({w.step * static_cast<double>(k), mean});
    highest = std::max(highest, mean);
  }

  const std::string title = "Zahrievanie: priemerny rad v case (" + std::to_string(w.runs) +
                            " behov, " + w.rule + ")";
  const std::vector<LegendEntry> legend = {{"navrh " + w.rule, kAccentColour},
                                           {"pouzite zahrievanie", kInkColour}};
  Frame frame;
  frame.left = 80;
  frame.width = kChartWidth - frame.left - 30;
  frame.top = 44 + LegendHeight(kChartWidth - 24, legend);
  frame.height = 220;
  SvgWriter svg(kChartWidth, frame.bottom() + 50, "zahrievanie", title);
  ChartHeading(svg, 22, title);
  Legend(svg, 12, 32, kChartWidth - 24, legend);
  // The scale ends at the end of the curve, so ticks beyond it would fall outside the frame. They
  // are dropped from the back as long as more than two remain.
  std::vector<double> xticks = NiceTicks(0, end, 8);
  while (xticks.size() > 2 && xticks.back() > end) xticks.pop_back();
  // A curve of zeros still needs a range above 0, or the y scale would have no height.
  const std::vector<double> yticks = NiceTicks(0, std::max(highest, 1e-9), 5);
  const Scale x{0, end, frame.left, frame.right()};
  // The bottom comes first because SVG counts y downwards. The last tick, not the highest mean,
  // sets the top.
  const Scale y{0, yticks.back(), frame.bottom(), frame.top};
  BottomAxis(svg, frame, x, xticks, "cas [s]");
  LeftAxis(svg, frame, y, yticks, "priemerny pocet cakajucich");
  for (const auto& [time, mean] : curve) points.push_back({x(time), y(mean)});
  svg.Polyline(points, {{"class", "line"},
                        {"stroke", ServiceColour(0)},
                        {"stroke-width", "2"},
                        {"data-points", static_cast<int>(points.size())}});
  auto mark = [&](double value, const char* kind, const char* colour, const char* dash,
                  const std::string& label, double dy) {
    const double at = x(value);
    svg.Line(at, frame.top - 2, at, frame.bottom(),
             {{"class", "marker"}, {"data-kind", kind}, {"data-value", value},
              {"stroke", colour}, {"stroke-width", "2"}, {"stroke-dasharray", dash}});
    // Beyond 70 % of the width the label goes to the left of its line, so that it does not run out
    // of the chart.
    const bool left = at > frame.left + frame.width * 0.7;
    svg.Text(left ? at - 5 : at + 5, frame.top + dy, label,
             {{"class", "marker-label"}, {"text-anchor", left ? "end" : "start"},
              {"fill", colour}});
  };
  mark(w.suggested, "suggested", kAccentColour, "6 3",
       "navrh " + NumberText(w.suggested) + " s", 12);
  // A used warm-up of 0 gets no mark. The label's offset of 28 against 12 keeps the two texts
  // apart when the lines are close.
  if (w.used > 0) {
    mark(w.used, "used", kInkColour, "2 2", "pouzite " + NumberText(w.used) + " s", 28);
  }
  return svg.Finish();
}

}  // namespace zuv::report
