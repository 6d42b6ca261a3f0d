/*
 * Sums the figures of many replications in flat vectors with one position per figure: the run's,
 * then each service row's, then each resource row's. Adding and summarising both walk this order
 * with a running position, so the two walks and Width must change together. Values gather in the
 * current chunk, which is merged into the total at each multiple of kChunk. Summarize merges
 * copies, so it can be called in mid-chunk without disturbing the sums. The paired differences
 * follow the same scheme over row pairs fixed at construction.
 */
#include "stats/figures_tally.h"

#include <map>
#include <stdexcept>

namespace zuv::stats {
namespace {

// Each base row with the variant's first row of its code.
template <typename Labels>
std::vector<RowPair> PairByCode(const Labels& base, const Labels& variant) {
  // Walking backwards lets the lowest index write last: variant codes 7, 9, 7 map 7 to row 0, not
  // row 2. Base rows that share a code all get that same variant row.
  std::map<int, std::size_t> first;
  for (std::size_t v = variant.size(); v-- > 0;) first[variant[v].code] = v;
  std::vector<RowPair> pairs;
  for (std::size_t b = 0; b < base.size(); ++b) {
    if (auto found = first.find(base[b].code); found != first.end()) {
      pairs.push_back({b, found->second});
    }
  }
  return pairs;
}

std::size_t Width(std::size_t services, std::size_t resources) {
  return kRunFigures.size() + services * kServiceFigures.size() +
         resources * kResourceFigures.size();
}

// Merges `later` into `total`, which takes its shape when still empty.
template <typename Part>
void MergeInto(std::vector<Part>& total, const std::vector<Part>& later) {
  // An empty `later` must leave the total alone, since the loop below reads an item of `later` for
  // each one in `total`.
  if (later.empty()) return;
  if (total.empty()) {
    total = later;
    return;
  }
  for (std::size_t k = 0; k < total.size(); ++k) total[k].Merge(later[k]);
}

}  // namespace

// A mean of 30 over 4 started customers gives {120, 4}. With none started the waits are 0 without
// touching the mean, as a NaN there would spoil the sum.
std::array<double, 2> CustomerWaits(const ServiceRow& row) {
  const double started = row[ServiceIndex("started")];
  return {started > 0 ? row[ServiceIndex("wait_mean")] * started : 0, started};
}

// The figure tallies stay empty until the first replication or chunk; Summarize reads a missing
// position as an empty tally.
FiguresTally::FiguresTally(std::size_t services, std::size_t resources)
    : services_(services),
      resources_(resources),
      ratioTotal_(services),
      ratioChunk_(services) {}

void FiguresTally::Add(const RunFigures& figures) {
  if (figures.services.size() != services_ ||
      figures.resources.size() != resources_) {
    throw std::invalid_argument("run figures of another scenario");
  }
  // After a short chunk the count no longer falls on chunk boundaries: after 64 + 10 replications
  // the next chunk would end after 54 more.
  if (shortChunk_) throw std::logic_error("a replication after a short chunk");
  if (chunk_.empty()) chunk_.resize(Width(services_, resources_));
  ++replications_;
  if (!figures.notice.empty()) ++notices_;
  // The figures' updates are independent of each other and overlap.
  Tally* tally = chunk_.data();
  for (double v : figures.run) (tally++)->Add(v);
  for (const ServiceRow& row : figures.services) {
    for (double v : row) (tally++)->Add(v);
  }
  for (const ResourceRow& row : figures.resources) {
    for (double v : row) (tally++)->Add(v);
  }
  for (std::size_t s = 0; s < services_; ++s) {
    auto [waits, customers] = CustomerWaits(figures.services[s]);
    ratioChunk_[s].Add(waits, customers);
  }
  hoursChunk_.Add(figures.hours);
  if (replications_ % kChunk == 0) EndChunk();
}

// Merges the finished chunk behind the earlier ones, an order that fixes the rounding. The tallies
// are cleared in place, so chunk_ keeps the width Add relies on.
void FiguresTally::EndChunk() {
  MergeInto(total_, chunk_);
  for (Tally& tally : chunk_) tally.Clear();
  MergeInto(ratioTotal_, ratioChunk_);
  ratioChunk_.assign(ratioChunk_.size(), RatioTally{});
  hoursTotal_.Merge(hoursChunk_);
  hoursChunk_.Clear();
}

void FiguresTally::AddChunk(const FiguresTally& chunk) {
  if (chunk.services_ != services_ || chunk.resources_ != resources_) {
    throw std::invalid_argument("a chunk of another scenario");
  }
  // This tally must hold whole chunks only, with no short one among them, and the incoming one
  // must fit in a single chunk.
  if (replications_ % kChunk != 0 || shortChunk_ || chunk.replications_ > kChunk) {
    throw std::logic_error("a chunk out of line");
  }
  // An empty chunk must stop here, or it would count as short and bar every later one.
  if (chunk.replications_ == 0) return;
  replications_ += chunk.replications_;
  notices_ += chunk.notices_;
  // A full chunk has already been through EndChunk, so its sums lie in its total_; one of 10
  // replications still has them in chunk_.
  MergeInto(total_, chunk.replications_ == kChunk ? chunk.total_ : chunk.chunk_);
  MergeInto(ratioTotal_, chunk.replications_ == kChunk ? chunk.ratioTotal_ : chunk.ratioChunk_);
  hoursTotal_.Merge(chunk.replications_ == kChunk ? chunk.hoursTotal_ : chunk.hoursChunk_);
  shortChunk_ = chunk.replications_ < kChunk;
}

FiguresSummary FiguresTally::Summarize() const {
  // Figure by figure, the whole chunks and then the chunk being added.
  auto column = [this](std::size_t at) {
    // Before the first chunk is merged there is no total, so the current chunk is summarised
    // alone.
    if (at >= total_.size()) {
      return at < chunk_.size() ? chunk_[at].Summarize() : Tally{}.Summarize();
    }
    // With nothing pending for this figure the total is summarised as it stands.
    if (at >= chunk_.size() || chunk_[at].count() == 0) return total_[at].Summarize();
    Tally tally = total_[at];
    tally.Merge(chunk_[at]);
    return tally.Summarize();
  };
  std::vector<RatioTally> ratios = ratioTotal_;
  MergeInto(ratios, ratioChunk_);
  FiguresSummary out;
  out.replications = replications_;
  out.notices = notices_;
  std::size_t at = 0;
  for (std::size_t k = 0; k < kRunFigures.size(); ++k) out.run.push_back(column(at++));
  for (std::size_t s = 0; s < services_; ++s) {
    std::vector<Summary>& row = out.services.emplace_back();
    for (std::size_t k = 0; k < kServiceFigures.size(); ++k) row.push_back(column(at++));
  }
  for (std::size_t r = 0; r < resources_; ++r) {
    std::vector<Summary>& row = out.resources.emplace_back();
    for (std::size_t k = 0; k < kResourceFigures.size(); ++k) row.push_back(column(at++));
  }
  for (const RatioTally& ratio : ratios) out.customerWaits.push_back(ratio.Summarize());
  HourlyTally hours = hoursTotal_;
  hours.Merge(hoursChunk_);
  out.hours = hours.Summarize();
  return out;
}

// The pairs are declared before the ratio tallies in the class, so they are already built when
// their number sizes those tallies.
DifferenceTally::DifferenceTally(const ScenarioLabels& base,
                                 const ScenarioLabels& variant)
    : servicePairs_(PairByCode(base.services, variant.services)),
      resourcePairs_(PairByCode(base.resources, variant.resources)),
      ratioTotal_(servicePairs_.size()),
      ratioChunk_(servicePairs_.size()) {}

// The replication is counted even when a NaN keeps some figures out of their triples, so chunk
// boundaries are the same for all figures. The checked at() throws when the figures have fewer
// rows than the labels promised.
void DifferenceTally::Add(const RunFigures& base, const RunFigures& variant) {
  if (chunk_.empty()) chunk_.resize(Width(servicePairs_.size(), resourcePairs_.size()));
  ++count_;
  Triple* triple = chunk_.data();
  for (std::size_t k = 0; k < kRunFigures.size(); ++k) (triple++)->Add(base.run[k], variant.run[k]);
  for (const RowPair& pair : servicePairs_) {
    const ServiceRow& b = base.services.at(pair.base);
    const ServiceRow& v = variant.services.at(pair.variant);
    for (std::size_t k = 0; k < kServiceFigures.size(); ++k) (triple++)->Add(b[k], v[k]);
  }
  for (const RowPair& pair : resourcePairs_) {
    const ResourceRow& b = base.resources.at(pair.base);
    const ResourceRow& v = variant.resources.at(pair.variant);
    for (std::size_t k = 0; k < kResourceFigures.size(); ++k) (triple++)->Add(b[k], v[k]);
  }
  for (std::size_t p = 0; p < servicePairs_.size(); ++p) {
    auto [yb, xb] = CustomerWaits(base.services.at(servicePairs_[p].base));
    auto [yv, xv] = CustomerWaits(variant.services.at(servicePairs_[p].variant));
    ratioChunk_[p].Add(yb, xb, yv, xv);
  }
  if (count_ % kChunk == 0) {
    MergeInto(total_, chunk_);
    for (Triple& triple : chunk_) triple.Clear();
    MergeInto(ratioTotal_, ratioChunk_);
    ratioChunk_.assign(ratioChunk_.size(), RatioDifferenceTally{});
  }
}

DifferenceSummary DifferenceTally::Summarize() const {
  std::vector<RatioDifferenceTally> ratios = ratioTotal_;
  MergeInto(ratios, ratioChunk_);
  DifferenceSummary out;
  for (const RatioDifferenceTally& ratio : ratios) out.customerWaits.push_back(ratio.Summarize());
  out.servicePairs = servicePairs_;
  out.resourcePairs = resourcePairs_;
  // Figure by figure, the whole chunks and then the chunk being added.
  std::size_t at = 0;
  // `at` runs on from call to call, so the calls below must keep the order run, services,
  // resources in which Add filled the triples.
  auto split = [this, &at](std::size_t figures, std::vector<Summary>& b, std::vector<Summary>& v,
                           std::vector<Summary>& d) {
    for (std::size_t k = 0; k < figures; ++k, ++at) {
      Triple triple;
      // A position not yet in either vector leaves the triple empty.
      if (at < total_.size()) triple = total_[at];
      if (at < chunk_.size()) triple.Merge(chunk_[at]);
      b.push_back(triple.base.Summarize());
      v.push_back(triple.variant.Summarize());
      d.push_back(triple.difference.Summarize());
    }
  };
  split(kRunFigures.size(), out.baseRun, out.variantRun, out.run);
  for (std::size_t i = 0; i < servicePairs_.size(); ++i) {
    split(kServiceFigures.size(), out.baseServices.emplace_back(),
          out.variantServices.emplace_back(), out.services.emplace_back());
  }
  for (std::size_t i = 0; i < resourcePairs_.size(); ++i) {
    split(kResourceFigures.size(), out.baseResources.emplace_back(),
          out.variantResources.emplace_back(), out.resources.emplace_back());
  }
  return out;
}

}  // namespace zuv::stats
