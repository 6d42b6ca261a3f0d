// Resource occupancy: a Gantt chart of the actions, or of the busy share
// per time bin when the run has too many actions to draw one by one.
#include <algorithm>
#include <cmath>

#include "report/chart_frame.h"
#include "report/charts.h"
#include "report/markup_text.h"

namespace zuv::report {

namespace {

// Time bins per row in the binned form: so many that the cells of all rows
// stay within kMaxCells.
constexpr std::size_t kMaxBins = 240;
// With 25 rows or fewer each gets the full 240 bins; 100 rows get 60 each.
constexpr std::size_t kMaxCells = 6000;

// Spreads each action over the bins it touches, then divides by the bin width. With end 100 and 10
// bins, an action from 15 to 32 adds 5, 10 and 2 to bins 1 to 3, giving shares 0.5, 1 and 0.2.
// Needs end and bins above 0.
std::vector<double> BusyShares(const ResourceRun& run, double end,
                               std::size_t bins) {
  std::vector<double> busy(bins, 0);
  const double width = end / static_cast<double>(bins);
  for (const ActionSpan& action : run.actions) {
    const double from = std::clamp(action.start, 0.0, end);
    const double to = std::clamp(action.end, 0.0, end);
    // Skips actions that are empty once cut to the run. Written as a negation so that a NaN is
    // skipped too, before it could be converted to a bin index.
    if (!(to > from)) continue;
    auto bin = static_cast<std::size_t>(from / width);
    for (; bin < bins; ++bin) {
      const double low = bin * width, high = (bin + 1) * width;
      if (low >= to) break;
      busy[bin] += std::min(to, high) - std::max(from, low);
    }
  }
  // The clamp holds the share at 1 when rounding or overlapping actions push the sum past the
  // bin's width.
  for (double& share : busy) share = std::clamp(share / width, 0.0, 1.0);
  return busy;
}

}  // namespace

std::string OccupancyChart(const ReportData& data) {
  const std::size_t rows = data.resources.size();
  std::size_t actions = 0;
  for (const ResourceRun& run : data.resourceRuns) actions += run.actions.size();
  // Decided on the total over all resources, so every row is drawn in the same form; exactly
  // kMaxDrawnActions are still drawn singly.
  const bool binned = actions > kMaxDrawnActions;
  // At least 1, so that a run of length 0 still gives a usable scale and bin width.
  const double end = std::max(data.runEnd, 1.0);

  const std::vector<LegendEntry> legend = ServiceLegend(data);
  // Up to 30 rows are 24 high; more rows share a height of 720, so 60 rows get 12 each. From 360
  // rows on the pitch stays at 2 and the chart grows again.
  const double pitch = rows <= 30 ? 24 : std::max(2.0, 720.0 / static_cast<double>(rows));
  // Names are left out once rows are too low for text, which happens above 72 rows; data-name
  // still tells the rows apart.
  const bool labels = pitch >= 10;
  Frame frame;
  frame.left = kLabelWidth;
  frame.width = kChartWidth - kLabelWidth - 30;
  // Must use the same width and entries as the Legend call below, or the legend would wrap
  // differently from the room kept for it.
  frame.top = 40 + LegendHeight(kChartWidth - 24, legend) +
              (binned ? 20 : 0);
  frame.height = std::max(1.0, pitch * static_cast<double>(rows));
  const double height = frame.bottom() + 50;

  const std::string title = RunTitle(data, "Obsadenost zdrojov v case");
  SvgWriter svg(kChartWidth, height, "obsadenost", title);
  ChartHeading(svg, 22, title);
  double legendBottom = 32 + Legend(svg, 12, 32, kChartWidth - 24, legend);
  if (binned) {
    svg.Text(12, legendBottom + 10,
             "Dlhy beh: sytost farby je podiel obsadenia v kazdom intervale",
             {{"class", "note"}, {"fill", kInkColour}});
  }

  // The last tick covers `end` and may lie past it, outside the plot: for an end of 950 it is
  // 1000. Such ticks are removed, but two are always left for the axis.
  std::vector<double> ticks = NiceTicks(0, end, 8);
  while (ticks.size() > 2 && ticks.back() > end) ticks.pop_back();
  // Ends at the run's end rather than at a tick, so the plot's right edge is the end of the run.
  const Scale x{0, end, frame.left, frame.right()};
  BottomAxis(svg, frame, x, ticks, "cas [s]");

  std::size_t bins = 0;
  if (binned) {
    // The inner max avoids a division by zero without resources; the lower bound gives each row at
    // least one bin even with more rows than kMaxCells.
    bins = std::clamp<std::size_t>(kMaxCells / std::max<std::size_t>(rows, 1),
                                   1, kMaxBins);
  }
  svg.Open("g", {{"class", "rows"},
                 {"data-mode", binned ? "bins" : "actions"},
                 {"data-run-end", data.runEnd}});
  for (std::size_t r = 0; r < rows; ++r) {
    const ResourceInfo& resource = data.resources[r];
    const double top = frame.top + pitch * static_cast<double>(r);
    const double bar = std::max(1.0, pitch * 0.75);
    svg.Open("g", {{"class", "row"},
                   {"data-resource", static_cast<int>(r)},
                   {"data-name", resource.name}});
    if (labels) {
      svg.Text(frame.left - 8, top + pitch / 2 + 4, ShortLabel(resource.name),
               {{"class", "row-label"}, {"text-anchor", "end"},
                {"fill", kInkColour}});
    }
    // Used for a resource without a run entry: its row is drawn with its name but no bars. Both
    // choices are const lvalues, so `run` refers to the entry and copies no action list.
    const ResourceRun empty;
    const ResourceRun& run = r < data.resourceRuns.size() ? data.resourceRuns[r] : empty;
    if (!binned) {
      for (const ActionSpan& action : run.actions) {
        const double from = std::clamp(action.start, 0.0, end);
        const double to = std::clamp(action.end, 0.0, end);
        const std::string service =
            action.service >= 0 && static_cast<std::size_t>(action.service) < data.services.size()
                ? data.services[action.service].name
                : std::string();
        // The bar is cut to the run, but its title and data attributes keep the action's own start
        // and end. The least width of 0.5 keeps very short actions visible.
        svg.TitledRect(x(from), top + (pitch - bar) / 2,
                       std::max(0.5, x(to) - x(from)), bar,
                       resource.name + ": " + service + ", " +
                           NumberText(action.start) + " - " +
                           NumberText(action.end) + " s",
                       {{"class", "bar"},
                        {"fill", ServiceColour(action.service)},
                        {"stroke", "#ffffff"},
                        {"data-start", action.start},
                        {"data-end", action.end},
                        {"data-service", action.service}});
      }
    } else {
      const std::vector<double> shares = BusyShares(run, end, bins);
      const double width = end / static_cast<double>(bins);
      for (std::size_t b = 0; b < bins; ++b) {
        // Idle bins get no element, so a missing cell means a share of 0.
        if (shares[b] <= 0) continue;
        svg.Rect(x(b * width), top + (pitch - bar) / 2,
                 x((b + 1) * width) - x(b * width), bar,
                 {{"class", "bin"},
                  {"fill", ServiceColour(resource.service)},
                  {"fill-opacity", NumberText(shares[b], 3)},
                  {"data-from", b * width},
                  {"data-to", (b + 1) * width},
                  {"data-value", shares[b]}});
      }
    }
    svg.Close();
  }
  svg.Close();
  return svg.Finish();
}

}  // namespace zuv::report
