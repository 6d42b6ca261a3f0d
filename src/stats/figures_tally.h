// Every figure of a run summarised over replications, and the paired
// differences of a variant's figures to a base's.
#ifndef ZUV_STATS_FIGURES_TALLY_H_
#define ZUV_STATS_FIGURES_TALLY_H_

#include <cmath>
#include <cstddef>
#include <vector>

#include "stats/hourly_figures.h"
#include "stats/ratio.h"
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
  // Per service, the mean wait per customer over all replications: the
  // waits of every replication over its customers started (CustomerWaits).
  std::vector<RatioSummary> customerWaits;
  // By row of the hourly table (HourlyTally), when the runs kept one.
  std::vector<std::array<Summary, kHourFigures.size()>> hours;
};

// A replication's waits of a service's started customers and their number,
// from its figures (wait_mean x started, started).
std::array<double, 2> CustomerWaits(const ServiceRow& row);

// Replications are summed in chunks of kChunk consecutive ones: each
// chunk's values one by one into empty tallies, then the chunks merged into
// the total in order. The bits depend on the values and their order alone,
// not on the thread that summed a chunk, so that a chunk summed apart (in a
// tally of its own, handed to AddChunk) gives what adding its replications
// one by one gives, for every number of threads.
inline constexpr std::size_t kChunk = 64;

// Summarises the figures of replications of one scenario, added in
// replication order. Every added RunFigures must have `services` and
// `resources` rows for the scenario's labels given at construction. Its
// size does not grow with the replications.
class FiguresTally {
 public:
  FiguresTally(std::size_t services, std::size_t resources);

  // Throws std::invalid_argument when the rows do not match the shape.
  void Add(const RunFigures& figures);
  // Adds the replications of `chunk`, a tally of the same shape given at
  // most kChunk of them and nothing else, as if added one by one. This
  // tally must be at a chunk's start (count() a multiple of kChunk), and
  // only the last chunk may be short; throws std::logic_error otherwise.
  void AddChunk(const FiguresTally& chunk);
  std::size_t count() const { return replications_; }
  FiguresSummary Summarize() const;

 private:
  void EndChunk();

  std::size_t services_;
  std::size_t resources_;
  std::size_t replications_ = 0;
  std::size_t notices_ = 0;
  bool shortChunk_ = false;   // a short chunk came in: no more may follow
  // Figure by figure, made at the first replication (or chunk).
  std::vector<Tally> total_;  // of the whole chunks
  std::vector<Tally> chunk_;  // of the chunk being added
  std::vector<RatioTally> ratioTotal_;  // per service, as total_
  std::vector<RatioTally> ratioChunk_;
  HourlyTally hoursTotal_;  // of the hourly rows, as total_
  HourlyTally hoursChunk_;
};

// Paired differences variant - base, replication by replication (the same
// seeds), each figure's base, variant and difference over the same
// replications: those in which both have a value. Services and resources
// are paired by code: those the base has and the variant lacks (or the
// other way round) are left out. `pairs` give, for each kept row, its index
// in the base and in the variant.
struct RowPair {
  std::size_t base = 0;
  std::size_t variant = 0;
};
struct DifferenceSummary {
  std::vector<Summary> baseRun, variantRun, run;
  std::vector<RowPair> servicePairs, resourcePairs;
  std::vector<std::vector<Summary>> baseServices, variantServices, services;
  std::vector<std::vector<Summary>> baseResources, variantResources, resources;
  // Per service pair, the mean wait per customer of each and its difference.
  std::vector<RatioDifferenceTally::Result> customerWaits;
};

class DifferenceTally {
 public:
  DifferenceTally(const ScenarioLabels& base, const ScenarioLabels& variant);

  // Summed in chunks of kChunk replications as FiguresTally is.
  void Add(const RunFigures& base, const RunFigures& variant);
  std::size_t count() const { return count_; }
  DifferenceSummary Summarize() const;

 private:
  // Of one figure: the base, the variant and the difference, all over the
  // replications in which both have a value, so that the difference of the
  // means is the mean of the differences.
  struct Triple {
    Tally base, variant, difference;
    void Add(double b, double v) {
      if (std::isnan(b) || std::isnan(v)) return;
      base.Add(b);
      variant.Add(v);
      difference.Add(v - b);
    }
    void Merge(const Triple& later) {
      base.Merge(later.base);
      variant.Merge(later.variant);
      difference.Merge(later.difference);
    }
    void Clear() {
      base.Clear();
      variant.Clear();
      difference.Clear();
    }
  };
  std::size_t count_ = 0;
  std::vector<RowPair> servicePairs_, resourcePairs_;
  // Figure by figure: the run's, then each service pair's, then each
  // resource pair's; made at the first replication.
  std::vector<Triple> total_;  // of the whole chunks
  std::vector<Triple> chunk_;  // of the chunk being added
  std::vector<RatioDifferenceTally> ratioTotal_;  // per service pair, as total_
  std::vector<RatioDifferenceTally> ratioChunk_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_FIGURES_TALLY_H_
