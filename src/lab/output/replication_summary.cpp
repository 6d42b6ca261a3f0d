#include "lab/output/replication_summary.h"

#include <cmath>
#include <stdexcept>

#include "lab/cli/arguments.h"
#include "lab/output/data_format.h"
#include "lab/output/text_table.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

using stats::Summary;

constexpr std::size_t kNumberWidth = 13;

std::string TextHeader(std::string_view title) {
  std::string line = AlignLeft(std::string(title), kWordsWidth);
  for (const char* column : {"priemer", "+- 95 %", "sm. odch.", "min", "max"}) {
    line += AlignRight(column, kNumberWidth);
  }
  return line + "\n";
}

// The count follows where some replications had no value of the figure.
std::string TextRow(Section section, std::size_t key, const Summary& s, bool integral,
                    std::size_t replications) {
  std::string line = AlignLeft("  " + FigureWords(section, key), kWordsWidth);
  const double scale = TextScale(section, key);
  for (double v : {s.mean, s.half_width, s.sd}) {
    line += AlignRight(TextNumber(v * scale), kNumberWidth);
  }
  for (double v : {s.min, s.max}) {
    line += AlignRight(TextNumber(v * scale, integral ? 0 : 2), kNumberWidth);
  }
  if (s.n < replications) line += "   n = " + std::to_string(s.n);
  return line + "\n";
}

// The statistics of a summary as fields of a record, after its count.
std::string SummaryFields(const Summary& s, const Printer& printer) {
  std::string out;
  for (auto [key, value] : {std::pair{"mean", s.mean}, {"sd", s.sd},
                            {"half_width", s.half_width}, {"min", s.min}, {"max", s.max}}) {
    out += printer.Field(key, printer.Number(value));
  }
  return out;
}

std::string CsvRow(std::string_view section, std::string code, std::string_view key,
                   const Summary& s) {
  return std::string(section) + "," + code + "," + std::string(key) + "," +
         std::to_string(s.n) + SummaryFields(s, PrinterFor(Format::kCsv)) + "\n";
}

}  // namespace

std::string JsonSummary(const Summary& s) {
  return "{\"n\": " + std::to_string(s.n) + SummaryFields(s, PrinterFor(Format::kJson)) + "}";
}

ReplicationSummary::ReplicationSummary(std::string scenario,
                                       const stats::ScenarioLabels& labels,
                                       const ReplicationPlan& plan)
    : scenario_(std::move(scenario)),
      labels_(labels),
      plan_(plan),
      metric_(FindFigure(labels, plan.metric).value_or(FigureRef{})),
      tally_(labels.services.size(), labels.resources.size()),
      pilot_tally_(labels.services.size(), labels.resources.size()) {}

double ReplicationSummary::PrecisionTarget() const {
  double gamma = plan_.precision_percent.value_or(0) / 100;
  return gamma / (1 + gamma);
}

std::size_t ReplicationSummary::PilotSize() const {
  return std::min(std::max(plan_.count, kLeastForPrecision), plan_.max);
}

namespace {

Summary SummaryOf(const stats::FiguresSummary& sum, FigureRef figure) {
  switch (figure.section) {
    case Section::kRun:
      return sum.run[figure.key];
    case Section::kService:
      return sum.services[figure.row][figure.key];
    case Section::kResource:
      return sum.resources[figure.row][figure.key];
  }
  return {};
}

}  // namespace

Summary ReplicationSummary::MetricSummary() const {
  return SummaryOf(tally_.Summarize(), metric_);
}

std::size_t ReplicationSummary::Wanted() const {
  auto left = [](std::size_t all, std::size_t made) { return all > made ? all - made : 0; };
  if (!plan_.precision_percent) {
    // This shard's replications: every shards-th from the shard-th.
    const std::size_t limit = plan_.Limit();
    const std::size_t own = limit > plan_.shard ? (limit - plan_.shard - 1) / plan_.shards + 1 : 0;
    return left(own, tally_.count());
  }
  if (pilot_count_ < PilotSize()) return PilotSize() - pilot_count_;
  return left(planned_, tally_.count());
}

void ReplicationSummary::EndPilot() {
  // The production stage's size from the pilot's half-width and mean; a
  // pilot without an interval (fewer than two values) takes the most.
  const std::size_t pilot = PilotSize();
  Summary s = SummaryOf(pilot_tally_.Summarize(), metric_);
  double ratio = s.half_width / (PrecisionTarget() * std::fabs(s.mean));
  double wanted = std::ceil(static_cast<double>(pilot) * ratio * ratio);
  const std::size_t most = plan_.max - pilot;
  // A NaN ratio fails the comparison too.
  std::size_t asked = wanted <= static_cast<double>(most)
                          ? std::max(pilot, static_cast<std::size_t>(wanted))
                          : most;
  planned_ = std::min(asked, most);
}

void ReplicationSummary::EndProduction() {
  Summary s = MetricSummary();
  reached_ = s.half_width <= PrecisionTarget() * std::fabs(s.mean);
}

bool ReplicationSummary::Add(const stats::RunFigures& figures) {
  const bool pilot = plan_.precision_percent && pilot_count_ < PilotSize();
  if (pilot) {
    pilot_tally_.Add(figures);
    if (++pilot_count_ == PilotSize()) EndPilot();
  } else {
    tally_.Add(figures);
    seeds_.push_back(static_cast<std::uint16_t>(figures.run[stats::RunIndex("seed")]));
    if (!plan_.precision_percent) return true;
    if (tally_.count() >= planned_) {
      EndProduction();
      return false;
    }
  }
  return Wanted() > 0;
}

bool ReplicationSummary::AddChunk(const stats::FiguresTally& chunk,
                                  const std::vector<std::uint16_t>& seeds) {
  const bool pilot = plan_.precision_percent && pilot_count_ < PilotSize();
  if (chunk.count() > Wanted()) throw std::logic_error("a chunk beyond the stage");
  if (pilot) {
    pilot_tally_.AddChunk(chunk);
    pilot_count_ += chunk.count();
    if (pilot_count_ == PilotSize()) EndPilot();
  } else {
    tally_.AddChunk(chunk);
    seeds_.insert(seeds_.end(), seeds.begin(), seeds.end());
    if (plan_.precision_percent && tally_.count() == planned_) EndProduction();
  }
  return Wanted() > 0;
}

std::string ReplicationSummary::Report(Format format) const {
  switch (format) {
    case Format::kText:
      return TextReport();
    case Format::kCsv:
      return CsvReport();
    case Format::kJson:
      return JsonReport();
  }
  return {};
}

std::string ReplicationSummary::TextReport() const {
  stats::FiguresSummary sum = tally_.Summarize();
  std::size_t n = sum.replications;
  std::string out = "Scenar: " + Visible(scenario_) + "\n";
  out += "Replikacie: " + std::to_string(n);
  if (n > 0 && plan_.shards > 1) {
    // A shard: every N-th replication, from the K-th.
    std::size_t first = plan_.shard;
    out += " (cast " + std::to_string(plan_.shard) + "/" + std::to_string(plan_.shards) +
           ": replikaci" + (n == 1 ? "a " : "e ") + std::to_string(first);
    if (n > 1) {
      out += ", " + std::to_string(first + plan_.shards) + " ... " +
             std::to_string(first + (n - 1) * plan_.shards);
    }
    out += ")";
  }
  out += ", semienka z permutacie so zakladom " + std::to_string(plan_.seed_from) +
         " (zoznam na konci), interval spolahlivosti 95 % zo Studentovho t\n";
  out += SpanLine(plan_.span);
  if (plan_.precision_percent) {
    out += "Presnost: dvojstupnovy postup, chyba priemeru " + plan_.metric + " najviac " +
           DataNumber(*plan_.precision_percent) + " %, teda polsirka najviac " +
           TextNumber(100 * PrecisionTarget(), 2) + " % priemeru; pilot " +
           std::to_string(pilot_count_) + " replikacii (mimo suhrnu) urcil " +
           std::to_string(n) + " dalsich, ";
    out += reached_ ? "presnost dosiahnuta\n" : "presnost nedosiahnuta\n";
  }
  if (sum.notices > 0) {
    out += "Upozornenie na nekonecny beh: v " + std::to_string(sum.notices) + " z " +
           std::to_string(n) + " replikacii\n";
  }
  (out += '\n') += TextHeader("Beh");
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    if (k == stats::RunIndex("seed")) continue;  // the seed is in the header
    out += TextRow(Section::kRun, k, sum.run[k], FigureIntegral(Section::kRun, k), n);
  }
  for (std::size_t s = 0; s < labels_.services.size(); ++s) {
    const stats::ServiceLabel& label = labels_.services[s];
    (out += '\n') += TextHeader(ServiceTitle(label));
    for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
      out += TextRow(Section::kService, k, sum.services[s][k], FigureIntegral(Section::kService, k), n);
    }
  }
  for (std::size_t r = 0; r < labels_.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels_.resources[r];
    (out += '\n') += TextHeader(ResourceTitle(label));
    for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
      out += TextRow(Section::kResource, k, sum.resources[r][k], FigureIntegral(Section::kResource, k),
                     n);
    }
  }
  if (!seeds_.empty()) {
    out += "\nSemienka replikacii (na zaciatku riadku cislo prvej z nich";
    if (plan_.shards > 1) out += ", v riadku kazda " + std::to_string(plan_.shards) + ".";
    out += ")\n";
    out += SeedLines(seeds_, pilot_count_ + plan_.shard, plan_.shards);
  }
  return out;
}

std::string ReplicationSummary::CsvReport() const {
  stats::FiguresSummary sum = tally_.Summarize();
  std::string out = "section,code,key,n,mean,sd,half_width,min,max\n";
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    out += CsvRow("run", "", stats::kRunFigures[k].key, sum.run[k]);
  }
  for (std::size_t s = 0; s < labels_.services.size(); ++s) {
    for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
      out += CsvRow("service", std::to_string(labels_.services[s].code), stats::kServiceFigures[k].key,
                    sum.services[s][k]);
    }
  }
  for (std::size_t r = 0; r < labels_.resources.size(); ++r) {
    for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
      out += CsvRow("resource", std::to_string(labels_.resources[r].code),
                    stats::kResourceFigures[k].key, sum.resources[r][k]);
    }
  }
  out += "\nreplication,seed\n";
  for (std::size_t k = 0; k < seeds_.size(); ++k) {
    out += std::to_string(pilot_count_ + plan_.shard + k * plan_.shards) + "," +
           std::to_string(seeds_[k]) + "\n";
  }
  return out;
}

std::string ReplicationSummary::JsonReport() const {
  stats::FiguresSummary sum = tally_.Summarize();
  std::string out = "{\n  \"scenario\": " + JsonString(scenario_) +
                    ",\n  \"replications\": " + std::to_string(sum.replications) +
                    ",\n  \"seed_from\": " + std::to_string(plan_.seed_from) +
                    ",\n  \"confidence\": 0.95";
  out += ",\n  \"until\": " + (plan_.span.until ? std::to_string(*plan_.span.until) : "null");
  out += ",\n  \"warmup\": " + std::to_string(plan_.span.warmup);
  if (plan_.precision_percent) {
    out += ",\n  \"precision\": {\"procedure\": \"two-stage\", \"percent\": " +
           JsonNumber(*plan_.precision_percent) + ", \"half_width_bound\": " +
           JsonNumber(PrecisionTarget()) + ", \"metric\": " + JsonString(plan_.metric) +
           ", \"pilot\": " + std::to_string(pilot_count_) +
           ", \"max\": " + std::to_string(plan_.max) +
           ", \"reached\": " + (reached_ ? "true" : "false") + "}";
  }
  out += ",\n  \"seeds\": " + JsonSeeds(seeds_);
  if (plan_.shards > 1) {
    out += ",\n  \"shard\": {\"k\": " + std::to_string(plan_.shard) + ", \"of\": " +
           std::to_string(plan_.shards) + "}";
  }
  out += ",\n  \"notices\": " + std::to_string(sum.notices);
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    out += ",\n  " + JsonString(stats::kRunFigures[k].key) + ": " + JsonSummary(sum.run[k]);
  }
  out += ",\n  \"services\": [";
  for (std::size_t s = 0; s < labels_.services.size(); ++s) {
    const stats::ServiceLabel& label = labels_.services[s];
    out += s ? ",\n    {" : "\n    {";
    out += "\"code\": " + std::to_string(label.code) + ", \"name\": " + JsonString(label.name) +
           ", \"unit\": " + JsonString(label.unit);
    for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
      out += ",\n     " + JsonString(stats::kServiceFigures[k].key) + ": " +
             JsonSummary(sum.services[s][k]);
    }
    out += "}";
  }
  out += labels_.services.empty() ? "]" : "\n  ]";
  out += ",\n  \"resources\": [";
  for (std::size_t r = 0; r < labels_.resources.size(); ++r) {
    const stats::ResourceLabel& label = labels_.resources[r];
    out += r ? ",\n    {" : "\n    {";
    out += "\"code\": " + std::to_string(label.code) + ", \"name\": " + JsonString(label.name) +
           ", \"service\": " + (label.service >= 0 ? std::to_string(label.service) : "null");
    for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
      out += ",\n     " + JsonString(stats::kResourceFigures[k].key) + ": " +
             JsonSummary(sum.resources[r][k]);
    }
    out += "}";
  }
  out += labels_.resources.empty() ? "]" : "\n  ]";
  out += "\n}\n";
  return out;
}

}  // namespace zuv::lab
