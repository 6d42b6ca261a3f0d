// The chart of the business's day: three panels over the hours (the
// arrivals, the mean queue and the mean wait of those who arrived), each
// scenario a line through the hours' middles in a band of its 95 %
// interval, and under them one row per resource with shifts, its presence
// drawn as bars.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "report/chart_frame.h"
#include "report/charts.h"
#include "report/markup_text.h"

namespace zuv::report {

namespace {

constexpr double kPanelHeight = 130;
constexpr double kPanelGap = 34;
constexpr double kShiftRow = 16;

// One panel's data: the pointer to member picks the list of DaySeries to draw, so one loop serves
// all panels.
struct Panel {
  const char* kind;   // data-kind of its lines
  const char* label;  // the axis label
  std::vector<Estimate> DaySeries::*values;
};

}  // namespace

// Needs data.day, which ReportCharts checks first. The panels are drawn top to bottom by moving
// one frame down, then the shift rows below; all share the scale x, which depends only on the
// frame's left and width.
std::string HourlyDayChart(const ReportData& data) {
  const report::DayChart& day = *data.day;
  const std::size_t hours = day.hours.size();
  const std::string title =
      day.runs > 0 ? "Den podniku po hodinach (" + std::to_string(day.runs) +
                         " behov, pas: interval 95 %)"
                   : "Den podniku po hodinach (jeden beh)";
  std::vector<LegendEntry> legend;
  for (std::size_t j = 0; j < day.series.size(); ++j) {
    legend.push_back({ShortLabel(day.series[j].name, 40), ServiceColour(static_cast<int>(j))});
  }
  const Panel panels[] = {
      {"arrivals", "prichody", &DaySeries::arrivals},
      {"queue", "rad priemer", &DaySeries::queue},
      {"wait", "cakanie (s)", &DaySeries::wait},
  };
  Frame frame;
  frame.left = std::max(80.0, kLabelWidth * 0.6);
  frame.width = kChartWidth - frame.left - 30;
  frame.top = 44 + LegendHeight(kChartWidth - 24, legend);
  frame.height = kPanelHeight;
  // Counts three panels, so the 3 must match the length of `panels`; after the loop frame.top has
  // reached this same height.
  const double shiftsTop = frame.top + 3 * (kPanelHeight + kPanelGap);
  const double height = shiftsTop + kShiftRow * static_cast<double>(day.shifts.size()) + 40;
  SvgWriter svg(kChartWidth, height, "den", title);
  ChartHeading(svg, 22, title);
  Legend(svg, 12, 32, kChartWidth - 24, legend);

  // At least one hour, so that the scale never has zero length; 24 hours give 86400 s.
  const double span = std::max(1.0, static_cast<double>(hours)) * 3600;
  const Scale x{0, span, frame.left, frame.right()};
  // Hour ticks, at most about a dozen labelled.
  const std::size_t every = std::max<std::size_t>(1, (hours + 11) / 12);
  // A label "d2 9:00" shows its day only where the day changes.
  auto tick = [&](std::size_t h, std::string& lastDay) {
    const std::string& label = day.hours[h];
    const std::size_t blank = label.find(' ');
    if (label.empty() || label[0] != 'd' || blank == std::string::npos) return label;
    const std::string dayPart = label.substr(0, blank);
    // With "d2 8:00" labelled before it, "d2 9:00" becomes "9:00". Only labelled hours reach this
    // function, so a new day is shown even when its first hour has no label.
    if (dayPart == lastDay) return label.substr(blank + 1);
    lastDay = dayPart;
    return label;
  };
  auto hourAxis = [&](const Frame& f, bool labels) {
    // Starts afresh for each axis, so each panel names its first day.
    std::string lastDay;
    // One line more than there are hours closes the last hour; it has no entry in day.hours, hence
    // the test h < hours. With 24 hours `every` is 35 / 12 = 2, which gives 12 labels.
    for (std::size_t h = 0; h <= hours; ++h) {
      const double at = x(3600.0 * static_cast<double>(h));
      svg.Line(at, f.top, at, f.bottom(), {{"stroke", kGridColour}});
      if (labels && h < hours && h % every == 0) {
        svg.Text(at + 2, f.bottom() + 13, tick(h, lastDay),
                 {{"class", "tick"}, {"data-hour", static_cast<int>(h)}});
      }
    }
  };
  for (const Panel& panel : panels) {
    double highest = 0;
    for (const DaySeries& series : day.series) {
      for (const Estimate& e : series.*panel.values) {
        // An hour without a finite mean has no value to draw; a half-width that is not finite
        // counts as 0.
        if (!std::isfinite(e.mean)) continue;
        const double top = e.mean + (std::isfinite(e.halfWidth) ? e.halfWidth : 0);
        highest = std::max(highest, top);
      }
    }
    const std::vector<double> yticks = NiceTicks(0, std::max(highest, 1e-9), 4);
    // SVG's y grows downwards, so 0 maps to the frame's bottom. The 1e-9 above keeps the scale's
    // range positive when every value is 0.
    const Scale y{0, yticks.back(), frame.bottom(), frame.top};
    LeftAxis(svg, frame, y, yticks, panel.label);
    hourAxis(frame, true);
    for (std::size_t j = 0; j < day.series.size(); ++j) {
      const std::vector<Estimate>& values = day.series[j].*panel.values;
      const char* colour = ServiceColour(static_cast<int>(j));
      // Runs of hours with a value, each a line in its band.
      std::size_t h = 0;
      // A gap splits the line, so no segment is drawn across hours without a value: 3, nan, 4, 5
      // gives a run of one hour and a run of two.
      while (h < values.size()) {
        if (!std::isfinite(values[h].mean)) {
          ++h;
          continue;
        }
        std::vector<Point> line, band, lower;
        for (; h < values.size() && std::isfinite(values[h].mean); ++h) {
          const double at = x(3600.0 * (static_cast<double>(h) + 0.5));
          const Estimate& e = values[h];
          const double half = std::isfinite(e.halfWidth) ? e.halfWidth : 0;
          line.push_back({at, y(e.mean)});
          band.push_back({at, y(e.mean + half)});
          // The axis starts at 0, so the band is cut there: 2 with a half-width of 3 runs from 0
          // to 5.
          lower.push_back({at, y(std::max(0.0, e.mean - half))});
        }
        if (day.runs > 0) {
          // The lower edge is added from right to left, so the outline goes round the band instead
          // of crossing itself. The band is written before the line, which is thus painted over
          // it.
          band.insert(band.end(), lower.rbegin(), lower.rend());
          svg.Polygon(band, {{"class", "band"}, {"data-kind", panel.kind},
                              {"fill", colour}, {"fill-opacity", "0.18"}, {"stroke", "none"}});
        }
        svg.Polyline(line, {{"class", "line"},
                            {"data-kind", panel.kind},
                            {"data-series", static_cast<int>(j)},
                            {"data-points", static_cast<int>(line.size())},
                            {"stroke", colour},
                            {"stroke-width", "2"}});
      }
    }
    frame.top += kPanelHeight + kPanelGap;
  }

  // The shifts, one row per resource.
  Frame shifts;
  shifts.left = frame.left;
  shifts.width = frame.width;
  shifts.top = shiftsTop;
  shifts.height = kShiftRow * static_cast<double>(day.shifts.size());
  if (!day.shifts.empty()) {
    svg.Text(12, shifts.top - 6, "smeny", {{"class", "axis-label"}});
    hourAxis(shifts, false);
  }
  for (std::size_t r = 0; r < day.shifts.size(); ++r) {
    const ShiftRow& row = day.shifts[r];
    const double top = shifts.top + kShiftRow * static_cast<double>(r);
    svg.Text(shifts.left - 6, top + kShiftRow - 4, ShortLabel(row.name),
             {{"class", "row"}, {"text-anchor", "end"}});
    for (const auto& [from, to] : row.spans) {
      // A presence reaching past the hours shown is cut to them, one wholly outside is skipped;
      // title and data attributes keep the uncut times. With 24 hours, 79200 to 90000 is drawn up
      // to 86400.
      const double a = std::clamp(from, 0.0, span);
      const double b = std::clamp(to, 0.0, span);
      if (b <= a) continue;
      svg.TitledRect(x(a), top + 2, x(b) - x(a), kShiftRow - 4,
                     row.name + ": " + NumberText(from) + " az " + NumberText(to) + " s",
                     {{"class", "bar"}, {"data-start", from}, {"data-end", to},
                      {"fill", kInkColour}, {"fill-opacity", "0.55"}});
    }
  }
  return svg.Finish();
}

}  // namespace zuv::report
