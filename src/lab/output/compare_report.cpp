#include "lab/output/compare_report.h"

#include <cmath>

#include "lab/output/data_format.h"
#include "lab/output/text_table.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

using stats::DifferenceSummary;
using stats::Summary;

// The index of base row `row` among a variant's pairs, or -1.
long PairOf(const std::vector<stats::RowPair>& pairs, std::size_t row) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].base == row) return static_cast<long>(i);
  }
  return -1;
}

constexpr std::size_t kBaseWidth = 13;
constexpr std::size_t kCellWidth = 26;

// A difference with its half-width, marked where its interval leaves out 0
// (the room of the mark kept blank otherwise).
std::string Cell(const Summary& d, stats::FigureKind kind) {
  const Printer& text = PrinterFor(Format::kText);
  std::string cell = std::isfinite(d.mean) && d.mean > 0 ? "+" : "";
  cell += text.Figure(d.mean, kind, false);
  cell += " +- ";
  cell += text.Figure(d.half_width, kind, false);
  return cell += stats::ExcludesZero(d) ? " *" : "  ";
}

// The base's and the variant's means and the differences' statistics, as
// fields of a record after its count.
template <typename Record>
void DiffFields(Record& record, const Summary& b, const Summary& w, const Summary& d) {
  for (auto [key, value] : {std::pair{"base_mean", b.mean}, {"variant_mean", w.mean},
                            {"mean", d.mean}, {"sd", d.sd}, {"half_width", d.half_width}}) {
    record.Field(key, value);
  }
  record.Field("excludes_zero", stats::ExcludesZero(d));
}

void JsonDiff(JsonWriter& json, const Summary& b, const Summary& w, const Summary& d) {
  json.Object().Key("n").Count(static_cast<std::int64_t>(d.n));
  DiffFields(json, b, w, d);
  json.End();
}

}  // namespace

const Summary* CompareReport::Diff(std::size_t v, Section section, std::size_t row, std::size_t key,
                    const Summary** base_mean, const Summary** variant) const {
  const DifferenceSummary& d = diffs[v];
  if (section == Section::kRun) {
    if (base_mean) *base_mean = &d.base_run[key];
    if (variant) *variant = &d.variant_run[key];
    return &d.run[key];
  }
  bool service = section == Section::kService;
  long i = PairOf(service ? d.service_pairs : d.resource_pairs, row);
  if (i < 0) return nullptr;
  auto u = static_cast<std::size_t>(i);
  if (base_mean) *base_mean = &(service ? d.base_services : d.base_resources)[u][key];
  if (variant) *variant = &(service ? d.variant_services : d.variant_resources)[u][key];
  return &(service ? d.services : d.resources)[u][key];
}

std::string CompareReport::Report(Format format) const {
  switch (format) {
    case Format::kText:
      return Text();
    case Format::kCsv:
      return Csv();
    case Format::kJson:
      return Json();
  }
  return {};
}

std::string CompareReport::Text() const {
  std::string out = "Zaklad: ";
  (out += Visible(paths[0])) += '\n';
  for (std::size_t v = 1; v < paths.size(); ++v) {
    ((out += "Variant ") += std::to_string(v)) += ": ";
    out += Visible(paths[v]);
    if (!same_arrivals[v - 1]) out += " (ine prichody: nie na spolocnych nahodnych cislach)";
    out += '\n';
  }
  out += "Replikacie: " + std::to_string(n) + ", semienka z permutacie so zakladom " +
         std::to_string(seed_from);
  out += independent ? ", kazdy scenar ine (nezavisle vzorky: variant v replikacie v*" +
                           std::to_string(n) + " az v*" + std::to_string(n) + "+" +
                           std::to_string(n - 1) + ")"
                     : ", rovnake pre vsetky scenare";
  out += " (zoznam na konci), rozdiel variant - zaklad s polsirkou 95 % intervalu; * interval "
         "nezahrna 0\n";
  out += SpanLine(span);
  std::vector<Column> columns = {{kWordsWidth, Align::kLeft},
                                 {kBaseWidth, Align::kRight, "zaklad"}};
  std::vector<std::string> names;
  for (std::size_t v = 1; v < paths.size(); ++v) names.push_back("variant " + std::to_string(v));
  for (const std::string& name : names) columns.push_back({kCellWidth, Align::kRight, name});
  const TextTable table(std::move(columns));
  auto header = [&](const std::string& title) {
    std::string line = "\n";
    return line += table.Header(title);
  };
  auto row = [&](Section section, std::size_t r, std::size_t key, const Summary& base_summary) {
    const stats::FigureKind kind = FigureKindOf(section, key);
    TextTable::Row line = table.Start();
    line.Text("  " + FigureWords(section, key)).Figure(base_summary.mean, kind, false);
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const Summary* d = Diff(v, section, r, key);
      line.Text(d ? Cell(*d, kind) : std::string("-  "));
    }
    // Where some replications had no value: the base's count and the pairs'.
    std::string counts = std::to_string(base_summary.n);
    bool fewer = base_summary.n < n;
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const Summary* d = Diff(v, section, r, key);
      if (!d) continue;
      (counts += '/') += std::to_string(d->n);
      fewer = fewer || d->n < n;
    }
    if (fewer) line.Append("   n = " + counts);
    // The room kept for the last column's mark is not written at the end.
    return line.Line(true);
  };
  out += header("Beh");
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    if (k == stats::RunIndex("seed")) continue;  // the seeds are listed below
    out += row(Section::kRun, 0, k, base.run[k]);
  }
  for (std::size_t s = 0; s < base_labels.services.size(); ++s) {
    const stats::ServiceLabel& label = base_labels.services[s];
    out += header(ServiceTitle(label));
    for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
      out += row(Section::kService, s, k, base.services[s][k]);
    }
  }
  for (std::size_t r = 0; r < base_labels.resources.size(); ++r) {
    const stats::ResourceLabel& label = base_labels.resources[r];
    out += header(ResourceTitle(label));
    for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
      out += row(Section::kResource, r, k, base.resources[r][k]);
    }
  }
  for (std::size_t j = 0; j < (independent ? paths.size() : 1); ++j) {
    out += "\nSemienka replikacii";
    if (independent) out += j == 0 ? " zakladu" : " variantu " + std::to_string(j);
    out += " (na zaciatku riadku cislo prvej z nich)\n" + SeedLines(seeds[j], 0, 1);
  }
  return out;
}

std::string CompareReport::Csv() const {
  std::string out =
      "variant,section,code,key,n,base_mean,variant_mean,mean,sd,half_width,excludes_zero\n";
  for (FigureRef f : AllFigures(base_labels)) {
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const Summary* b = nullptr;
      const Summary* w = nullptr;
      const Summary* d = Diff(v, f.section, f.row, f.key, &b, &w);
      if (!d) continue;
      CsvRow row;
      row.Text(paths[v + 1]).Plain(SectionKey(f.section)).Plain(FigureCode(base_labels, f));
      row.Plain(FigureKey(f.section, f.key));
      row.Count(static_cast<std::int64_t>(d->n));
      DiffFields(row, *b, *w, *d);
      out += row.Line();
    }
  }
  out += "\nscenario,replication,seed\n";
  for (std::size_t j = 0; j < paths.size(); ++j) {
    for (std::size_t k = 0; k < seeds[j].size(); ++k) {
      out += CsvRow()
                 .Text(paths[j])
                 .Count(static_cast<std::int64_t>(k))
                 .Count(seeds[j][k])
                 .Line();
    }
  }
  return out;
}


std::string CompareReport::Json() const {
  bool common = true;
  for (bool same : same_arrivals) common = common && same;
  JsonWriter json;
  json.Object(0).Wrap(2);
  json.Key("base").Text(paths[0]);
  json.Key("replications").Count(static_cast<std::int64_t>(n));
  json.Key("seed_from").Count(seed_from);
  json.Key("until").Count(span.until);
  json.Key("warmup").Count(span.warmup);
  json.Key("confidence").Number(0.95);
  json.Key("common_random_numbers").Bool(common && !independent);
  json.Key("independent").Bool(independent);
  json.Key("seeds").Counts(seeds[0]);
  json.Key("variants").Array(2).Wrap(4);
  for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
    const DifferenceSummary& d = diffs[v];
    json.Object();
    json.Key("scenario").Text(paths[v + 1]);
    json.Key("same_arrivals").Bool(same_arrivals[v]);
    json.Key("seeds").Counts(seeds[v + 1]).Wrap(5);
    for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
      JsonDiff(json.Key(stats::kRunFigures[k].key), d.base_run[k], d.variant_run[k], d.run[k]);
    }
    json.Key("services").Array(5).Wrap(7);
    for (std::size_t i = 0; i < d.service_pairs.size(); ++i) {
      JsonLabel(json, base_labels.services[d.service_pairs[i].base]).Wrap(8);
      for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
        JsonDiff(json.Key(stats::kServiceFigures[k].key), d.base_services[i][k],
                 d.variant_services[i][k], d.services[i][k]);
      }
      json.End();
    }
    json.End().Key("resources").Array(5).Wrap(7);
    for (std::size_t i = 0; i < d.resource_pairs.size(); ++i) {
      JsonLabel(json, base_labels.resources[d.resource_pairs[i].base]).Wrap(8);
      for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
        JsonDiff(json.Key(stats::kResourceFigures[k].key), d.base_resources[i][k],
                 d.variant_resources[i][k], d.resources[i][k]);
      }
      json.End();
    }
    json.End().End();
  }
  json.End().End();
  return json.Take();
}

}  // namespace zuv::lab
