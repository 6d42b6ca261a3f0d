// The report of zuvlab compare: for each figure of the base and each
// variant, the mean of the paired differences variant - base with the
// half-width of its 95 % interval, marked where the interval leaves out 0;
// as a text table (one column per variant), CSV (one row per figure and
// variant) or JSON (the variants in a list, each shaped like zuvlab stats'
// JSON with a difference object in place of each value).
#ifndef ZUV_LAB_OUTPUT_COMPARE_REPORT_H_
#define ZUV_LAB_OUTPUT_COMPARE_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/output/figure_names.h"
#include "lab/output/printer.h"
#include "stats/figures_tally.h"

namespace zuv::lab {

// `base_labels` must outlive the report.
struct CompareReport {
  std::vector<std::string> paths;  // the base first, then the variants
  std::uint16_t seed_from;  // the base seed
  std::size_t n;
  bool independent;  // each scenario on seeds of its own
  RunSpan span;
  std::vector<std::vector<std::uint16_t>> seeds;  // per scenario, by replication
  const stats::ScenarioLabels& base_labels;
  stats::FiguresSummary base;
  std::vector<stats::DifferenceSummary> diffs;  // per variant
  std::vector<bool> same_arrivals;              // per variant

  // The differences of one figure (section, base row, key) for variant v,
  // or null when the variant has no such row; also the base's and the
  // variant's own summaries of it when asked.
  const stats::Summary* Diff(std::size_t v, Section section, std::size_t row, std::size_t key,
                             const stats::Summary** base_mean = nullptr,
                             const stats::Summary** variant = nullptr) const;

  std::string Report(Format format) const;
  std::string Text() const;
  std::string Csv() const;
  std::string Json() const;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_COMPARE_REPORT_H_
