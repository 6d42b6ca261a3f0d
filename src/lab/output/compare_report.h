// The report of zuvlab compare: for each figure of the scenarios and each
// variant, the mean of the paired differences variant - base with the
// half-width of its 95 % interval, marked where the interval leaves out 0,
// and the change in per cent of the base's mean; as a text table (one
// column per variant), CSV (one row per figure and variant) or JSON (the
// variants in a list, each shaped like zuvlab stats' JSON with a
// difference object in place of each value). The rows are those of every
// scenario: a service or resource that only some have shows, for a side
// that lacks it, "-" in the text and no value (empty, null) in the data,
// and has no interval. With a ranking (--best), the intervals of each
// scenario against the best of the others follow.
#ifndef ZUV_LAB_OUTPUT_COMPARE_REPORT_H_
#define ZUV_LAB_OUTPUT_COMPARE_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/output/figure_names.h"
#include "lab/output/printer.h"
#include "stats/best.h"
#include "stats/figures_tally.h"

namespace zuv::lab {

// A service or resource that at least one scenario has, paired by its
// code: its index in each scenario's rows, or -1 where a scenario lacks it.
struct CompareRow {
  Section section = Section::kService;
  int code = 0;
  std::vector<long> at;  // per scenario, the base first
};

// What a figure shows in one variant's column: the base's and the
// variant's summaries of it and their paired differences; null for a side
// that lacks the row (and then no difference either).
struct CompareCell {
  const stats::Summary* base = nullptr;
  const stats::Summary* variant = nullptr;
  const stats::Summary* difference = nullptr;
};

// The ranking of the scenarios by one figure: which can be the best.
struct BestReport {
  std::string metric;     // the figure's name, as --best takes it
  bool higherIsBetter = true;
  stats::BestComparison comparison;  // per scenario, the base first
};

struct CompareReport {
  std::vector<std::string> paths;  // the base first, then the variants
  std::uint16_t seedFrom = 0;  // the base seed
  std::size_t n = 0;
  bool independent = false;  // each scenario on seeds of its own
  RunSpan span;
  std::vector<std::vector<std::uint16_t>> seeds;  // per scenario, by replication
  std::vector<stats::ScenarioLabels> labels;    // per scenario
  std::vector<stats::FiguresSummary> own;       // per scenario, over its own runs
  std::vector<stats::DifferenceSummary> diffs;  // per variant
  std::vector<bool> sameArrivals;               // per variant
  std::optional<BestReport> best;
  // The one table of the CSV output: "differences", "best", "seeds" or
  // "hours" (each scenario's hourly table, when its runs kept one).
  std::string_view table = "differences";
  // Per scenario, its day, for the hourly tables (none: no table); and
  // whether the text shows them.
  std::vector<DayShape> days;
  bool hoursInText = false;

  // The rows of a section: the base's in its order, then those that only
  // variants have, in the order they first appear.
  std::vector<CompareRow> Rows(Section section) const;
  // The cell of figure `key` of `row` for variant v (0 for the first).
  CompareCell Cell(std::size_t v, const CompareRow& row, std::size_t key) const;
  // The mean wait per customer of a service row for variant v, as the
  // summaries of a cell: each over the replications, without spread or
  // extremes. cell() points into it.
  struct CustomerCell {
    stats::Summary base, variant, difference;
    bool hasBase = false, hasVariant = false, paired = false;
    CompareCell cell() const {
      return {hasBase ? &base : nullptr, hasVariant ? &variant : nullptr,
              paired ? &difference : nullptr};
    }
  };
  CustomerCell Customers(std::size_t v, const CompareRow& row) const;

  std::string Report(Format format) const;
  std::string Text() const;
  // The text report handed to `write` in pieces as it is made, each of
  // at least kTextPiece bytes but the last: a report of many services
  // need not be held whole. A report shorter than that comes in one piece.
  static constexpr std::size_t kTextPiece = std::size_t{1} << 22;
  void WriteText(const std::function<void(std::string_view)>& write) const;
  std::string Csv() const;
  std::string Json() const;
};

// The run's figures in the order a comparison shows them: the money first
// (profit, revenue, costs), then the others in their table's order.
std::vector<std::size_t> CompareRunOrder();

// The change of a difference in per cent of the base's mean (of its
// magnitude, so that a loss made smaller is a positive change); NaN where
// the base's mean is 0 or missing.
double RelativeChange(const stats::Summary& base, const stats::Summary& difference);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_COMPARE_REPORT_H_
