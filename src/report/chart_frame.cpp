/*
 * Supplies the parts that charts share: tick values and their texts, axes, headings, legends,
 * colours and label shortening. A chart takes its ticks from NiceTicks, builds a scale over them
 * and hands both to an axis function, which derives the number of decimals from the tick distance.
 * LegendHeight lets a chart reserve room before Legend draws, so both wrap entries by the same
 * rule.
 */
#include "report/chart_frame.h"

#include <algorithm>
#include <cmath>

#include "report/markup_text.h"
#include "report/report_data.h"

namespace zuv::report {

namespace {

constexpr const char* kPalette[] = {"#E69F00", "#56B4E9", "#009E73",
                                    "#0072B2", "#D55E00", "#CC79A7",
                                    "#F0E442"};
constexpr double kSwatch = 12;
constexpr double kLegendLine = 20;

// Rounds a positive step up to 1, 2, 5 or 10 times a power of ten: 0.23 is 2.3 times 0.1, which
// becomes 0.5.
double RoundStep(double rough) {
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double fraction = rough / power;
  const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  return nice * power;
}

// Both legend functions use this estimate, so a change here moves their line breaks together.
double EntryWidth(const LegendEntry& entry) {
  // An estimate of the label's width at the chart's font size.
  return kSwatch + 6 + 7.5 * static_cast<double>(entry.label.size()) + 16;
}

}  // namespace

const char* ServiceColour(int service) {
  if (service < 0) return "#999999";
  // Colours repeat after the end of the palette: service 7 gets the same one as service 0.
  return kPalette[static_cast<std::size_t>(service) % std::size(kPalette)];
}

// Returns at least two evenly spaced ticks that enclose the range. For 0 to 0.92 with a count of
// 5, the rough step 0.184 becomes 0.2 and the ticks run from 0 to 1.0.
std::vector<double> NiceTicks(double low, double high, int count) {
  // Written as a negation so that a NaN bound also takes this branch, as an empty or reversed
  // range does.
  if (!(high > low)) high = low + 1;
  const double step = RoundStep((high - low) / std::max(1, count));
  std::vector<double> ticks;
  const double first = std::floor(low / step) * step;
  for (int i = 0;; ++i) {
    // Multiplying instead of adding step by step keeps rounding errors from piling up.
    const double tick = first + i * step;
    ticks.push_back(tick);
    // The small tolerance accepts a tick that rounding left just below `high`, which would
    // otherwise bring one tick too many.
    if (tick >= high - step * 1e-9 && ticks.size() >= 2) break;
  }
  return ticks;
}

// Uses as many decimals as the step needs, at most six, so all ticks of an axis look alike. A step
// of 0.25 becomes 2.5, then 25, giving two decimals.
std::string TickText(double value, double step) {
  int decimals = 0;
  while (decimals < 6 && std::abs(step - std::round(step)) > 1e-9 * std::max(1.0, step)) {
    step *= 10;
    ++decimals;
  }
  return NumberText(value, decimals);
}

void ChartHeading(SvgWriter& svg, double y, std::string_view text) {
  svg.Text(12, y, text,
           {{"class", "chart-title"}, {"font-size", "16"},
            {"font-weight", "bold"}, {"fill", kInkColour}});
}

// `percent` is a factor for the tick texts alone. With 100, a tick of 0.4 and a step of 0.2 are
// shown as 40 without decimals.
void BottomAxis(SvgWriter& svg, const Frame& frame, const Scale& scale,
                const std::vector<double>& ticks, std::string_view label,
                double percent) {
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  svg.Open("g", {{"class", "axis x-axis"}});
  for (double tick : ticks) {
    const double x = scale(tick);
    svg.Line(x, frame.top, x, frame.bottom(), {{"stroke", kGridColour}});
    svg.Line(x, frame.bottom(), x, frame.bottom() + 5, {{"stroke", kInkColour}});
    svg.Text(x, frame.bottom() + 19, TickText(tick * percent, step * percent),
             {{"class", "tick"}, {"text-anchor", "middle"}, {"fill", kInkColour}});
  }
  svg.Line(frame.left, frame.bottom(), frame.right(), frame.bottom(),
           {{"stroke", kInkColour}});
  svg.Text(frame.left + frame.width / 2, frame.bottom() + 38, label,
           {{"class", "axis-label"}, {"text-anchor", "middle"},
            {"fill", kInkColour}});
  svg.Close();
}

void LeftAxis(SvgWriter& svg, const Frame& frame, const Scale& scale,
              const std::vector<double>& ticks, std::string_view label) {
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  svg.Open("g", {{"class", "axis y-axis"}});
  for (double tick : ticks) {
    const double y = scale(tick);
    svg.Line(frame.left, y, frame.right(), y, {{"stroke", kGridColour}});
    svg.Line(frame.left - 5, y, frame.left, y, {{"stroke", kInkColour}});
    svg.Text(frame.left - 8, y + 4, TickText(tick, step),
             {{"class", "tick"}, {"text-anchor", "end"}, {"fill", kInkColour}});
  }
  svg.Line(frame.left, frame.top, frame.left, frame.bottom(),
           {{"stroke", kInkColour}});
  const double x = frame.left - 52, y = frame.top + frame.height / 2;
  svg.Text(x, y, label,
           {{"class", "axis-label"}, {"text-anchor", "middle"},
            {"fill", kInkColour},
            {"transform", "rotate(-90 " + NumberText(x, 1) + " " +
                              NumberText(y, 1) + ")"}});
  svg.Close();
}

double LegendHeight(double width, const std::vector<LegendEntry>& entries) {
  if (entries.empty()) return 0;
  double x = 0, height = kLegendLine;
  for (const LegendEntry& entry : entries) {
    const double w = EntryWidth(entry);
    // An entry wider than the whole line stays where it is if it is the first there; moving it
    // would only leave an empty line. Legend must keep the same test.
    if (x > 0 && x + w > width) {
      x = 0;
      height += kLegendLine;
    }
    x += w;
  }
  return height;
}

// Returns the height used, equal to LegendHeight for the same width and entries; without entries
// nothing is drawn.
double Legend(SvgWriter& svg, double x, double y, double width,
              const std::vector<LegendEntry>& entries) {
  if (entries.empty()) return 0;
  svg.Open("g", {{"class", "legend"}});
  double dx = 0, dy = 0;
  for (const LegendEntry& entry : entries) {
    const double w = EntryWidth(entry);
    if (dx > 0 && dx + w > width) {
      dx = 0;
      dy += kLegendLine;
    }
    svg.Rect(x + dx, y + dy, kSwatch, kSwatch,
             {{"fill", entry.colour}, {"class", "swatch"}});
    svg.Text(x + dx + kSwatch + 5, y + dy + 11, entry.label,
             {{"fill", kInkColour}});
    dx += w;
  }
  svg.Close();
  return dy + kLegendLine;
}

// An entry's colour follows from its position in data.services, the same index that ServiceColour
// expects elsewhere.
std::vector<LegendEntry> ServiceLegend(const ReportData& data) {
  std::vector<LegendEntry> entries;
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    entries.push_back({ShortLabel(data.services[i].name),
                       ServiceColour(static_cast<int>(i))});
  }
  return entries;
}

std::string RunTitle(const ReportData& data, std::string_view title) {
  return std::string(title) + " (semienko " + std::to_string(data.runSeed) + ")";
}

double TextWidth(std::string_view text) {
  return 8.5 * static_cast<double>(text.size());
}

// Breaks after the last separator within `limit`, which must be above zero for the text to shrink.
// With a limit of 8, "alpha/beta" gives "alpha/" and "beta". Nothing is dropped, so the lines
// joined give the text back, and an empty text gives one empty line.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t limit) {
  std::vector<std::string> lines;
  while (text.size() > limit) {
    std::size_t cut = text.substr(0, limit).find_last_of("/_- ");
    // With no separator, or only a leading one, the line is cut at the full limit.
    cut = cut == std::string_view::npos || cut == 0 ? limit : cut + 1;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  lines.emplace_back(text);
  return lines;
}

std::string ShortLabel(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // The dots count towards the limit, which must be at least 3: with 10, a longer text keeps 7
  // characters.
  return std::string(text.substr(0, limit - 3)) + "...";
}

}  // namespace zuv::report
