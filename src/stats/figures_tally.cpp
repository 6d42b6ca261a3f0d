#include "stats/figures_tally.h"

#include <stdexcept>

namespace zuv::stats {
namespace {

template <typename Labels>
std::vector<RowPair> PairByCode(const Labels& base, const Labels& variant) {
  std::vector<RowPair> pairs;
  for (std::size_t b = 0; b < base.size(); ++b) {
    for (std::size_t v = 0; v < variant.size(); ++v) {
      if (base[b].code == variant[v].code) {
        pairs.push_back({b, v});
        break;
      }
    }
  }
  return pairs;
}

}  // namespace

FiguresTally::FiguresTally(std::size_t services, std::size_t resources)
    : services_(services),
      resources_(resources),
      width_(kRunFigures.size() + services * kServiceFigures.size() +
             resources * kResourceFigures.size()) {}

void FiguresTally::Add(const RunFigures& figures) {
  if (figures.services.size() != services_ ||
      figures.resources.size() != resources_) {
    throw std::invalid_argument("run figures of another scenario");
  }
  ++replications_;
  if (!figures.notice.empty()) ++notices_;
  values_.insert(values_.end(), figures.run.begin(), figures.run.end());
  for (const ServiceRow& row : figures.services) {
    values_.insert(values_.end(), row.begin(), row.end());
  }
  for (const ResourceRow& row : figures.resources) {
    values_.insert(values_.end(), row.begin(), row.end());
  }
}

FiguresSummary FiguresTally::Summarize() const {
  // Each figure's tally takes its values in replication order; going row by
  // row lets the figures' independent updates overlap.
  std::vector<Tally> tallies(width_);
  for (std::size_t i = 0; i < replications_; ++i) {
    const double* row = values_.data() + i * width_;
    for (std::size_t k = 0; k < width_; ++k) tallies[k].Add(row[k]);
  }
  auto column = [&tallies](std::size_t at) { return tallies[at].Summarize(); };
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
  return out;
}

DifferenceTally::DifferenceTally(const ScenarioLabels& base,
                                 const ScenarioLabels& variant)
    : service_pairs_(PairByCode(base.services, variant.services)),
      resource_pairs_(PairByCode(base.resources, variant.resources)),
      run_(kRunFigures.size()),
      services_(service_pairs_.size(), std::vector<Triple>(kServiceFigures.size())),
      resources_(resource_pairs_.size(), std::vector<Triple>(kResourceFigures.size())) {}

void DifferenceTally::Add(const RunFigures& base, const RunFigures& variant) {
  ++count_;
  for (std::size_t k = 0; k < run_.size(); ++k) run_[k].Add(base.run[k], variant.run[k]);
  for (std::size_t i = 0; i < service_pairs_.size(); ++i) {
    const ServiceRow& b = base.services.at(service_pairs_[i].base);
    const ServiceRow& v = variant.services.at(service_pairs_[i].variant);
    for (std::size_t k = 0; k < kServiceFigures.size(); ++k) services_[i][k].Add(b[k], v[k]);
  }
  for (std::size_t i = 0; i < resource_pairs_.size(); ++i) {
    const ResourceRow& b = base.resources.at(resource_pairs_[i].base);
    const ResourceRow& v = variant.resources.at(resource_pairs_[i].variant);
    for (std::size_t k = 0; k < kResourceFigures.size(); ++k) resources_[i][k].Add(b[k], v[k]);
  }
}

DifferenceSummary DifferenceTally::Summarize() const {
  DifferenceSummary out;
  out.service_pairs = service_pairs_;
  out.resource_pairs = resource_pairs_;
  auto split = [](const std::vector<Triple>& row, std::vector<Summary>& b,
                  std::vector<Summary>& v, std::vector<Summary>& d) {
    for (const Triple& t : row) {
      b.push_back(t.base.Summarize());
      v.push_back(t.variant.Summarize());
      d.push_back(t.difference.Summarize());
    }
  };
  split(run_, out.base_run, out.variant_run, out.run);
  for (const auto& row : services_) {
    split(row, out.base_services.emplace_back(), out.variant_services.emplace_back(),
          out.services.emplace_back());
  }
  for (const auto& row : resources_) {
    split(row, out.base_resources.emplace_back(), out.variant_resources.emplace_back(),
          out.resources.emplace_back());
  }
  return out;
}

}  // namespace zuv::stats
