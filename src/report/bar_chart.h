// One horizontal bar per row, for the figures of services and resources:
// utilisation, revenue, and their means over replications with the 95 %
// interval drawn as an error bar.
#ifndef ZUV_REPORT_BAR_CHART_H_
#define ZUV_REPORT_BAR_CHART_H_

#include <optional>
#include <string>
#include <vector>

#include "report/chart_frame.h"
#include "report/report_data.h"

namespace zuv::report {

struct Bar {
  std::string label;  // the row's name
  double value = 0;   // in the chart's unit (a fraction when `percent`)
  const char* colour = "#999999";
  std::optional<double> halfWidth;  // the 95 % interval, when replicated
};

struct BarChartPlan {
  std::string chart;  // the data-chart name
  std::string title;
  std::string axis;   // the axis label with its unit
  bool percent = false;  // values are fractions, shown as percentages
  std::optional<double> mark;  // a value marked by a dashed line (100 %)
  std::string markLabel;
  std::vector<LegendEntry> legend;
  std::vector<Bar> bars;
};

std::string BarChart(const BarChartPlan& plan);

}  // namespace zuv::report

#endif  // ZUV_REPORT_BAR_CHART_H_
