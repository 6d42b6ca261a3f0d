// Every figure of a run summarised over replications, and the paired
// differences of a variant's figures to a base's.
#ifndef ZUV_STATS_FIGURES_TALLY_H_
#define ZUV_STATS_FIGURES_TALLY_H_

#include <cstddef>
#include <vector>

#include "stats/run_figures.h"
#include "stats/summary.h"

namespace zuv::stats {

// The summaries of every figure, shaped like RunFigures.
struct FiguresSummary {
  std::size_t replications = 0;
  std::size_t notices = 0;  // replications in which the endless-run notice fired
  std::vector<Summary> run;                    // kRunFigures
  std::vector<std::vector<Summary>> services;  // per service, kServiceFigures
  std::vector<std::vector<Summary>> resources; // per resource, kResourceFigures
};

// Summarises the figures of replications of one scenario, added in
// replication order. Every added RunFigures must have `services` and
// `resources` rows for the scenario's labels given at construction. Adding
// only keeps the values, so that a thread handing on many short runs is not
// held up; Summarize goes through them figure by figure, in the order
// added, so the result depends on that order alone.
class FiguresTally {
 public:
  FiguresTally(std::size_t services, std::size_t resources);

  // Throws std::invalid_argument when the rows do not match the shape.
  void Add(const RunFigures& figures);
  std::size_t count() const { return replications_; }
  FiguresSummary Summarize() const;

 private:
  std::size_t services_;
  std::size_t resources_;
  std::size_t width_;  // values per replication
  std::size_t replications_ = 0;
  std::size_t notices_ = 0;
  std::vector<double> values_;  // replication by replication
};

// Paired differences variant - base, replication by replication (the same
// seeds). Services and resources are paired by code: those the base has
// and the variant lacks (or the other way round) are left out. `pairs` give,
// for each kept row, its index in the base and in the variant.
struct RowPair {
  std::size_t base = 0;
  std::size_t variant = 0;
};
struct DifferenceSummary {
  std::vector<Summary> base_run, variant_run, run;
  std::vector<RowPair> service_pairs, resource_pairs;
  std::vector<std::vector<Summary>> base_services, variant_services, services;
  std::vector<std::vector<Summary>> base_resources, variant_resources, resources;
};

class DifferenceTally {
 public:
  DifferenceTally(const ScenarioLabels& base, const ScenarioLabels& variant);

  void Add(const RunFigures& base, const RunFigures& variant);
  std::size_t count() const { return count_; }
  DifferenceSummary Summarize() const;

 private:
  struct Triple {  // of one figure: the base, the variant, the difference
    Tally base, variant, difference;
    void Add(double b, double v) {
      base.Add(b);
      variant.Add(v);
      difference.Add(v - b);
    }
  };
  std::size_t count_ = 0;
  std::vector<RowPair> service_pairs_, resource_pairs_;
  std::vector<Triple> run_;
  std::vector<std::vector<Triple>> services_, resources_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_FIGURES_TALLY_H_
