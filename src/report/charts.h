// The report's charts, one function each: each returns one <svg> element
// (see SvgWriter) that serves both inline in the page and, behind
// StandaloneSvg, as a file of its own. Every chart bounds its size whatever
// the length of the run: long runs are drawn per time bin.
//
// For tests and for readers' tools, the drawn elements carry the exact
// numbers in data attributes: rows (class "row") and bars (class "bar",
// or "bin" for a busy share per time bin) with data-value or
// data-start/data-end, markers (class "marker") with data-value.
#ifndef ZUV_REPORT_CHARTS_H_
#define ZUV_REPORT_CHARTS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "report/report_data.h"

namespace zuv::report {

// Beyond this many actions in all, the occupancy chart shows the busy share
// of each resource per time bin instead of one bar per action.
inline constexpr std::size_t kMaxDrawnActions = 3000;

// Resource occupancy over time: one row per resource.
std::string OccupancyChart(const ReportData& data);
// Queue length of each service over time, a step line each.
std::string QueueChart(const ReportData& data);
// Utilisation per resource, with 100 % marked.
std::string UtilisationChart(const ReportData& data);
// The share of the run each resource is held (from the start of its work
// to the dispatch that finds it free), beside its work's share.
std::string HeldChart(const ReportData& data);
// Waiting-time histogram per service, with the mean and the 95th percentile.
std::string WaitChart(const ReportData& data);
// Revenue per service.
std::string RevenueChart(const ReportData& data);
// Over the replications: mean wait, revenue per service and utilisation
// per resource, as means with their 95 % intervals. Needs data.replications.
std::string ReplicatedWaitChart(const ReportData& data);
std::string ReplicatedRevenueChart(const ReportData& data);
std::string ReplicatedUtilisationChart(const ReportData& data);
// The variants beside the base and their paired differences. Needs
// data.comparison.
std::string ComparisonChart(const ReportData& data);

// The mean queue curve of a long run over replications, with the suggested
// warm-up (and the one used, if any) marked. Needs data.warmup.
std::string WarmupChart(const ReportData& data);

// The business's day: arrivals, mean queue and mean wait by the hour, a
// line per scenario in a band of its 95 % interval, with the shifts under
// them. Needs data.day.
std::string HourlyDayChart(const ReportData& data);

struct Chart {
  std::string name;  // a file name stem: "obsadenost", "front", ...
  std::string svg;   // the <svg> element
};
// Every chart the data allows, in the order of the page.
std::vector<Chart> ReportCharts(const ReportData& data);

}  // namespace zuv::report

#endif  // ZUV_REPORT_CHARTS_H_
