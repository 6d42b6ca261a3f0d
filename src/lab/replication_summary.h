// The summary of a replicate run or of merged shards: the figures of each
// replication added in replication order, the stopping rule of --precision
// decided after each one, and the report in text, CSV or JSON. Whatever
// adds the same replications in the same order prints the same bytes.
#ifndef ZUV_LAB_REPLICATION_SUMMARY_H_
#define ZUV_LAB_REPLICATION_SUMMARY_H_

#include <cstddef>
#include <string>

#include "lab/figure_names.h"
#include "lab/replication_plan.h"
#include "stats/figures_tally.h"
#include "stats/run_figures.h"
#include "stats/summary.h"

namespace zuv::lab {

enum class Format { kText, kCsv, kJson };

// Parses "text", "csv" or "json"; throws UsageError.
Format ParseFormat(const std::string& text);

// `labels` must outlive the summary. The plan's metric must name a figure
// of the labels (checked by the caller with FindFigure).
class ReplicationSummary {
 public:
  ReplicationSummary(std::string scenario, const stats::ScenarioLabels& labels,
                     const ReplicationPlan& plan);

  // Adds the next replication; returns false once the plan needs no more
  // (the precision reached, or its maximum made).
  bool Add(const stats::RunFigures& figures);
  std::size_t count() const { return tally_.count(); }
  bool precision_reached() const { return reached_; }

  std::string Report(Format format) const;

 private:
  std::string TextReport() const;
  std::string CsvReport() const;
  std::string JsonReport() const;

  std::string scenario_;
  const stats::ScenarioLabels& labels_;
  ReplicationPlan plan_;
  FigureRef metric_;
  stats::FiguresTally tally_;
  stats::Tally metric_tally_;
  bool reached_ = false;
};

// The JSON object of one summary: n, mean, sd, half_width, min, max.
std::string JsonSummary(const stats::Summary& summary);

}  // namespace zuv::lab

#endif  // ZUV_LAB_REPLICATION_SUMMARY_H_
