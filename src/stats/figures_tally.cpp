#include "stats/figures_tally.h"

#include <stdexcept>

namespace zuv::stats {
namespace {

std::vector<Summary> SummarizeRow(const std::vector<Tally>& tallies) {
  std::vector<Summary> out;
  out.reserve(tallies.size());
  for (const Tally& t : tallies) out.push_back(t.Summarize());
  return out;
}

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
    : run_(kRunKeys.size()),
      services_(services, std::vector<Tally>(kServiceKeys.size())),
      resources_(resources, std::vector<Tally>(kResourceKeys.size())) {}

void FiguresTally::Add(const RunFigures& figures) {
  if (figures.services.size() != services_.size() ||
      figures.resources.size() != resources_.size()) {
    throw std::invalid_argument("run figures of another scenario");
  }
  ++replications_;
  if (!figures.notice.empty()) ++notices_;
  for (std::size_t k = 0; k < run_.size(); ++k) run_[k].Add(figures.run[k]);
  for (std::size_t s = 0; s < services_.size(); ++s) {
    for (std::size_t k = 0; k < kServiceKeys.size(); ++k) {
      services_[s][k].Add(figures.services[s][k]);
    }
  }
  for (std::size_t r = 0; r < resources_.size(); ++r) {
    for (std::size_t k = 0; k < kResourceKeys.size(); ++k) {
      resources_[r][k].Add(figures.resources[r][k]);
    }
  }
}

FiguresSummary FiguresTally::Summarize() const {
  FiguresSummary out;
  out.replications = replications_;
  out.notices = notices_;
  out.run = SummarizeRow(run_);
  for (const auto& row : services_) out.services.push_back(SummarizeRow(row));
  for (const auto& row : resources_) out.resources.push_back(SummarizeRow(row));
  return out;
}

DifferenceTally::DifferenceTally(const ScenarioLabels& base,
                                 const ScenarioLabels& variant)
    : service_pairs_(PairByCode(base.services, variant.services)),
      resource_pairs_(PairByCode(base.resources, variant.resources)),
      run_(kRunKeys.size()),
      services_(service_pairs_.size(), std::vector<Triple>(kServiceKeys.size())),
      resources_(resource_pairs_.size(), std::vector<Triple>(kResourceKeys.size())) {}

void DifferenceTally::Add(const RunFigures& base, const RunFigures& variant) {
  ++count_;
  for (std::size_t k = 0; k < run_.size(); ++k) run_[k].Add(base.run[k], variant.run[k]);
  for (std::size_t i = 0; i < service_pairs_.size(); ++i) {
    const ServiceRow& b = base.services.at(service_pairs_[i].base);
    const ServiceRow& v = variant.services.at(service_pairs_[i].variant);
    for (std::size_t k = 0; k < kServiceKeys.size(); ++k) services_[i][k].Add(b[k], v[k]);
  }
  for (std::size_t i = 0; i < resource_pairs_.size(); ++i) {
    const ResourceRow& b = base.resources.at(resource_pairs_[i].base);
    const ResourceRow& v = variant.resources.at(resource_pairs_[i].variant);
    for (std::size_t k = 0; k < kResourceKeys.size(); ++k) resources_[i][k].Add(b[k], v[k]);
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
