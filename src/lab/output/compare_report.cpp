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

std::string Signed(double value) {
  std::string text = TextNumber(value);
  return (std::isfinite(value) && value > 0 ? "+" : "") + text;
}

constexpr std::size_t kBaseWidth = 13;
constexpr std::size_t kCellWidth = 26;

std::string Cell(const Summary& d, double scale) {
  return Signed(d.mean * scale) + " +- " + TextNumber(d.half_width * scale) +
         (stats::ExcludesZero(d) ? " *" : "  ");
}

// The base's and the variant's means and the differences' statistics, as
// fields of a record after its count.
std::string DiffFields(const Summary& b, const Summary& w, const Summary& d,
                       const Printer& printer) {
  std::string out;
  for (auto [key, value] : {std::pair{"base_mean", b.mean}, {"variant_mean", w.mean},
                            {"mean", d.mean}, {"sd", d.sd}, {"half_width", d.half_width}}) {
    out += printer.Field(key, printer.Number(value));
  }
  return out + printer.Field("excludes_zero", stats::ExcludesZero(d) ? "true" : "false");
}

std::string JsonDiff(const Summary& b, const Summary& w, const Summary& d) {
  return "{\"n\": " + std::to_string(d.n) + DiffFields(b, w, d, PrinterFor(Format::kJson)) +
         "}";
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
  auto header = [&](const std::string& title) {
    std::string line = "\n";
    line += AlignLeft(title, kWordsWidth);
    line += AlignRight("zaklad", kBaseWidth);
    for (std::size_t v = 1; v < paths.size(); ++v) {
      std::string name = "variant ";
      name += std::to_string(v);
      line += AlignRight(std::move(name), kCellWidth);
    }
    return line += '\n';
  };
  auto row = [&](Section section, std::size_t r, std::size_t key, const Summary& base_summary) {
    std::string words = "  ";
    words += FigureWords(section, key);
    std::string line = AlignLeft(std::move(words), kWordsWidth);
    const double scale = TextScale(section, key);
    line += AlignRight(TextNumber(base_summary.mean * scale), kBaseWidth);
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const Summary* d = Diff(v, section, r, key);
      line += AlignRight(d ? Cell(*d, scale) : std::string("-  "), kCellWidth);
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
    if (fewer) line += "   n = " + counts;
    // The room kept for the last column's mark is not written at the end.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line += '\n';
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
      std::string section = f.section == Section::kRun       ? "run"
                            : f.section == Section::kService ? "service"
                                                             : "resource";
      std::string code = f.section == Section::kRun ? ""
                         : f.section == Section::kService
                             ? std::to_string(base_labels.services[f.row].code)
                             : std::to_string(base_labels.resources[f.row].code);
      std::string_view key = FigureKey(f.section, f.key);
      out += CsvField(paths[v + 1]) + "," + section + "," + code + "," + std::string(key) + "," +
             std::to_string(d->n) + DiffFields(*b, *w, *d, PrinterFor(Format::kCsv)) + "\n";
    }
  }
  out += "\nscenario,replication,seed\n";
  for (std::size_t j = 0; j < paths.size(); ++j) {
    for (std::size_t k = 0; k < seeds[j].size(); ++k) {
      out += CsvField(paths[j]) + "," + std::to_string(k) + "," + std::to_string(seeds[j][k]) +
             "\n";
    }
  }
  return out;
}


std::string CompareReport::Json() const {
  bool common = true;
  for (bool same : same_arrivals) common = common && same;
  std::string out = "{\n  \"base\": " + JsonString(paths[0]) +
                    ",\n  \"replications\": " + std::to_string(n) +
                    ",\n  \"seed_from\": " + std::to_string(seed_from) +
                    ",\n  \"until\": " + (span.until ? std::to_string(*span.until) : "null") +
                    ",\n  \"warmup\": " + std::to_string(span.warmup) +
                    ",\n  \"confidence\": 0.95,\n  \"common_random_numbers\": " +
                    (common && !independent ? "true" : "false") +
                    ",\n  \"independent\": " + (independent ? "true" : "false") +
                    ",\n  \"seeds\": " + JsonSeeds(seeds[0]) + ",\n  \"variants\": [";
  for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
    const DifferenceSummary& d = diffs[v];
    out += v ? ",\n    {" : "\n    {";
    out += "\"scenario\": " + JsonString(paths[v + 1]) + ", \"same_arrivals\": " +
           (same_arrivals[v] ? "true" : "false") + ", \"seeds\": " + JsonSeeds(seeds[v + 1]);
    for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
      out += ",\n     " + JsonString(stats::kRunFigures[k].key) + ": " +
             JsonDiff(d.base_run[k], d.variant_run[k], d.run[k]);
    }
    out += ",\n     \"services\": [";
    for (std::size_t i = 0; i < d.service_pairs.size(); ++i) {
      const stats::ServiceLabel& label = base_labels.services[d.service_pairs[i].base];
      out += i ? ",\n       {" : "\n       {";
      out += "\"code\": " + std::to_string(label.code) + ", \"name\": " +
             JsonString(label.name) + ", \"unit\": " + JsonString(label.unit);
      for (std::size_t k = 0; k < stats::kServiceFigures.size(); ++k) {
        out += ",\n        " + JsonString(stats::kServiceFigures[k].key) + ": " +
               JsonDiff(d.base_services[i][k], d.variant_services[i][k], d.services[i][k]);
      }
      out += "}";
    }
    out += d.service_pairs.empty() ? "]" : "\n     ]";
    out += ",\n     \"resources\": [";
    for (std::size_t i = 0; i < d.resource_pairs.size(); ++i) {
      const stats::ResourceLabel& label = base_labels.resources[d.resource_pairs[i].base];
      out += i ? ",\n       {" : "\n       {";
      out += "\"code\": " + std::to_string(label.code) + ", \"name\": " +
             JsonString(label.name) + ", \"service\": " +
             (label.service >= 0 ? std::to_string(label.service) : "null");
      for (std::size_t k = 0; k < stats::kResourceFigures.size(); ++k) {
        out += ",\n        " + JsonString(stats::kResourceFigures[k].key) + ": " +
               JsonDiff(d.base_resources[i][k], d.variant_resources[i][k], d.resources[i][k]);
      }
      out += "}";
    }
    out += d.resource_pairs.empty() ? "]" : "\n     ]";
    out += "}";
  }
  out += paths.size() > 1 ? "\n  ]\n}\n" : "]\n}\n";
  return out;
}

}  // namespace zuv::lab
