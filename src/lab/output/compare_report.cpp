#include "lab/output/compare_report.h"

#include <cmath>
#include <limits>

#include "lab/output/data_format.h"
#include "lab/output/text_table.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

using stats::DifferenceSummary;
using stats::Summary;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The index of base row `row` among a variant's pairs, or -1.
long PairOf(const std::vector<stats::RowPair>& pairs, std::size_t row) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].base == row) return static_cast<long>(i);
  }
  return -1;
}

std::string Signed(double value, int decimals = 2) {
  std::string text = TextNumber(value, decimals);
  return (std::isfinite(value) && value > 0 ? "+" : "") + text;
}

constexpr std::size_t kBaseWidth = 13;
constexpr std::size_t kCellWidth = 36;

// "+110.00 +- 13.27 (+10.9 %) *": the difference, its half-width, its
// change in per cent of the base's mean where there is one, the mark.
std::string DiffCell(const Summary& b, const Summary& d, double scale) {
  std::string cell = Signed(d.mean * scale) + " +- " + TextNumber(d.half_width * scale);
  const double relative = RelativeChange(b, d);
  // None beside a difference of 0, where it could only say 0 %.
  if (!std::isnan(relative) && d.mean != 0) cell += " (" + Signed(relative * 100, 1) + " %)";
  return cell + (stats::ExcludesZero(d) ? " *" : "  ");
}

// The base's and the variant's means, the differences' statistics, whether
// their interval leaves out 0 and the relative change, as fields of a
// record after its count; a side that lacks the row has no value, and
// then the difference has none either.
std::string DiffFields(const CompareCell& c, const Printer& printer) {
  const bool paired = c.difference != nullptr;
  std::string out;
  for (auto [key, value] :
       {std::pair{"base_mean", c.base ? c.base->mean : kNaN},
        {"variant_mean", c.variant ? c.variant->mean : kNaN},
        {"mean", paired ? c.difference->mean : kNaN},
        {"sd", paired ? c.difference->sd : kNaN},
        {"half_width", paired ? c.difference->half_width : kNaN}}) {
    out += printer.Field(key, printer.Number(value));
  }
  const std::string none = printer.format() == Format::kJson ? "null" : "";
  out += printer.Field("excludes_zero", !paired ? none
                                        : stats::ExcludesZero(*c.difference) ? "true"
                                                                             : "false");
  return out + printer.Field("relative", printer.Number(paired ? RelativeChange(*c.base,
                                                                               *c.difference)
                                                              : kNaN));
}

std::size_t Pairs(const CompareCell& c) { return c.difference ? c.difference->n : 0; }

std::string JsonDiff(const CompareCell& c) {
  return "{\"n\": " + std::to_string(Pairs(c)) + DiffFields(c, PrinterFor(Format::kJson)) + "}";
}

std::string_view SectionKey(Section section) {
  return section == Section::kRun ? "run" : section == Section::kService ? "service" : "resource";
}

// The label of a row from the first scenario that has it.
template <typename Label>
const Label& LabelOf(const std::vector<stats::ScenarioLabels>& labels, const CompareRow& row,
                     const std::vector<Label> stats::ScenarioLabels::*rows) {
  std::size_t s = 0;
  while (row.at[s] < 0) ++s;
  return (labels[s].*rows)[static_cast<std::size_t>(row.at[s])];
}

std::string RowTitle(const std::vector<stats::ScenarioLabels>& labels, const CompareRow& row) {
  return row.section == Section::kService
             ? ServiceTitle(LabelOf(labels, row, &stats::ScenarioLabels::services))
             : ResourceTitle(LabelOf(labels, row, &stats::ScenarioLabels::resources));
}

std::string ScenarioName(std::size_t s) {
  return s == 0 ? "zaklad" : "variant " + std::to_string(s);
}

}  // namespace

std::vector<std::size_t> CompareRunOrder() {
  std::vector<std::size_t> order = {stats::RunIndex("profit"), stats::RunIndex("revenue"),
                                    stats::RunIndex("costs")};
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    bool first = false;
    for (std::size_t money : order) first = first || money == k;
    if (!first) order.push_back(k);
  }
  return order;
}

double RelativeChange(const Summary& base, const Summary& difference) {
  if (!(std::fabs(base.mean) > 0)) return kNaN;  // 0, or no value
  return difference.mean / std::fabs(base.mean);
}

std::vector<CompareRow> CompareReport::Rows(Section section) const {
  auto codes = [&](std::size_t s) {
    std::vector<int> out;
    if (section == Section::kService) {
      for (const stats::ServiceLabel& label : labels[s].services) out.push_back(label.code);
    } else {
      for (const stats::ResourceLabel& label : labels[s].resources) out.push_back(label.code);
    }
    return out;
  };
  std::vector<CompareRow> rows;
  const std::vector<int> base = codes(0);
  for (std::size_t r = 0; r < base.size(); ++r) {
    rows.push_back({section, base[r], std::vector<long>(labels.size(), -1)});
    rows.back().at[0] = static_cast<long>(r);
  }
  for (std::size_t s = 1; s < labels.size(); ++s) {
    const std::vector<int> own_codes = codes(s);
    for (int code : own_codes) {
      bool known = false;
      for (const CompareRow& row : rows) known = known || row.code == code;
      if (!known) rows.push_back({section, code, std::vector<long>(labels.size(), -1)});
    }
  }
  // Each scenario's row is its first of that code, as the pairing takes it.
  for (CompareRow& row : rows) {
    for (std::size_t s = 1; s < labels.size(); ++s) {
      const std::vector<int> own_codes = codes(s);
      for (std::size_t r = 0; r < own_codes.size() && row.at[s] < 0; ++r) {
        if (own_codes[r] == row.code) row.at[s] = static_cast<long>(r);
      }
    }
  }
  return rows;
}

CompareCell CompareReport::Cell(std::size_t v, const CompareRow& row, std::size_t key) const {
  const DifferenceSummary& d = diffs[v];
  if (row.section == Section::kRun) return {&d.base_run[key], &d.variant_run[key], &d.run[key]};
  const bool service = row.section == Section::kService;
  auto own_row = [&](std::size_t s) -> const Summary* {
    const auto& rows = service ? own[s].services : own[s].resources;
    return &rows[static_cast<std::size_t>(row.at[s])][key];
  };
  const long in_base = row.at[0];
  const long in_variant = row.at[v + 1];
  if (in_base < 0) return {nullptr, in_variant < 0 ? nullptr : own_row(v + 1), nullptr};
  if (in_variant < 0) return {own_row(0), nullptr, nullptr};
  long i = PairOf(service ? d.service_pairs : d.resource_pairs,
                  static_cast<std::size_t>(in_base));
  if (i < 0) return {own_row(0), nullptr, nullptr};
  auto u = static_cast<std::size_t>(i);
  return {&(service ? d.base_services : d.base_resources)[u][key],
          &(service ? d.variant_services : d.variant_resources)[u][key],
          &(service ? d.services : d.resources)[u][key]};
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
  out += " (zoznam na konci), rozdiel variant - zaklad s polsirkou 95 % intervalu a v % "
         "priemeru zakladu; * interval nezahrna 0\n";
  const std::vector<CompareRow> services = Rows(Section::kService);
  const std::vector<CompareRow> resources = Rows(Section::kResource);
  bool lacking = false;
  for (const std::vector<CompareRow>* rows : {&services, &resources}) {
    for (const CompareRow& row : *rows) {
      for (long at : row.at) lacking = lacking || at < 0;
    }
  }
  if (lacking) {
    out += "Sluzby a zdroje, ktore niektory scenar nema: - na jeho mieste; kde ich nema "
           "zaklad, priemer variantu bez intervalu\n";
  }
  out += SpanLine(span);
  auto header = [&](const std::string& title) {
    std::string line = "\n";
    line += AlignLeft(title, kWordsWidth);
    line += AlignRight("zaklad", kBaseWidth);
    for (std::size_t v = 1; v < paths.size(); ++v) line += AlignRight(ScenarioName(v), kCellWidth);
    return line += '\n';
  };
  auto line = [&](const CompareRow& r, std::size_t key) {
    std::string words = "  ";
    words += FigureWords(r.section, key);
    std::string text = AlignLeft(std::move(words), kWordsWidth);
    const double scale = TextScale(r.section, key);
    const Summary* base_summary = nullptr;
    if (r.section == Section::kRun) {
      base_summary = &own[0].run[key];
    } else if (r.at[0] >= 0) {
      const auto& rows = r.section == Section::kService ? own[0].services : own[0].resources;
      base_summary = &rows[static_cast<std::size_t>(r.at[0])][key];
    }
    text += AlignRight(base_summary ? TextNumber(base_summary->mean * scale) : "-", kBaseWidth);
    // Where some replications had no value: the base's count and the pairs'.
    std::string counts = base_summary ? std::to_string(base_summary->n) : "-";
    bool fewer = base_summary && base_summary->n < n;
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const CompareCell c = Cell(v, r, key);
      const std::string cell = c.difference ? DiffCell(*c.base, *c.difference, scale)
                               : c.variant  ? TextNumber(c.variant->mean * scale) + "  "
                                            : std::string("-  ");
      text += AlignRight(cell, kCellWidth);
      const Summary* counted = c.difference ? c.difference : c.variant;
      if (!counted) continue;
      (counts += '/') += std::to_string(counted->n);
      fewer = fewer || counted->n < n;
    }
    if (fewer) text += "   n = " + counts;
    // The room kept for the last column's mark is not written at the end.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text += '\n';
  };
  out += header("Beh");
  const CompareRow run{Section::kRun, 0, {}};
  for (std::size_t k : CompareRunOrder()) {
    if (k == stats::RunIndex("seed")) continue;  // the seeds are listed below
    out += line(run, k);
  }
  for (const std::vector<CompareRow>* rows : {&services, &resources}) {
    for (const CompareRow& r : *rows) {
      out += header(RowTitle(labels, r));
      for (std::size_t k = 0; k < FigureCount(r.section); ++k) out += line(r, k);
    }
  }
  if (best) {
    const stats::BestComparison& b = best->comparison;
    const FigureRef figure = *FindFigure(labels[0], best->metric);
    const double scale = TextScale(figure.section, figure.key);
    const std::string confidence = TextNumber(b.confidence * 100, 0) + " %";
    out += "\nPorovnanie s najlepsim: " + Visible(best->metric) + " (" +
           FigureWords(figure.section, figure.key) + "), " +
           (best->higher_is_better ? "vyssi" : "nizsi") +
           " je lepsi; kazdy scenar proti najlepsiemu z ostatnych, intervaly spolu s istotou " +
           confidence + " (Bonferroni na parovych rozdieloch)";
    if (b.n < n) out += ", z " + std::to_string(b.n) + " replikacii s hodnotou vo vsetkych";
    out += "\n" + AlignLeft("", kWordsWidth) + AlignRight("priemer", kBaseWidth) +
           AlignRight("rozdiel od najlepsieho z ostatnych", kCellWidth) + "\n";
    std::string named;
    for (std::size_t s = 0; s < paths.size(); ++s) {
      out += AlignLeft("  " + ScenarioName(s), kWordsWidth) +
             AlignRight(TextNumber(b.mean[s] * scale), kBaseWidth) +
             AlignRight("[" + Signed(b.low[s] * scale) + ", " + Signed(b.high[s] * scale) + "]",
                        kCellWidth) +
             "\n";
      if (b.can_be_best[s]) named += (named.empty() ? "" : ", ") + ScenarioName(s);
    }
    out += "Najlepsi moze byt s istotou " + confidence + ": " + named + "\n";
  }
  for (std::size_t j = 0; j < (independent ? paths.size() : 1); ++j) {
    out += "\nSemienka replikacii";
    if (independent) out += j == 0 ? " zakladu" : " variantu " + std::to_string(j);
    out += " (na zaciatku riadku cislo prvej z nich)\n" + SeedLines(seeds[j], 0, 1);
  }
  return out;
}

std::string CompareReport::Csv() const {
  const Printer& printer = PrinterFor(Format::kCsv);
  std::string out =
      "variant,section,code,key,n,base_mean,variant_mean,mean,sd,half_width,excludes_zero,"
      "relative\n";
  auto rows_of = [&](const CompareRow& r, std::size_t key) {
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const CompareCell c = Cell(v, r, key);
      if (!c.base && !c.variant) continue;  // a row of other variants only
      out += CsvField(paths[v + 1]) + "," + std::string(SectionKey(r.section)) + "," +
             (r.section == Section::kRun ? "" : std::to_string(r.code)) + "," +
             std::string(FigureKey(r.section, key)) + "," + std::to_string(Pairs(c)) +
             DiffFields(c, printer) + "\n";
    }
  };
  const CompareRow run{Section::kRun, 0, {}};
  for (std::size_t k : CompareRunOrder()) rows_of(run, k);
  for (Section section : {Section::kService, Section::kResource}) {
    for (const CompareRow& r : Rows(section)) {
      for (std::size_t k = 0; k < FigureCount(section); ++k) rows_of(r, k);
    }
  }
  if (best) {
    const stats::BestComparison& b = best->comparison;
    out += "\nscenario,metric,better,confidence,n,mean,low,high,can_be_best\n";
    for (std::size_t s = 0; s < paths.size(); ++s) {
      out += CsvField(paths[s]) + "," + CsvField(best->metric) + "," +
             (best->higher_is_better ? "higher" : "lower") + "," + DataNumber(b.confidence) +
             "," + std::to_string(b.n) + "," + DataNumber(b.mean[s]) + "," +
             DataNumber(b.low[s]) + "," + DataNumber(b.high[s]) + "," +
             (b.can_be_best[s] ? "true" : "false") + "\n";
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
                    ",\n  \"seeds\": " + JsonSeeds(seeds[0]) + ",\n  \"best\": ";
  if (best) {
    const stats::BestComparison& b = best->comparison;
    out += "{\"metric\": " + JsonString(best->metric) + ", \"better\": " +
           (best->higher_is_better ? "\"higher\"" : "\"lower\"") +
           ", \"confidence\": " + JsonNumber(b.confidence) + ", \"n\": " + std::to_string(b.n) +
           ", \"scenarios\": [";
    for (std::size_t s = 0; s < paths.size(); ++s) {
      out += s ? ",\n    " : "\n    ";
      out += "{\"scenario\": " + JsonString(paths[s]) + ", \"mean\": " + JsonNumber(b.mean[s]) +
             ", \"low\": " + JsonNumber(b.low[s]) + ", \"high\": " + JsonNumber(b.high[s]) +
             ", \"can_be_best\": " + (b.can_be_best[s] ? "true" : "false") + "}";
    }
    out += "]}";
  } else {
    out += "null";
  }
  out += ",\n  \"variants\": [";
  const std::vector<CompareRow> services = Rows(Section::kService);
  const std::vector<CompareRow> resources = Rows(Section::kResource);
  for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
    out += v ? ",\n    {" : "\n    {";
    out += "\"scenario\": " + JsonString(paths[v + 1]) + ", \"same_arrivals\": " +
           (same_arrivals[v] ? "true" : "false") + ", \"seeds\": " + JsonSeeds(seeds[v + 1]);
    const CompareRow run{Section::kRun, 0, {}};
    for (std::size_t k : CompareRunOrder()) {
      out += ",\n     " + JsonString(stats::kRunFigures[k].key) + ": " + JsonDiff(Cell(v, run, k));
    }
    for (const std::vector<CompareRow>* rows : {&services, &resources}) {
      const bool service = rows == &services;
      out += service ? ",\n     \"services\": [" : ",\n     \"resources\": [";
      bool first = true;
      for (const CompareRow& r : *rows) {
        if (r.at[0] < 0 && r.at[v + 1] < 0) continue;  // of other variants only
        out += first ? "\n       {" : ",\n       {";
        first = false;
        out += "\"code\": " + std::to_string(r.code);
        if (service) {
          const stats::ServiceLabel& label = LabelOf(labels, r, &stats::ScenarioLabels::services);
          out += ", \"name\": " + JsonString(label.name) + ", \"unit\": " + JsonString(label.unit);
        } else {
          const stats::ResourceLabel& label =
              LabelOf(labels, r, &stats::ScenarioLabels::resources);
          out += ", \"name\": " + JsonString(label.name) + ", \"service\": " +
                 (label.service >= 0 ? std::to_string(label.service) : "null");
        }
        for (std::size_t k = 0; k < FigureCount(r.section); ++k) {
          out += ",\n        " + JsonString(FigureKey(r.section, k)) + ": " +
                 JsonDiff(Cell(v, r, k));
        }
        out += "}";
      }
      out += first ? "]" : "\n     ]";
    }
    out += "}";
  }
  out += paths.size() > 1 ? "\n  ]\n}\n" : "]\n}\n";
  return out;
}

}  // namespace zuv::lab
