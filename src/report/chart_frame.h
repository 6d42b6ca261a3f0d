// The parts every chart shares: the palette, the axes with their ticks, the
// legend and the chart's heading. Charts place a plot area (Frame) inside
// their SVG and map data onto it with Scale.
#ifndef ZUV_REPORT_CHART_FRAME_H_
#define ZUV_REPORT_CHART_FRAME_H_

#include <string>
#include <string_view>
#include <vector>

#include "report/svg.h"

namespace zuv::report {

inline constexpr double kChartWidth = 720;
inline constexpr double kLabelWidth = 170;  // room for names left of a plot
inline constexpr double kRightMargin = 70;

// The colour of a service (index into the scenario's services): the
// Okabe-Ito colours that colour-blind readers tell apart, repeated after the
// seventh; grey for -1 (no service).
const char* ServiceColour(int service);
inline constexpr const char* kInkColour = "#222222";
inline constexpr const char* kGridColour = "#dddddd";
inline constexpr const char* kAccentColour = "#D55E00";

struct Frame {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Ticks from `low` to at least `high` at a round step (1, 2 or 5 × 10^k),
// about `count` of them; the first is `low` rounded down, the last covers
// `high`. At least two ticks, also when low == high.
std::vector<double> NiceTicks(double low, double high, int count);

// A linear map of [low, high] onto [from, to] (to may be below from).
struct Scale {
  double low, high, from, to;
  double operator()(double value) const {
    return high == low ? from
                       : from + (value - low) * (to - from) / (high - low);
  }
};

// A tick label: the value with as many decimals as the tick step needs.
std::string TickText(double value, double step);

// The heading line at the top of a chart (y is its baseline).
void ChartHeading(SvgWriter& svg, double y, std::string_view text);
// A horizontal axis under `frame` with grid lines up through it, and its
// label (class "axis-label") centred below.
void BottomAxis(SvgWriter& svg, const Frame& frame, const Scale& scale,
                const std::vector<double>& ticks, std::string_view label,
                double percent = 1);
// A vertical axis left of `frame` with its label turned along it.
void LeftAxis(SvgWriter& svg, const Frame& frame, const Scale& scale,
              const std::vector<double>& ticks, std::string_view label);

struct LegendEntry {
  std::string label;
  const char* colour;
};
// Swatches and labels from (x, y) rightwards, wrapping within `width`;
// returns the height used.
double Legend(SvgWriter& svg, double x, double y, double width,
              const std::vector<LegendEntry>& entries);
// The height that Legend would use.
double LegendHeight(double width, const std::vector<LegendEntry>& entries);

// The legend of the scenario's services, a colour each, in file order.
struct ReportData;
std::vector<LegendEntry> ServiceLegend(const ReportData& data);

// The title of a chart of the run drawn, which names its seed.
std::string RunTitle(const ReportData& data, std::string_view title);

// An estimate of the width of `text` at the chart's font size, for room
// kept beside plots: a wide character's width for each character.
double TextWidth(std::string_view text);

// `text` broken into lines of at most `limit` characters, after a '/', '_',
// '-' or blank where one lies within the line, else within a word: a
// file name is shown whole, on as many lines as it needs.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t limit = 22);

// A name cut to fit a label column (names are at most 20 characters, so
// this only shortens unusual input).
std::string ShortLabel(std::string_view text, std::size_t limit = 22);

}  // namespace zuv::report

#endif  // ZUV_REPORT_CHART_FRAME_H_
