/*
 * Gathers the figures of replications and renders their summary as text, CSV or JSON. Without
 * precision everything goes into one tally. With it, the first PilotSize replications go into a
 * separate pilot tally, whose sole use is to fix planned_, the size of the production stage; the
 * reports summarise the production tally alone. Add takes one replication and AddChunk a ready
 * tally, both in replication order, since the reports derive each index from a seed's position in
 * seeds_. Wanted tells how many the current stage still lacks.
 */
#include "lab/output/replication_summary.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "lab/cli/arguments.h"
#include "lab/output/data_format.h"
#include "lab/output/hourly_table.h"
#include "lab/output/text_table.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

using stats::Summary;

constexpr std::size_t kNumberWidth = 13;

// Built once, on first use. The rows are filled by position, so TextRow and TextCustomerRow must
// give mean, half-width, deviation, minimum and maximum in this order.
const TextTable& SummaryTable() {
  static const TextTable table({{kWordsWidth, Align::kLeft},
                                {kNumberWidth, Align::kRight, "priemer"},
                                {kNumberWidth, Align::kRight, "+- 95 %"},
                                {kNumberWidth, Align::kRight, "sm. odch."},
                                {kNumberWidth, Align::kRight, "min"},
                                {kNumberWidth, Align::kRight, "max"}});
  return table;
}

// The mark after a row whose interval is corrected for skewness, and its
// ends: "**" where Cochran's rule asks for more replications (SkewnessNotes).
std::string SkewnessMark(double low, double high, std::size_t wanted, stats::FigureKind kind) {
  const Printer& text = PrinterFor(Format::kText);
  return std::string(wanted > 0 ? "   ** " : "   * ") + text.Figure(low, kind, false) + " az " +
         text.Figure(high, kind, false);
}

// The count follows where some replications had no value of the figure.
std::string TextRow(Section section, std::size_t key, const Summary& s,
                    std::size_t replications) {
  // A figure that matters only where it is used disappears from the table when its values are
  // nothing but zeros; the empty string adds no line.
  if (OnlyWhereUsed(section, key) && NothingButZeros(s)) return {};
  const stats::FigureKind kind = FigureKindOf(section, key);
  const bool whole = FigureIntegral(section, key);
  TextTable::Row row = SummaryTable().Start();
  row.Text("  " + FigureWords(section, key));
  for (double v : {s.mean, s.halfWidth, s.sd}) row.Figure(v, kind, false);
  // The extremes are values that some replication really had, so a whole-number figure shows them
  // whole, while its mean, half-width and deviation may be fractions.
  for (double v : {s.min, s.max}) row.Figure(v, kind, whole);
  if (s.n < replications) row.Append("   n = " + std::to_string(s.n));
  if (stats::MethodOf(s) == stats::IntervalMethod::kSkewness) {
    row.Append(SkewnessMark(stats::Low(s), stats::High(s), s.wanted, kind));
  }
  return row.Line();
}

// The footnotes of the marks TextRow sets, for the summaries of a report.
std::string SkewnessNotes(const std::vector<const Summary*>& summaries,
                          const std::vector<stats::RatioSummary>& ratios, std::size_t n) {
  // The notes speak for the whole report, so the largest demand wins: summaries wanting 0, 40 and
  // 75 replications lead to one note asking for 75. Without a corrected interval there is no note
  // at all, whatever wanted holds.
  bool corrected = false;
  std::size_t wanted = 0;
  for (const Summary* s : summaries) {
    corrected = corrected || stats::MethodOf(*s) == stats::IntervalMethod::kSkewness;
    wanted = std::max<std::size_t>(wanted, s->wanted);
  }
  for (const stats::RatioSummary& s : ratios) {
    corrected = corrected || s.method == stats::IntervalMethod::kSkewness;
    wanted = std::max(wanted, s.wanted);
  }
  if (!corrected) return {};
  std::string out =
      "\n* sikme rozdelenie: interval 95 % (konce za riadkom) opraveny na sikmost "
      "Hallovou transformaciou, +- je vacsia z jeho polsirok\n";
  if (wanted > 0) {
    out += "** pozor: pri " + std::to_string(n) +
           " replikaciach ani opraveny interval nemusi drzat 95 %; podla Cochranovho "
           "pravidla (n > 25 G1^2) treba az " +
           std::to_string(wanted) + " replikacii (pre najsikmejsi z nich)\n";
  }
  return out;
}

const char* IntervalName(stats::IntervalMethod method) {
  return method == stats::IntervalMethod::kSkewness ? "hall_skewness" : "student_t";
}

// How the interval was found and the replications Cochran's rule asks for
// (0: enough), as fields of a record; no method without an interval.
template <typename Record>
void IntervalFields(Record& record, std::string_view method, std::size_t wanted) {
  // The JSON writer needs a key before each value, while a CSV row goes by position. if constexpr
  // leaves the other branch uninstantiated, so neither record type needs the other's methods. A
  // missing method is null in JSON and an empty field in CSV.
  if constexpr (std::is_same_v<Record, JsonWriter>) {
    if (method.empty()) {
      record.Key("interval").Null();
    } else {
      record.Key("interval").Text(method);
    }
    record.Key("wanted").Count(static_cast<std::int64_t>(wanted));
  } else {
    record.Plain(method).Count(static_cast<std::int64_t>(wanted));
  }
}

// The statistics of a summary as fields of a record, after its count.
template <typename Record>
void SummaryFields(Record& record, const Summary& s) {
  // The keys reach the JSON output, but in CSV the order alone carries the meaning and must match
  // the heading in CsvReport from mean to high.
  for (auto [key, value] : {std::pair{"mean", s.mean}, {"sd", s.sd},
                            {"half_width", s.halfWidth}, {"min", s.min}, {"max", s.max},
                            {"low", stats::Low(s)}, {"high", stats::High(s)}}) {
    record.Field(key, value);
  }
  // One value has no spread to estimate, so with n below 2 no interval method is named.
  IntervalFields(record, s.n >= 2 ? IntervalName(stats::MethodOf(s)) : "", s.wanted);
}

// Fills one line under the heading of the figures table: section, code, key and n here, the
// statistics and the interval through SummaryFields.
std::string CsvSummary(const stats::ScenarioLabels& labels, FigureRef figure, const Summary& s) {
  CsvRow row;
  row.Plain(SectionKey(figure.section)).Plain(FigureCode(labels, figure));
  row.Plain(FigureKey(figure.section, figure.key)).Count(static_cast<std::int64_t>(s.n));
  SummaryFields(row, s);
  return row.Line();
}

// The mean wait per customer over all replications, beside the service's
// figures: its mean and half-width; it has no spread or extremes of its own.
std::string TextCustomerRow(const stats::RatioSummary& s) {
  TextTable::Row row = SummaryTable().Start();
  row.Text("  " + std::string(kCustomerWaitWords));
  // NaN fills the columns this row has no value for, so that the mean and half-width stay under
  // their headings.
  const double none = std::nan("");
  for (double v : {s.mean, s.halfWidth, none, none, none}) row.Figure(v, stats::FigureKind::kTime, false);
  const Printer& text = PrinterFor(Format::kText);
  row.Append("   zakaznikov " + text.Number(s.customers, 0));
  if (s.method == stats::IntervalMethod::kSkewness) {
    row.Append(SkewnessMark(s.low, s.high, s.wanted, stats::FigureKind::kTime));
  }
  return row.Line();
}

// How a customer wait's interval was found; none without one.
std::string_view RatioInterval(const stats::RatioSummary& s) {
  // A NaN half-width marks a missing interval; the method is then not meaningful and is left out
  // of the CSV and JSON output.
  if (std::isnan(s.halfWidth)) return {};
  return IntervalName(s.method);
}

std::string CsvCustomerRow(const stats::ServiceLabel& label, const stats::RatioSummary& s) {
  CsvRow row;
  row.Plain("service").Count(label.code).Plain(kCustomerWaitKey);
  row.Count(static_cast<std::int64_t>(s.n));
  const double none = std::nan("");
  // The CSV heading has the deviation between mean and half-width, unlike the text table, so the
  // first gap stands second here.
  for (double v : {s.mean, none, s.halfWidth, none, none, s.low, s.high}) row.Number(v);
  IntervalFields(row, RatioInterval(s), s.wanted);
  return row.Line();
}

}  // namespace

// Carries the same keys as JsonSummary, with null-like gaps for deviation and extremes, so that a
// program can read both objects alike; customers and method are extra.
void JsonCustomerWaits(JsonWriter& json, const stats::RatioSummary& s) {
  json.Object().Key("n").Count(static_cast<std::int64_t>(s.n));
  const double none = std::nan("");
  json.Key("mean").Number(s.mean).Key("sd").Number(none).Key("half_width").Number(s.halfWidth);
  json.Key("min").Number(none).Key("max").Number(none);
  json.Key("low").Number(s.low).Key("high").Number(s.high);
  IntervalFields(json, RatioInterval(s), s.wanted);
  json.Key("customers").Number(s.customers).Key("method").Text("ratio, delta");
  json.End();
}

void JsonSummary(JsonWriter& json, const Summary& s) {
  json.Object().Key("n").Count(static_cast<std::int64_t>(s.n));
  SummaryFields(json, s);
  json.End();
}

// A metric name that FindFigure does not know becomes the default FigureRef without an error, so
// the name has to be checked before a summary is made.
ReplicationSummary::ReplicationSummary(std::string scenario,
                                       const stats::ScenarioLabels& labels,
                                       const ReplicationPlan& plan)
    : scenario_(std::move(scenario)),
      labels_(labels),
      plan_(plan),
      metric_(FindFigure(labels, plan.metric).value_or(FigureRef{})),
      tally_(labels.services.size(), labels.resources.size()),
      pilotTally_(labels.services.size(), labels.resources.size()) {}

// The half-width is measured against the estimated mean, but the promise concerns the true one. If
// the estimate is off by at most g/(1+g) of itself, it is off by at most g of the true mean. For 5
// % the bound is 0.05 / 1.05, about 0.0476.
double ReplicationSummary::PrecisionTarget() const {
  double gamma = plan_.precisionPercent.value_or(0) / 100;
  return gamma / (1 + gamma);
}

// At least kLeastForPrecision and at most max, and the maximum wins: with max 1000 a count of 5
// gives 20 and a count of 50 gives 50, but with max 10 both give 10.
std::size_t ReplicationSummary::PilotSize() const {
  return std::min(std::max(plan_.count, kLeastForPrecision), plan_.max);
}

namespace {

// figure.row selects the service or resource and has no part in a run figure.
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

// Looks at the production tally only; EndPilot summarises the pilot's itself.
Summary ReplicationSummary::MetricSummary() const {
  return SummaryOf(tally_.Summarize(), metric_);
}

std::size_t ReplicationSummary::Wanted() const {
  // The counts are unsigned, so the difference stops at 0 and does not wrap.
  auto left = [](std::size_t all, std::size_t made) { return all > made ? all - made : 0; };
  if (!plan_.precisionPercent) {
    // This shard's replications: every shards-th from the shard-th.
    const std::size_t limit = plan_.Limit();
    // With a limit of 10, shard 1 of 3 has (10 - 1 - 1) / 3 + 1 = 3 replications: 1, 4 and 7. A
    // shard at or past the limit has none, and the test before the division keeps the subtraction
    // from wrapping.
    const std::size_t own = limit > plan_.shard ? (limit - plan_.shard - 1) / plan_.shards + 1 : 0;
    return left(own, tally_.count());
  }
  // During the pilot just the rest of the pilot is reported, because planned_ is not known until
  // EndPilot has run.
  if (pilotCount_ < PilotSize()) return PilotSize() - pilotCount_;
  return left(planned_, tally_.count());
}

void ReplicationSummary::EndPilot() {
  // The production stage's size from the pilot's half-width and mean; a
  // pilot without an interval (fewer than two values) takes the most.
  const std::size_t pilot = PilotSize();
  Summary s = SummaryOf(pilotTally_.Summarize(), metric_);
  // The half-width shrinks roughly with the square root of the count, so the count grows with the
  // square of the excess. A pilot of 20 with mean 100, half-width 10 and a 5 % bound has a ratio
  // of 2.1, and 20 * 4.41 = 88.2 makes 89.
  double ratio = s.halfWidth / (PrecisionTarget() * std::fabs(s.mean));
  double wanted = std::ceil(static_cast<double>(pilot) * ratio * ratio);
  // The pilot counts towards max. PilotSize is capped at max, so this cannot wrap.
  const std::size_t most = plan_.max - pilot;
  // A NaN ratio fails the comparison too.
  std::size_t asked = wanted <= static_cast<double>(most)
                          ? std::max(pilot, static_cast<std::size_t>(wanted))
                          : most;
  // Production is at least as long as the pilot unless max leaves less room: a pilot of 20 with
  // max 30 leaves 10, even if 5 would do.
  planned_ = std::min(asked, most);
}

void ReplicationSummary::EndProduction() {
  Summary s = MetricSummary();
  // Judged on the production replications alone. A NaN half-width fails the comparison, so a stage
  // without an interval counts as not reached.
  reached_ = s.halfWidth <= PrecisionTarget() * std::fabs(s.mean);
}

bool ReplicationSummary::Add(const stats::RunFigures& figures) {
  // Decided before the counter moves, so the last pilot replication still goes to the pilot tally.
  // Pilot seeds are not kept.
  const bool pilot = plan_.precisionPercent && pilotCount_ < PilotSize();
  if (pilot) {
    pilotTally_.Add(figures);
    // EndPilot has to run before Wanted below, which reads planned_ as soon as the pilot is full.
    if (++pilotCount_ == PilotSize()) EndPilot();
  } else {
    tally_.Add(figures);
    seeds_.push_back(static_cast<std::uint16_t>(figures.run[stats::RunIndex("seed")]));
    // A fixed count has no stage to close, and the answer is true even after its last replication;
    // a caller that needs the remainder asks Wanted.
    if (!plan_.precisionPercent) return true;
    if (tally_.count() >= planned_) {
      EndProduction();
      return false;
    }
  }
  return Wanted() > 0;
}

bool ReplicationSummary::AddChunk(const stats::FiguresTally& chunk,
                                  const std::vector<std::uint16_t>& seeds) {
  const bool pilot = plan_.precisionPercent && pilotCount_ < PilotSize();
  // A chunk is added whole and cannot be split between pilot and production. With 15 of 20 pilot
  // replications made, a chunk of 8 throws, and it does so before anything is changed.
  if (chunk.count() > Wanted()) throw std::logic_error("a chunk beyond the stage");
  if (pilot) {
    pilotTally_.AddChunk(chunk);
    pilotCount_ += chunk.count();
    if (pilotCount_ == PilotSize()) EndPilot();
  } else {
    tally_.AddChunk(chunk);
    seeds_.insert(seeds_.end(), seeds.begin(), seeds.end());
    // Equality is enough here, as the check above keeps a chunk from passing planned_.
    if (plan_.precisionPercent && tally_.count() == planned_) EndProduction();
  }
  return Wanted() > 0;
}

// The table name matters for CSV alone; text and JSON hold everything in one document.
std::string ReplicationSummary::Report(Format format, std::string_view table) const {
  switch (format) {
    case Format::kText:
      return TextReport();
    case Format::kCsv:
      return CsvReport(table);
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
    // Shard 1 of 3 with 3 replications made is shown as 1, 4 ... 7, the last being 1 + 2 * 3. The
    // step is left out when there is just one.
    out += " (cast " + std::to_string(plan_.shard) + "/" + std::to_string(plan_.shards) +
           ": replikaci" + (n == 1 ? "a " : "e ") + std::to_string(first);
    if (n > 1) {
      out += ", " + std::to_string(first + plan_.shards) + " ... " +
             std::to_string(first + (n - 1) * plan_.shards);
    }
    out += ")";
  }
  out += ", semienka z permutacie so zakladom " + std::to_string(plan_.seedFrom) +
         " (zoznam na konci), interval spolahlivosti 95 % zo Studentovho t\n";
  out += SpanLine(plan_.span);
  if (plan_.precisionPercent) {
    out += "Presnost: dvojstupnovy postup, chyba priemeru " + plan_.metric + " najviac " +
           PrinterFor(Format::kCsv).Number(*plan_.precisionPercent) +
           " %, teda polsirka najviac " +
           PrinterFor(Format::kText).Figure(PrecisionTarget(), stats::FigureKind::kShare, false) +
           " % priemeru; pilot " +
           std::to_string(pilotCount_) + " replikacii (mimo suhrnu) urcil " +
           std::to_string(n) + " dalsich, ";
    out += reached_ ? "presnost dosiahnuta\n" : "presnost nedosiahnuta\n";
  }
  if (sum.notices > 0) {
    out += "Upozornenie na nekonecny beh: v " + std::to_string(sum.notices) + " z " +
           std::to_string(n) + " replikacii\n";
  }
  (out += '\n') += SummaryTable().Header("Beh");
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    if (k == stats::RunIndex("seed")) continue;  // the seed is in the header
    out += TextRow(Section::kRun, k, sum.run[k], n);
  }
  for (std::size_t s = 0; s < labels_.services.size(); ++s) {
    (out += '\n') += SummaryTable().Header(ServiceTitle(labels_.services[s]));
    for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
      out += TextRow(Section::kService, k, sum.services[s][k], n);
    }
    out += TextCustomerRow(sum.customerWaits[s]);
  }
  for (std::size_t r = 0; r < labels_.resources.size(); ++r) {
    (out += '\n') += SummaryTable().Header(ResourceTitle(labels_.resources[r]));
    for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
      out += TextRow(Section::kResource, k, sum.resources[r][k], n);
    }
  }
  // The pointers lead into sum, which lives until the end of this method. The notes come after the
  // tables because they explain the marks of the rows above.
  std::vector<const Summary*> all;
  for (const Summary& f : sum.run) all.push_back(&f);
  for (const auto& row : sum.services) {
    for (const Summary& f : row) all.push_back(&f);
  }
  for (const auto& row : sum.resources) {
    for (const Summary& f : row) all.push_back(&f);
  }
  out += SkewnessNotes(all, sum.customerWaits, n);
  if (hoursInText_ && !sum.hours.empty()) (out += '\n') += HourlyText(day_, sum.hours);
  if (!seeds_.empty()) {
    out += "\nSemienka replikacii (na zaciatku riadku cislo prvej z nich";
    if (plan_.shards > 1) out += ", v riadku kazda " + std::to_string(plan_.shards) + ".";
    out += ")\n";
    // Numbering starts after the pilot: with 20 pilot replications and no shards the first listed
    // seed belongs to replication 20.
    out += SeedLines(seeds_, pilotCount_ + plan_.shard, plan_.shards);
  }
  return out;
}

std::string ReplicationSummary::CsvReport(std::string_view table) const {
  // The names figures and hours choose their tables; any other name gives the list of seeds.
  if (table == "figures") {
    stats::FiguresSummary sum = tally_.Summarize();
    std::string out = "section,code,key,n,mean,sd,half_width,min,max,low,high,interval,wanted\n";
    // The customer waits are not among AllFigures, so they follow as rows of their own, one per
    // service, under the same heading.
    for (FigureRef f : AllFigures(labels_)) out += CsvSummary(labels_, f, SummaryOf(sum, f));
    for (std::size_t s = 0; s < labels_.services.size(); ++s) {
      out += CsvCustomerRow(labels_.services[s], sum.customerWaits[s]);
    }
    return out;
  }
  if (table == "hours") return HourlyCsv(day_, tally_.Summarize().hours);
  std::string out = "replication,seed\n";
  for (std::size_t k = 0; k < seeds_.size(); ++k) {
    // The index is rebuilt from the seed's place in the list: for shard 1 of 3 without a pilot the
    // third seed, k = 2, belongs to 1 + 2 * 3 = 7. This holds as long as replications were added
    // in order.
    const std::size_t replication = pilotCount_ + plan_.shard + k * plan_.shards;
    out += CsvRow().Count(static_cast<std::int64_t>(replication)).Count(seeds_[k]).Line();
  }
  return out;
}

// Each Object and Array opened here needs its own End before the next key of the level above. The
// figures are those of the text report, but the rows hidden there for being zero are kept, so the
// keys do not depend on the results.
std::string ReplicationSummary::JsonReport() const {
  stats::FiguresSummary sum = tally_.Summarize();
  JsonWriter json;
  json.Object(0).Wrap(2);
  json.Key("scenario").Text(scenario_);
  json.Key("replications").Count(static_cast<std::int64_t>(sum.replications));
  json.Key("seed_from").Count(plan_.seedFrom);
  json.Key("confidence").Number(0.95);
  json.Key("until").Count(plan_.span.until);
  json.Key("warmup").Count(plan_.span.warmup);
  // The object is present only for the two-stage procedure; the replications key above counts
  // production, and the pilot is given here.
  if (plan_.precisionPercent) {
    json.Key("precision").Object();
    json.Key("procedure").Text("two-stage");
    json.Key("percent").Number(*plan_.precisionPercent);
    json.Key("half_width_bound").Number(PrecisionTarget());
    json.Key("metric").Text(plan_.metric);
    json.Key("pilot").Count(static_cast<std::int64_t>(pilotCount_));
    json.Key("max").Count(static_cast<std::int64_t>(plan_.max));
    json.Key("reached").Bool(reached_);
    json.End();
  }
  json.Key("seeds").Counts(seeds_);
  if (plan_.shards > 1) {
    json.Key("shard").Object();
    json.Key("k").Count(static_cast<std::int64_t>(plan_.shard));
    json.Key("of").Count(static_cast<std::int64_t>(plan_.shards));
    json.End();
  }
  json.Key("notices").Count(static_cast<std::int64_t>(sum.notices));
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    JsonSummary(json.Key(stats::kRunFigures[k].key), sum.run[k]);
  }
  json.Key("services").Array(2).Wrap(4);
  for (std::size_t s = 0; s < labels_.services.size(); ++s) {
    JsonLabel(json, labels_.services[s]).Wrap(5);
    for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
      JsonSummary(json.Key(stats::kServiceFigures[k].key), sum.services[s][k]);
    }
    // Sits among the service's ordinary figures under its own key, although it comes from
    // customerWaits, which is indexed by service as well.
    JsonCustomerWaits(json.Key(kCustomerWaitKey), sum.customerWaits[s]);
    json.End();
  }
  // Closes the array of services before the resources begin beside it.
  json.End().Key("resources").Array(2).Wrap(4);
  for (std::size_t r = 0; r < labels_.resources.size(); ++r) {
    JsonLabel(json, labels_.resources[r]).Wrap(5);
    for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
      JsonSummary(json.Key(stats::kResourceFigures[k].key), sum.resources[r][k]);
    }
    json.End();
  }
  json.End();
  // Without hourly data the key is left out, not written as an empty value.
  if (!sum.hours.empty()) HourlyJson(json.Key("hours"), day_, sum.hours);
  json.End();
  return json.Take();
}

}  // namespace zuv::lab
