// Variants beside the base scenario: per figure, each scenario's mean with
// its 95 % interval, and each variant's paired difference from the base,
// marked when its interval excludes 0.
#include <algorithm>
#include <cmath>

#include "report/chart_frame.h"
#include "report/charts.h"
#include "report/markup_text.h"

namespace zuv::report {

namespace {

// The least height of a row, which is exactly one line of name: 15 + 7 = 22. A name on two lines
// takes 15 * 2 + 7 = 37.
constexpr double kRowPitch = 22;
constexpr double kLinePitch = 15;  // of a row's name on several lines
// From the title of one figure to that of the next, beyond its rows: 8 above the rows, 15 down to
// the end ticks' baseline and 29 of free room.
constexpr double kBlockGap = 52;
constexpr double kValueLeft = kLabelWidth;
constexpr double kPanelGap = 60;
constexpr std::size_t kNameLimit = 18;  // characters per line of a row's name

struct FigureText {
  std::string label;
  bool percent = false;
};

// An index outside the services or resources gives "?" in the label instead of a read past the
// vector. The two run-wide figures use no index.
FigureText Describe(const ReportData& data, const ComparedFigure& figure) {
  auto service = [&](int i) {
    return i >= 0 && static_cast<std::size_t>(i) < data.services.size()
               ? data.services[i].name : std::string("?");
  };
  auto resource = [&](int i) {
    return i >= 0 && static_cast<std::size_t>(i) < data.resources.size()
               ? data.resources[i].name : std::string("?");
  };
  switch (figure.kind) {
    case FigureKind::kRunProfit:
      return {"Zisk spolu [penazne jednotky]", false};
    case FigureKind::kRunRevenue:
      return {"Trzba spolu [penazne jednotky]", false};
    case FigureKind::kServiceWaitMean:
      return {"Priemerne cakanie: " + service(figure.index) + " [s]", false};
    case FigureKind::kServiceRevenue:
      return {"Trzba: " + service(figure.index) + " [penazne jednotky]", false};
    case FigureKind::kResourceUtilisation:
      return {"Vytazenie: " + resource(figure.index) + " [%]", true};
  }
  return {"?", false};
}

// A mean with its interval on a row: a dot and a whisker.
void Whisker(SvgWriter& svg, const Scale& x, double mid, const Estimate& e,
             const char* colour, const char* cls, bool significant) {
  // Colour is set once on the group, for the shapes in it. The data attributes keep the estimate's
  // own unit, so a utilisation is a fraction there while its text is in per cent.
  svg.Open("g", {{"class", cls},
                 {"data-value", e.mean},
                 {"data-low", e.mean - e.halfWidth},
                 {"data-high", e.mean + e.halfWidth},
                 {"data-significant", significant ? "1" : "0"},
                 {"stroke", colour}, {"fill", colour}});
  const double low = x(e.mean - e.halfWidth), high = x(e.mean + e.halfWidth);
  svg.Line(low, mid, high, mid, {{"stroke-width", "1.5"}});
  svg.Line(low, mid - 5, low, mid + 5);
  svg.Line(high, mid - 5, high, mid + 5);
  svg.Rect(x(e.mean) - 4, mid - 4, 8, 8, {{"class", "bar"}, {"data-value", e.mean}});
  svg.Close();
}

// The text beside a difference: its mean, signed, and '*' when its
// interval excludes 0.
std::string DifferenceText(const Estimate& d, bool percent, bool significant) {
  // A negative mean brings its own '-' from ShownFigure, which also drops it when the value rounds
  // to zero: 12.5 with a half-width of 4 gives "+12.50 *", -0.001 with 1 gives "0.00".
  std::string shown(d.mean >= 0 ? "+" : "");
  shown += ShownFigure(d.mean, percent);
  if (significant) shown += " *";
  return shown;
}

// Strict, so an interval that just touches 0 does not count: a mean of 5 with a half-width of 5
// reaches from 0 to 10.
bool Significant(const Estimate& d) { return std::abs(d.mean) > d.halfWidth; }

// Labels only the two ends of an axis. Value and step are scaled by 100 together, so TickText
// picks its decimals for the unit shown: a step of 0.05 counts as 5.
void EndTicks(SvgWriter& svg, const Scale& x, double y, double step, bool percent) {
  for (double v : {x.low, x.high}) {
    svg.Text(x(v), y, TickText(percent ? v * 100 : v, percent ? step * 100 : step),
             {{"class", "tick"}, {"text-anchor", "middle"}, {"fill", kInkColour}});
  }
}

}  // namespace

// Needs data.comparison to be set, which ReportCharts checks before the call. Names and difference
// texts are measured first, because the SVG's height and the panels' widths depend on them; then
// each figure gets a block of two panels that share their rows.
std::string ComparisonChart(const ReportData& data) {
  const ComparisonSummary& comparison = *data.comparison;
  const std::size_t variants = comparison.variants.size();
  // Each row's name whole, on as many lines as it needs, and the row as
  // tall as its name.
  std::vector<std::vector<std::string>> names = {{"zaklad"}};
  std::vector<double> rowTop = {0};
  for (const std::string& variant : comparison.variants) {
    // The new top is measured from the row before, so it must be pushed before the variant's own
    // name is. With "zaklad" on one line the first variant starts at 22; if that one takes two
    // lines, the second starts at 22 + 37 = 59.
    rowTop.push_back(rowTop.back() + std::max(kRowPitch, kLinePitch * static_cast<double>(names.back().size()) + 7));
    names.push_back(WrappedLines(variant, kNameLimit));
  }
  const double rowsHeight =
      rowTop.back() + std::max(kRowPitch, kLinePitch * static_cast<double>(names.back().size()) + 7);
  // The two panels share what the differences' texts leave of the width.
  double textRoom = 0;
  for (const ComparedFigure& figure : comparison.figures) {
    const bool percent = Describe(data, figure).percent;
    for (const Estimate& d : figure.differences) {
      textRoom = std::max(textRoom, TextWidth(DifferenceText(d, percent, Significant(d))));
    }
  }
  // Of 720 the margins, the name column and the gap leave 470 less the widest text, halved: a text
  // of 70 gives panels of 200. The floor of 60 keeps a plot when the texts are very wide.
  const double plotWidth = std::max(60.0, (kChartWidth - 12 - textRoom - 8 - kValueLeft - kPanelGap) / 2);
  const double differenceLeft = kValueLeft + plotWidth + kPanelGap;
  const double block = rowsHeight + kBlockGap;
  const double top = 92;
  const double height = top + block * static_cast<double>(comparison.figures.size()) + 20;
  const std::string title = "Porovnanie variantov (" +
                            std::to_string(comparison.runs) +
                            " parovych behov, 95 % interval)";
  SvgWriter svg(kChartWidth, height, "porovnanie", title);
  ChartHeading(svg, 22, title);
  const std::vector<LegendEntry> legend = {
      {"zaklad", ServiceColour(3)}, {"variant", ServiceColour(0)},
      {"rozdiel vylucuje 0", kAccentColour}, {"rozdiel nevylucuje 0", "#999999"}};
  Legend(svg, 12, 32, kChartWidth - 24, legend);
  svg.Text(kValueLeft + plotWidth / 2, top - 14, "priemer",
           {{"class", "axis-label"}, {"text-anchor", "middle"}, {"fill", kInkColour}});
  svg.Text(differenceLeft + plotWidth / 2, top - 14, "rozdiel variant - zaklad",
           {{"class", "axis-label"}, {"text-anchor", "middle"}, {"fill", kInkColour}});

  for (std::size_t f = 0; f < comparison.figures.size(); ++f) {
    const ComparedFigure& figure = comparison.figures[f];
    const FigureText text = Describe(data, figure);
    const double blockTop = top + block * static_cast<double>(f);

    // The value axis starts at 0 unless an interval goes below it.
    double low = std::min(0.0, figure.base.mean - figure.base.halfWidth);
    double high = figure.base.mean + figure.base.halfWidth;
    double dlow = 0, dhigh = 0;
    for (std::size_t v = 0; v < variants; ++v) {
      // A figure may hold fewer estimates than there are variants; the missing ones take no part
      // in the ranges and leave their part of the row empty.
      if (v < figure.variants.size()) {
        low = std::min(low, figure.variants[v].mean - figure.variants[v].halfWidth);
        high = std::max(high, figure.variants[v].mean + figure.variants[v].halfWidth);
      }
      if (v < figure.differences.size()) {
        dlow = std::min(dlow, figure.differences[v].mean - figure.differences[v].halfWidth);
        dhigh = std::max(dhigh, figure.differences[v].mean + figure.differences[v].halfWidth);
      }
    }
    const std::vector<double> vt = NiceTicks(low, high, 4);
    // No difference at all: an axis of one unit (1 %) either side of 0,
    // not one whose ends both read 0.
    double reach = std::max(std::abs(dlow), std::abs(dhigh));
    if (!(reach > 0)) reach = text.percent ? 0.01 : 1;
    // Asked for symmetrically, so 0 falls inside the axis and the zero line can be drawn:
    // differences from -3 to 8 ask for -8 to 8.
    const std::vector<double> dt = NiceTicks(-reach, reach, 4);
    // The scale runs between the outer ticks, not between low and high, so the whiskers fit and
    // the end labels stand at round values.
    const Scale x{vt.front(), vt.back(), kValueLeft, kValueLeft + plotWidth};
    const Scale dx{dt.front(), dt.back(), differenceLeft, differenceLeft + plotWidth};
    const double rowsTop = blockTop + 8;
    const double rowsBottom = rowsTop + rowsHeight;

    svg.Open("g", {{"class", "figure"}, {"data-figure", static_cast<int>(f)}});
    svg.Text(12, blockTop, text.label,
             {{"class", "panel-title"}, {"font-weight", "bold"}, {"fill", kInkColour}});
    svg.Line(kValueLeft, rowsBottom, kValueLeft + plotWidth, rowsBottom, {{"stroke", kInkColour}});
    svg.Line(differenceLeft, rowsBottom, differenceLeft + plotWidth, rowsBottom, {{"stroke", kInkColour}});
    svg.Line(dx(0), rowsTop, dx(0), rowsBottom,
             {{"class", "zero"}, {"stroke", kInkColour}, {"stroke-dasharray", "3 3"}});
    // NiceTicks gives at least two ticks, so the step can be read from the first two.
    EndTicks(svg, x, rowsBottom + 15, vt[1] - vt[0], text.percent);
    EndTicks(svg, dx, rowsBottom + 15, dt[1] - dt[0], text.percent);

    for (std::size_t v = 0; v <= variants; ++v) {
      const double pitch = (v < variants ? rowTop[v + 1] : rowsHeight) - rowTop[v];
      const double mid = rowsTop + rowTop[v] + pitch / 2;
      const std::string name = v == 0 ? "zaklad" : comparison.variants[v - 1];
      svg.Open("g", {{"class", "row"}, {"data-variant", static_cast<int>(v)}});
      // Centres the lines of a name on the row: two lines have their baselines at mid - 3.5 and
      // mid + 11.5. The 4 lowers a baseline so that the text looks centred on mid.
      const double firstLine = mid + 4 - kLinePitch * static_cast<double>(names[v].size() - 1) / 2;
      for (std::size_t line = 0; line < names[v].size(); ++line) {
        svg.Text(kValueLeft - 8, firstLine + kLinePitch * static_cast<double>(line), names[v][line],
                 {{"class", "row-label"}, {"text-anchor", "end"}, {"fill", kInkColour}});
      }
      // Row 0 is the base, so the lists of variants and differences are read at v - 1.
      const Estimate* value = v == 0 ? &figure.base
                              : v - 1 < figure.variants.size() ? &figure.variants[v - 1] : nullptr;
      if (value) {
        Whisker(svg, x, mid, *value, v == 0 ? ServiceColour(3) : ServiceColour(0), "estimate", false);
        svg.Title(name + ": " + ShownEstimate(value->mean, value->halfWidth, text.percent));
      }
      if (v > 0 && v - 1 < figure.differences.size()) {
        const Estimate& d = figure.differences[v - 1];
        const bool significant = Significant(d);
        Whisker(svg, dx, mid, d, significant ? kAccentColour : "#999999", "difference", significant);
        svg.Text(differenceLeft + plotWidth + 8, mid + 4, DifferenceText(d, text.percent, significant),
                 {{"class", "value"}, {"fill", significant ? kAccentColour : kInkColour}});
      }
      svg.Close();
    }
    svg.Close();
  }
  return svg.Finish();
}

}  // namespace zuv::report
