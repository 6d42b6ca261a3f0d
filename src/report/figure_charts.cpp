// The bar charts of the run's figures and of their means over
// replications.
#include <cmath>
#include <utility>

#include "report/bar_chart.h"
#include "report/charts.h"

namespace zuv::report {

namespace {

// None where the list has no entry or the figure no value in any run.
const Estimate* At(const std::vector<Estimate>& list, std::size_t i) {
  // A NaN mean stands for "no value". The pointer leads into the caller's list and is valid only
  // as long as that list is.
  return i < list.size() && !std::isnan(list[i].mean) ? &list[i] : nullptr;
}

// The result may be -1 for a resource without a service, which ServiceColour turns into grey. The
// index is not checked; callers loop over data.resources.
int ResourceService(const ReportData& data, std::size_t r) {
  return data.resources[r].service;
}

// The settings shared by charts of fractions. The bars stay fractions, so the mark for 100 % is
// 1.0, not 100.
BarChartPlan UtilisationPlan(const ReportData& data) {
  BarChartPlan plan;
  plan.axis = "vytazenie [%]";
  plan.percent = true;
  plan.mark = 1.0;
  plan.markLabel = "100 %";
  plan.legend = ServiceLegend(data);
  return plan;
}

BarChartPlan ServicePlan(const ReportData& data) {
  BarChartPlan plan;
  plan.legend = ServiceLegend(data);
  return plan;
}

// Reads data.replications without a check, so each chart that uses it needs the replications to be
// there.
std::string Runs(const ReportData& data) {
  return " (" + std::to_string(data.replications->runs) + " behov, 95 % interval)";
}

}  // namespace

namespace {

// One bar per resource of a share of the run, with 100 % marked.
BarChartPlan ResourceSharePlan(const ReportData& data, std::string chart, const std::string& title,
                               double ResourceRun::*share) {
  // The member pointer `share` chooses which fraction of ResourceRun is drawn, so utilisation and
  // held time share this one loop.
  BarChartPlan plan = UtilisationPlan(data);
  plan.chart = std::move(chart);
  plan.title = RunTitle(data, title);
  for (std::size_t r = 0; r < data.resources.size(); ++r) {
    // A resource without a run entry still gets a bar, of 0, so the bars match the resources one
    // for one.
    const double value = r < data.resourceRuns.size() ? data.resourceRuns[r].*share : 0;
    // A single run has no interval, hence the empty last field.
    plan.bars.push_back({data.resources[r].name, value,
                         ServiceColour(ResourceService(data, r)), std::nullopt});
  }
  return plan;
}

}  // namespace

std::string UtilisationChart(const ReportData& data) {
  return BarChart(ResourceSharePlan(data, "vytazenie", "Vytazenie zdrojov", &ResourceRun::utilisation));
}

std::string HeldChart(const ReportData& data) {
  BarChartPlan plan =
      ResourceSharePlan(data, "obsadenie", "Obsadenie zdrojov (od zaciatku prace po uvolnenie)",
                        &ResourceRun::held);
  // Replaces the axis label that UtilisationPlan set; the percent scale and the 100 % mark stay.
  plan.axis = "obsadenie [%]";
  return BarChart(plan);
}

std::string RevenueChart(const ReportData& data) {
  BarChartPlan plan = ServicePlan(data);
  plan.chart = "trzba";
  plan.title = RunTitle(data, "Trzba podla sluzieb");
  plan.axis = "trzba [penazne jednotky]";
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    const double value = i < data.serviceRuns.size() ? data.serviceRuns[i].revenue : 0;
    // The position in data.services is also the index of the colour, so a bar matches its legend
    // entry.
    plan.bars.push_back({data.services[i].name, value,
                         ServiceColour(static_cast<int>(i)), std::nullopt});
  }
  return BarChart(plan);
}

std::string ReplicatedWaitChart(const ReportData& data) {
  BarChartPlan plan = ServicePlan(data);
  plan.chart = "cakanie-priemer";
  // Not built with RunTitle, since a mean over many runs belongs to no single seed.
  plan.title = "Priemerne cakanie" + Runs(data);
  plan.axis = "priemerne cakanie [s]";
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    // Without an estimate the bar is 0 and has no interval. An estimate that really is 0 keeps its
    // interval, even one of half-width 0, and so the two cases stay distinct in the plan.
    const Estimate* e = At(data.replications->waitMean, i);
    plan.bars.push_back({data.services[i].name, e ? e->mean : 0,
                         ServiceColour(static_cast<int>(i)),
                         e ? std::optional<double>(e->halfWidth) : std::nullopt});
  }
  return BarChart(plan);
}

std::string ReplicatedRevenueChart(const ReportData& data) {
  BarChartPlan plan = ServicePlan(data);
  plan.chart = "trzba-priemer";
  plan.title = "Priemerna trzba podla sluzieb" + Runs(data);
  plan.axis = "trzba [penazne jednotky]";
  for (std::size_t i = 0; i < data.services.size(); ++i) {
    // Same rule as for the waits: a missing estimate gives a bar of 0 without an interval.
    const Estimate* e = At(data.replications->revenue, i);
    plan.bars.push_back({data.services[i].name, e ? e->mean : 0,
                         ServiceColour(static_cast<int>(i)),
                         e ? std::optional<double>(e->halfWidth) : std::nullopt});
  }
  return BarChart(plan);
}

std::string ReplicatedUtilisationChart(const ReportData& data) {
  BarChartPlan plan = UtilisationPlan(data);
  plan.chart = "vytazenie-priemer";
  plan.title = "Priemerne vytazenie zdrojov" + Runs(data);
  for (std::size_t r = 0; r < data.resources.size(); ++r) {
    // The estimates are fractions like those of a single run, so the plan's percent scale and mark
    // apply unchanged.
    const Estimate* e = At(data.replications->utilisation, r);
    plan.bars.push_back({data.resources[r].name, e ? e->mean : 0,
                         ServiceColour(ResourceService(data, r)),
                         e ? std::optional<double>(e->halfWidth) : std::nullopt});
  }
  return BarChart(plan);
}

}  // namespace zuv::report
