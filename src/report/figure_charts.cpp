// The bar charts of the run's figures and of their means over
// replications.
#include "report/bar_chart.h"
#include "report/charts.h"

namespace zuv::report {

namespace {

const Estimate* At(const std::vector<Estimate>& list, std::size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

int ResourceService(const ReportData& data, std::size_t r) {
  return data.resources[r].service;
}

BarChartSpec UtilisationSpec(const ReportData& data) {
  BarChartSpec spec;
  spec.axis = "vytazenie [%]";
  spec.percent = true;
  spec.mark = 1.0;
  spec.mark_label = "100 %";
  spec.legend = ServiceLegend(data);
  return spec;
}

BarChartSpec ServiceSpec(const ReportData& data) {
  BarChartSpec spec;
  spec.legend = ServiceLegend(data);
  return spec;
}

std::string Runs(const ReportData& data) {
  return " (" + std::to_string(data.replications->runs) + " behov, 95 % interval)";
}

}  // namespace

std::string UtilisationChart(const ReportData& data) {
  BarChartSpec spec = UtilisationSpec(data);
  spec.chart = "vytazenie";
  spec.title = "Vytazenie zdrojov";
  for (std::size_t r = 0; r < data.resources.size(); ++r) {
    const double value = r < data.resource_runs.size() ? data.resource_runs[r].utilisation : 0;
    spec.bars.push_back({data.resources[r].name, value,
                         ServiceColour(ResourceService(data, r)), std::nullopt});
  }
  return BarChart(spec);
}

std::string RevenueChart(const ReportData& data) {
  BarChartSpec spec = ServiceSpec(data);
  spec.chart = "trzba";
  spec.title = "Trzba podla sluzieb";
  spec.axis = "trzba [penazne jednotky]";
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    const double value = i < data.service_runs.size() ? data.service_runs[i].revenue : 0;
    spec.bars.push_back({data.services[i].name, value,
                         ServiceColour(static_cast<int>(i)), std::nullopt});
  }
  return BarChart(spec);
}

std::string ReplicatedWaitChart(const ReportData& data) {
  BarChartSpec spec = ServiceSpec(data);
  spec.chart = "cakanie-priemer";
  spec.title = "Priemerne cakanie" + Runs(data);
  spec.axis = "priemerne cakanie [s]";
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    const Estimate* e = At(data.replications->wait_mean, i);
    spec.bars.push_back({data.services[i].name, e ? e->mean : 0,
                         ServiceColour(static_cast<int>(i)),
                         e ? std::optional<double>(e->half_width) : std::nullopt});
  }
  return BarChart(spec);
}

std::string ReplicatedRevenueChart(const ReportData& data) {
  BarChartSpec spec = ServiceSpec(data);
  spec.chart = "trzba-priemer";
  spec.title = "Priemerna trzba podla sluzieb" + Runs(data);
  spec.axis = "trzba [penazne jednotky]";
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    const Estimate* e = At(data.replications->revenue, i);
    spec.bars.push_back({data.services[i].name, e ? e->mean : 0,
                         ServiceColour(static_cast<int>(i)),
                         e ? std::optional<double>(e->half_width) : std::nullopt});
  }
  return BarChart(spec);
}

std::string ReplicatedUtilisationChart(const ReportData& data) {
  BarChartSpec spec = UtilisationSpec(data);
  spec.chart = "vytazenie-priemer";
  spec.title = "Priemerne vytazenie zdrojov" + Runs(data);
  for (std::size_t r = 0; r < data.resources.size(); ++r) {
    const Estimate* e = At(data.replications->utilisation, r);
    spec.bars.push_back({data.resources[r].name, e ? e->mean : 0,
                         ServiceColour(ResourceService(data, r)),
                         e ? std::optional<double>(e->half_width) : std::nullopt});
  }
  return BarChart(spec);
}

}  // namespace zuv::report
