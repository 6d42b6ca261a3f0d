// Waiting times: one histogram panel per service, with the mean and the
// 95th percentile marked.
#include <algorithm>
#include <cmath>

#include "report/chart_frame.h"
#include "report/charts.h"
#include "report/markup_text.h"

namespace zuv::report {

namespace {

// Of the 190 units per panel, 30 lie above the plot for the panel's title and 100 are the plot,
// which leaves 60 below for the axis and its labels.
constexpr double kPanelPitch = 190;
constexpr double kPlotHeight = 100;

// Draws a dashed vertical line at value with its label beside it. The caller gives each marker its
// own labelDy, so that two labels stay apart even when their values coincide.
void Marker(SvgWriter& svg, const Frame& frame, const Scale& x, double value,
            const char* kind, const char* colour, const char* dash,
            const std::string& label, double labelDy) {
  const double at = x(value);
  svg.Line(at, frame.top - 2, at, frame.bottom(),
           {{"class", "marker"}, {"data-kind", kind}, {"data-value", value},
            {"stroke", colour}, {"stroke-width", "2"},
            {"stroke-dasharray", dash}});
  // In the last 30 % of the plot the label goes to the left of the line, so that it does not run
  // off the edge. With left 80 and width 800 the switch is at 640.
  const bool left = at > frame.left + frame.width * 0.7;
  svg.Text(left ? at - 5 : at + 5, frame.top + labelDy, label,
           {{"class", "marker-label"}, {"text-anchor", left ? "end" : "start"},
            {"fill", colour}});
}

}  // namespace

std::string WaitChart(const ReportData& data) {
  const std::size_t services = data.services.size();
  // Limits the bars of the whole chart: 25 services aim at 16 bins each, and from 100 services on
  // the floor of 4 applies.
  const int target = services <= 20 ? 20 : std::max(4, static_cast<int>(400 / services));
  const std::vector<LegendEntry> legend = {{"priemer", kInkColour},
                                           {"95. percentil", kAccentColour}};
  const double top = 44 + LegendHeight(kChartWidth - 24, legend);
  // With no services there is still room for one panel.
  const double height = top + kPanelPitch * static_cast<double>(std::max<std::size_t>(services, 1));
  const std::string title = RunTitle(data, "Cakanie na zaciatok obsluhy podla sluzieb");
  SvgWriter svg(kChartWidth, height, "cakanie", title);
  ChartHeading(svg, 22, title);
  Legend(svg, 12, 32, kChartWidth - 24, legend);

  for (std::size_t i = 0; i < services; ++i) {
    // Static because run is a reference: a service without run data refers to this empty one, and
    // no waits are copied either way.
    static const ServiceRun kNone;
    const ServiceRun& run = i < data.serviceRuns.size() ? data.serviceRuns[i] : kNone;
    Frame frame;
    frame.left = 80;
    frame.width = kChartWidth - frame.left - 30;
    frame.top = top + kPanelPitch * static_cast<double>(i) + 30;
    frame.height = kPlotHeight;

    double longest = 0;
    for (double wait : run.waits) longest = std::max(longest, wait);
    // The mean and the percentile count too, so both markers fall within the axis.
    longest = std::max({longest, run.waitP95, run.waitMean});
    // The range is at least 0 to 1 s, since an empty one would give no usable bin width. The
    // distance between the first two ticks becomes that width.
    const std::vector<double> edges = NiceTicks(0, std::max(longest, 1.0), target);
    const double width = edges[1] - edges[0];
    // The extra bin holds a wait equal to the longest: with width 50 and longest 600 there are 13
    // bins, the last from 600 to 650.
    const auto bins = static_cast<std::size_t>(std::floor(longest / width)) + 1;
    std::vector<std::size_t> counts(bins, 0);
    for (double wait : run.waits) {
      // A negative value must be raised to 0 before the cast, which is undefined for it; the min
      // below keeps the index inside counts.
      const auto bin = static_cast<std::size_t>(std::max(0.0, std::floor(wait / width)));
      ++counts[std::min(bin, bins - 1)];
    }
    // There is at least one bin, so the iterator can be dereferenced even without waits.
    const std::size_t most = *std::max_element(counts.begin(), counts.end());

    svg.Open("g", {{"class", "row panel"},
                   {"data-service", static_cast<int>(i)},
                   {"data-name", data.services[i].name},
                   {"data-count", static_cast<double>(run.waits.size())}});
    svg.Text(12, frame.top - 12, ShortLabel(data.services[i].name, 40),
             {{"class", "panel-title"}, {"font-weight", "bold"},
              {"fill", kInkColour}});
    // The axis spans the bins, and at least 0 to 1 s: waits that are all 0
    // are one narrow bar at 0, not the whole width.
    const double span = std::max(width * static_cast<double>(bins), edges.back());
    std::vector<double> xticks = NiceTicks(0, span, 8);
    while (xticks.size() > 2 && xticks.back() > span) xticks.pop_back();
    // At least 1, so that the scale has a height when nothing was counted.
    const std::vector<double> yticks = NiceTicks(0, static_cast<double>(std::max<std::size_t>(most, 1)), 3);
    const Scale x{0, span, frame.left, frame.right()};
    // The range runs from bottom to top because SVG's y grows downwards.
    const Scale y{0, yticks.back(), frame.bottom(), frame.top};
    BottomAxis(svg, frame, x, xticks, "cakanie [s]");
    LeftAxis(svg, frame, y, yticks, "pocet");
    // Without waits a mean or percentile says nothing, so a note replaces both bars and markers.
    if (run.waits.empty()) {
      svg.Text(frame.left + frame.width / 2, frame.top + frame.height / 2,
               "ziadna zacata poziadavka",
               {{"class", "note"}, {"text-anchor", "middle"},
                {"fill", kInkColour}});
    } else {
      for (std::size_t b = 0; b < bins; ++b) {
        const double from = width * static_cast<double>(b), to = from + width;
        const double count = static_cast<double>(counts[b]);
        // Half a unit is left free on each side to separate neighbours: a bin 40 units wide gets a
        // bar of 39. Very narrow bins still get 0.5, so they remain visible.
        svg.TitledRect(x(from) + 0.5, y(count), std::max(0.5, x(to) - x(from) - 1),
                       frame.bottom() - y(count),
                       NumberText(from) + " - " + NumberText(to) +
                           " s: " + std::to_string(counts[b]),
                       {{"class", "bar"},
                        {"fill", ServiceColour(static_cast<int>(i))},
                        {"data-from", from}, {"data-to", to},
                        {"data-value", count}});
      }
      // The note starts right of the single bar and below the two marker labels, which sit at 10
      // and 26.
      if (longest == 0) {
        svg.Text(x(width) + 8, frame.top + 44,
                 "ziadna poziadavka necakala: kazde cakanie je 0 s",
                 {{"class", "note"}, {"fill", kInkColour}});
      }
      // Drawn after the bars, since later SVG elements cover earlier ones.
      Marker(svg, frame, x, run.waitMean, "mean", kInkColour, "6 3",
             "priemer " + NumberText(run.waitMean, 1) + " s", 10);
      Marker(svg, frame, x, run.waitP95, "p95", kAccentColour, "2 2",
             "p95 " + NumberText(run.waitP95, 1) + " s", 26);
    }
    svg.Close();
  }
  return svg.Finish();
}

}  // namespace zuv::report
