/*
 * Lays out a horizontal bar chart as SVG, one row per bar in the plan's order. The number of rows
 * fixes the row pitch and with it the frame's height; the largest value, error-bar end or mark
 * fixes the ticks, and the last tick ends the scale that turns values into x positions. Heading,
 * legend and axis are written first, then the rows, and the mark last, so that its line is painted
 * over the bars.
 */
#include "report/bar_chart.h"

#include <algorithm>
#include <limits>

#include "report/markup_text.h"

namespace zuv::report {

namespace {

std::string Shown(double value, bool percent) {
  return ShownFigure(value, percent) + (percent ? " %" : "");
}

}  // namespace

std::string BarChart(const BarChartPlan& plan) {
  const std::size_t rows = plan.bars.size();
  // Up to 30 rows get 26 units each; more rows share 780, so 60 rows get 13 each. Past 390 rows
  // the floor of 2 holds and the chart grows taller again.
  const double pitch = rows <= 30 ? 26 : std::max(2.0, 780.0 / static_cast<double>(rows));
  // 78 rows still have a pitch of 10 and keep their text; from 79 on, names and values are left
  // out.
  const bool labels = pitch >= 10;
  Frame frame;
  frame.left = kLabelWidth;
  frame.width = kChartWidth - kLabelWidth - kRightMargin - 20;
  frame.top = 40 + LegendHeight(kChartWidth - 24, plan.legend) + (plan.mark ? 14 : 0);
  frame.height = std::max(1.0, pitch * static_cast<double>(rows));

  double high = plan.mark.value_or(0);
  for (const Bar& bar : plan.bars) {
    high = std::max(high, bar.value + bar.halfWidth.value_or(0));
  }
  const std::vector<double> ticks = NiceTicks(0, high, 5);
  const Scale x{0, ticks.back(), frame.left, frame.right()};

  SvgWriter svg(kChartWidth, frame.bottom() + 50, plan.chart, plan.title);
  ChartHeading(svg, 22, plan.title);
  Legend(svg, 12, 32, kChartWidth - 24, plan.legend);
  BottomAxis(svg, frame, x, ticks, plan.axis, plan.percent ? 100 : 1);

  svg.Open("g", {{"class", "rows"}});
  for (std::size_t r = 0; r < rows; ++r) {
    const Bar& bar = plan.bars[r];
    const double top = frame.top + pitch * static_cast<double>(r);
    const double height = std::max(1.0, pitch * 0.7);
    const double mid = top + pitch / 2;
    svg.Open("g", {{"class", "row"}, {"data-name", bar.label}});
    if (labels) {
      svg.Text(frame.left - 8, mid + 4, ShortLabel(bar.label),
               {{"class", "row-label"}, {"text-anchor", "end"},
                {"fill", kInkColour}});
    }
    // NaN stands for a bar without a half-width.
    const std::string title =
        bar.label + ": " +
        ShownEstimate(bar.value, bar.halfWidth.value_or(std::numeric_limits<double>::quiet_NaN()),
                      plan.percent);
    // A negative value gives a bar of no width, while data-value keeps the real number.
    const double valueX = x(std::max(0.0, bar.value));
    svg.TitledRect(frame.left, mid - height / 2, valueX - frame.left, height,
                   title,
                   {{"class", "bar"}, {"fill", bar.colour},
                    {"data-value", bar.value}});
    double textX = valueX;
    if (bar.halfWidth) {
      // Only the drawn end stops at zero; data-low keeps the unclamped bound.
      const double low = x(std::max(0.0, bar.value - *bar.halfWidth));
      const double highX = x(bar.value + *bar.halfWidth);
      svg.Open("g", {{"class", "error-bar"},
                     {"data-low", bar.value - *bar.halfWidth},
                     {"data-high", bar.value + *bar.halfWidth},
                     {"stroke", kInkColour},
                     {"stroke-width", "1.5"}});
      svg.Line(low, mid, highX, mid);
      svg.Line(low, mid - height / 3, low, mid + height / 3);
      svg.Line(highX, mid - height / 3, highX, mid + height / 3);
      svg.Close();
      textX = highX;
    }
    if (labels) {
      // A value that would run into the mark's line starts past it.
      const std::string shown = Shown(bar.value, plan.percent);
      if (plan.mark) {
        const double mx = x(*plan.mark);
        // With the mark at 300, a text 30 wide after a bar ending at 280 would span 286 to 316, so
        // it starts at 306 instead.
        if (textX < mx + 2 && textX + 6 + TextWidth(shown) > mx - 2) textX = mx;
      }
      svg.Text(textX + 6, mid + 4, shown, {{"class", "value"}, {"fill", kInkColour}});
    }
    svg.Close();
  }
  svg.Close();

  if (plan.mark) {
    const double mx = x(*plan.mark);
    svg.Line(mx, frame.top - 6, mx, frame.bottom(),
             {{"class", "marker"}, {"data-value", *plan.mark},
              {"stroke", kAccentColour}, {"stroke-width", "2"},
              {"stroke-dasharray", "6 4"}});
    svg.Text(mx, frame.top - 10, plan.markLabel,
             {{"class", "marker-label"}, {"text-anchor", "middle"},
              {"fill", kAccentColour}});
  }
  return svg.Finish();
}

}  // namespace zuv::report
