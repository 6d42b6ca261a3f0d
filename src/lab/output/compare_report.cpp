/*
 * Turns the paired comparison of a base scenario with its variants into a text report, a CSV table
 * or a JSON document. Rows first merges the services or resources of all scenarios into one list
 * by code; Cell and Customers then look up the base's value, the variant's and their difference
 * for a row, and the three writers format what they get. Paths, labels, seeds and own are counted
 * by scenario with the base at 0, while diffs and sameArrivals are counted by variant, so variant
 * v is scenario v + 1 throughout. Nothing is simulated here and the report's own data are only
 * read.
 */
#include "lab/output/compare_report.h"

#include "lab/output/hourly_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <type_traits>

#include "lab/output/data_format.h"
#include "lab/output/replication_summary.h"
#include "lab/output/text_table.h"
#include "platform/visible_text.h"

namespace zuv::lab {
namespace {

using stats::DifferenceSummary;
using stats::Summary;

// Stands for a figure that has no value, so that a missing mean or change is never mistaken for a
// measured 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The index of base row `row` among a variant's pairs, or -1. The pairs
// are in the order of their base rows.
long PairOf(const std::vector<stats::RowPair>& pairs, std::size_t row) {
  // The search gives the first pair not below `row`, which may belong to a later row, hence the
  // test for equality. With pairs of base rows 0, 2 and 3, row 2 gives index 1, while row 1 lands
  // on the pair of row 2 and gives -1.
  auto found = std::lower_bound(pairs.begin(), pairs.end(), row,
                                [](const stats::RowPair& pair, std::size_t r) { return pair.base < r; });
  if (found == pairs.end() || found->base != row) return -1;
  return static_cast<long>(found - pairs.begin());
}

// Widths in the text tables. The wider one has to hold a whole DiffCell, with half-width,
// percentage and mark, and also serves the interval column of the ranking.
constexpr std::size_t kBaseWidth = 13;
constexpr std::size_t kCellWidth = 36;

// Gives only the plus: zero, NaN and the infinities get no sign, and a negative value is left to
// the number printer.
std::string Sign(double value) { return std::isfinite(value) && value > 0 ? "+" : ""; }

// A figure as the text printer shows it, "+" before a positive one.
std::string SignedFigure(double value, stats::FigureKind kind) {
  return Sign(value) + PrinterFor(Format::kText).Figure(value, kind, false);
}

// "+110.00 +- 13.27 (+10.9 %) *": the difference, its half-width, its
// change in per cent of the base's mean where there is one, the mark.
std::string DiffCell(const Summary& b, const Summary& d, stats::FigureKind kind) {
  // The mean and the half-width are printed in the figure's own kind, so both carry the same unit
  // and decimals.
  const Printer& text = PrinterFor(Format::kText);
  std::string cell = SignedFigure(d.mean, kind) + " +- " + text.Figure(d.halfWidth, kind, false);
  const double relative = RelativeChange(b, d);
  // None beside a difference of 0, where it could only say 0 %.
  if (!std::isnan(relative) && d.mean != 0) {
    // The change is a fraction until here: 0.109 is printed as +10.9 %.
    cell += " (" + Sign(relative) + text.Number(relative * 100, 1) + " %)";
  }
  // Two blanks take the place of the missing mark, so that the numbers of a right-aligned column
  // stay under each other with or without it.
  return cell + (stats::ExcludesZero(d) ? " *" : "  ");
}

// The base's and the variant's means, the differences' statistics, whether
// their interval leaves out 0 and the relative change, as fields of a
// record after its count; a side that lacks the row has no value, and
// then the difference has none either.
template <typename Record>
void DiffFields(Record& record, const CompareCell& c) {
  // A difference is present only together with both sides, which is why the base can be
  // dereferenced for the relative change below.
  const bool paired = c.difference != nullptr;
  // The order of this list is the order of the CSV columns from base_mean to half_width; a change
  // here needs the same change in the header that Csv writes.
  for (auto [key, value] :
       {std::pair{"base_mean", c.base ? c.base->mean : kNaN},
        {"variant_mean", c.variant ? c.variant->mean : kNaN},
        {"mean", paired ? c.difference->mean : kNaN},
        {"sd", paired ? c.difference->sd : kNaN},
        {"half_width", paired ? c.difference->halfWidth : kNaN}}) {
    record.Field(key, value);
  }
  // Without a pair there is neither true nor false to report. JSON then gets a null under the key,
  // a CSV row an empty field, without which the relative change would slip one column to the left.
  // The choice is made at compile time because the two record types have different methods.
  if (paired) {
    record.Field("excludes_zero", stats::ExcludesZero(*c.difference));
  } else if constexpr (std::is_same_v<Record, JsonWriter>) {
    record.Key("excludes_zero").Null();
  } else {
    record.Plain("");
  }
  record.Field("relative", paired ? RelativeChange(*c.base, *c.difference) : kNaN);
}

// Counts replications behind the difference, so it is 0 for a row that only one side has, even
// though that side's mean is written.
std::size_t Pairs(const CompareCell& c) { return c.difference ? c.difference->n : 0; }

// The caller writes the key first; this adds the object that is its value and closes it.
void JsonDiff(JsonWriter& json, const CompareCell& c) {
  json.Object().Key("n").Count(static_cast<std::int64_t>(Pairs(c)));
  DiffFields(json, c);
  json.End();
}

// The label of a row from the first scenario that has it.
template <typename Label>
const Label& LabelOf(const std::vector<stats::ScenarioLabels>& labels, const CompareRow& row,
                     const std::vector<Label> stats::ScenarioLabels::*rows) {
  // The search has no end test: it relies on a row having a place of 0 or more in at least one
  // scenario, as those made by Rows do. A run row, whose list of places is empty, must not be
  // passed in. The base comes first, so its name wins where a variant calls the same code
  // something else.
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

// Puts profit, revenue and costs at the head and leaves the other run figures in the order of
// their table. All three formats take their run figures from this list, so they agree on the
// order.
std::vector<std::size_t> CompareRunOrder() {
  std::vector<std::size_t> order = {stats::RunIndex("profit"), stats::RunIndex("revenue"),
                                    stats::RunIndex("costs")};
  for (std::size_t k = 0; k < stats::kRunFigures.size(); ++k) {
    bool first = false;
    // The list grows while it is searched, but what was added to it has a smaller index than k, so
    // only the three money figures can match.
    for (std::size_t money : order) first = first || money == k;
    if (!first) order.push_back(k);
  }
  return order;
}

// Dividing by the absolute value keeps the sign of the difference when the base is negative: a
// base of -200 and a difference of +50 give +0.25, a rise, where plain division would give -0.25.
double RelativeChange(const Summary& base, const Summary& difference) {
  if (!(std::fabs(base.mean) > 0)) return kNaN;  // 0, or no value
  return difference.mean / std::fabs(base.mean);
}

// The base's rows come first in their own order, then the codes that only variants have, in the
// order they are met. With base codes 1, 2 and variant codes 2, 5 the rows are 1 with places (0,
// -1), 2 with (1, 0) and 5 with (-1, 1); -1 means that the scenario lacks the code.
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
  std::set<int> known(base.begin(), base.end());
  // Base rows are taken over without a look at duplicates: a code that the base has twice keeps
  // two rows, and both are later given the same variant row.
  for (std::size_t r = 0; r < base.size(); ++r) {
    rows.push_back({section, base[r], std::vector<long>(labels.size(), -1)});
    rows.back().at[0] = static_cast<long>(r);
  }
  // Each scenario's row is its first of that code, as the pairing takes it.
  std::vector<std::map<int, long>> firstOf(labels.size());
  for (std::size_t s = 1; s < labels.size(); ++s) {
    const std::vector<int> ownCodes = codes(s);
    for (std::size_t r = 0; r < ownCodes.size(); ++r) {
      firstOf[s].emplace(ownCodes[r], static_cast<long>(r));
      // The insertion succeeds only for a code that no earlier scenario had, so a code shared by
      // several variants gets one row, not one for each.
      if (known.insert(ownCodes[r]).second) {
        rows.push_back({section, ownCodes[r], std::vector<long>(labels.size(), -1)});
      }
    }
  }
  // The variants' places are filled in once all rows exist. A row added by a variant keeps -1 for
  // the base, since its code was not among the base's.
  for (CompareRow& row : rows) {
    for (std::size_t s = 1; s < labels.size(); ++s) {
      if (auto found = firstOf[s].find(row.code); found != firstOf[s].end()) {
        row.at[s] = found->second;
      }
    }
  }
  return rows;
}

// Returns pointers into the report's own summaries, not copies, so a cell is good only while the
// report lives unchanged. Both sides and the difference are set for a pair, one side alone where
// no pair exists, and none when neither scenario has the row.
CompareCell CompareReport::Cell(std::size_t v, const CompareRow& row, std::size_t key) const {
  const DifferenceSummary& d = diffs[v];
  // Has to come before the places are read: a run row carries none, and every scenario has the run
  // figures.
  if (row.section == Section::kRun) return {&d.baseRun[key], &d.variantRun[key], &d.run[key]};
  const bool service = row.section == Section::kService;
  auto ownRow = [&](std::size_t s) -> const Summary* {
    const auto& rows = service ? own[s].services : own[s].resources;
    return &rows[static_cast<std::size_t>(row.at[s])][key];
  };
  const long inBase = row.at[0];
  // The places count scenarios, the base being 0, so variant v is found at v + 1; the same shift
  // applies to `own`.
  const long inVariant = row.at[v + 1];
  if (inBase < 0) return {nullptr, inVariant < 0 ? nullptr : ownRow(v + 1), nullptr};
  if (inVariant < 0) return {ownRow(0), nullptr, nullptr};
  long i = PairOf(service ? d.servicePairs : d.resourcePairs,
                  static_cast<std::size_t>(inBase));
  // Both scenarios have the code, yet this base row is in no pair, so the base's value stands
  // alone.
  if (i < 0) return {ownRow(0), nullptr, nullptr};
  auto u = static_cast<std::size_t>(i);
  // All three are read at the pair's index, not at the row's number in its scenario. With pairs of
  // base rows 0 and 2, base row 2 is read at index 1.
  return {&(service ? d.baseServices : d.baseResources)[u][key],
          &(service ? d.variantServices : d.variantResources)[u][key],
          &(service ? d.services : d.resources)[u][key]};
}

namespace {

// Gives a ratio the shape of a Summary, so that DiffCell and DiffFields serve both. The statistics
// that a ratio does not bring are NaN, not 0.
Summary FromRatio(const stats::RatioSummary& r) {
  return {r.n, r.mean, kNaN, r.halfWidth, kNaN, kNaN};
}

}  // namespace

// The mean wait per customer as a ratio over all replications. The summaries are made here and
// returned by value, unlike those of Cell, which point into the report.
CompareReport::CustomerCell CompareReport::Customers(std::size_t v, const CompareRow& row) const {
  CustomerCell out;
  const long inBase = row.at[0];
  const long inVariant = row.at[v + 1];
  // A side that lacks the row is sorted out before the conversion to an unsigned index, where -1
  // would become a huge number.
  const long i = inBase < 0 || inVariant < 0
                     ? -1
                     : PairOf(diffs[v].servicePairs, static_cast<std::size_t>(inBase));
  // The paired figures are preferred to each scenario's own, so that the two means and the
  // difference come from one comparison.
  if (i >= 0) {
    const auto& paired = diffs[v].customerWaits[static_cast<std::size_t>(i)];
    out.base = FromRatio(paired.base);
    out.variant = FromRatio(paired.variant);
    out.difference = FromRatio(paired.difference);
    out.hasBase = out.hasVariant = out.paired = true;
    return out;
  }
  if (inBase >= 0) {
    out.base = FromRatio(own[0].customerWaits[static_cast<std::size_t>(inBase)]);
    out.hasBase = true;
  }
  if (inVariant >= 0) {
    out.variant = FromRatio(own[v + 1].customerWaits[static_cast<std::size_t>(inVariant)]);
    out.hasVariant = true;
  }
  return out;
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
  // Reached only by a value outside the named formats, which gives an empty report.
  return {};
}

// Writes the heading and its legend, the run's figures, a block for each service and resource,
// then the ranking and the hourly tables where there are any, and the seeds last.
std::string CompareReport::Text() const {
  std::string out = "Zaklad: ";
  (out += Visible(paths[0])) += '\n';
  for (std::size_t v = 1; v < paths.size(); ++v) {
    ((out += "Variant ") += std::to_string(v)) += ": ";
    out += Visible(paths[v]);
    // The loop counts scenarios from 1, the flags count variants from 0.
    if (!sameArrivals[v - 1]) out += " (ine prichody: nie na spolocnych nahodnych cislach)";
    out += '\n';
  }
  out += "Replikacie: " + std::to_string(n) + ", semienka z permutacie so zakladom " +
         std::to_string(seedFrom);
  // Independent scenarios take consecutive stretches of one permutation: with 10 replications the
  // base has numbers 0 to 9, variant 1 has 10 to 19 and variant 2 has 20 to 29.
  out += independent ? ", kazdy scenar ine (nezavisle vzorky: variant v replikacie v*" +
                           std::to_string(n) + " az v*" + std::to_string(n) + "+" +
                           std::to_string(n - 1) + ")"
                     : ", rovnake pre vsetky scenare";
  out += " (zoznam na konci), rozdiel variant - zaklad s polsirkou 95 % intervalu a v % "
         "priemeru zakladu; * interval nezahrna 0\n";
  const std::vector<CompareRow> services = Rows(Section::kService);
  const std::vector<CompareRow> resources = Rows(Section::kResource);
  // The legend for the dashes is written only when some scenario lacks a row, so that a plain
  // comparison is not burdened with it.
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
  std::vector<Column> columns = {{kWordsWidth, Align::kLeft},
                                 {kBaseWidth, Align::kRight, "zaklad"}};
  std::vector<std::string> names;
  for (std::size_t v = 1; v < paths.size(); ++v) names.push_back(ScenarioName(v));
  for (const std::string& name : names) columns.push_back({kCellWidth, Align::kRight, name});
  const TextTable table(std::move(columns));
  const Printer& text = PrinterFor(Format::kText);
  auto header = [&](const std::string& title) {
    std::string line = "\n";
    return line += table.Header(title);
  };
  // One figure's line. The base column shows the base's own mean, while a cell's percentage is
  // taken from the base mean kept with the difference, so the two need not agree exactly where
  // some replications had no value.
  auto line = [&](const CompareRow& r, std::size_t key) {
    const stats::FigureKind kind = FigureKindOf(r.section, key);
    TextTable::Row row = table.Start();
    row.Text("  " + FigureWords(r.section, key));
    const Summary* baseSummary = nullptr;
    if (r.section == Section::kRun) {
      baseSummary = &own[0].run[key];
    } else if (r.at[0] >= 0) {
      const auto& rows = r.section == Section::kService ? own[0].services : own[0].resources;
      baseSummary = &rows[static_cast<std::size_t>(r.at[0])][key];
    }
    if (baseSummary) {
      row.Figure(baseSummary->mean, kind, false);
    } else {
      row.Text("-");
    }
    // Where some replications had no value: the base's count and the pairs'.
    std::string counts = baseSummary ? std::to_string(baseSummary->n) : "-";
    // The counts are shown only if one of them falls short of n. With 20 replications, a full base
    // and 18 pairs for the only variant, the line ends in "n = 20/18".
    bool fewer = baseSummary && baseSummary->n < n;
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const CompareCell c = Cell(v, r, key);
      // The lone mean and the dash end in two blanks, the room that DiffCell gives its mark, so
      // that they line up with the cells above and below.
      row.Text(c.difference ? DiffCell(*c.base, *c.difference, kind)
               : c.variant  ? text.Figure(c.variant->mean, kind, false) + "  "
                            : std::string("-  "));
      const Summary* counted = c.difference ? c.difference : c.variant;
      // A variant without the row adds nothing to the counts, so the list may be shorter than the
      // number of columns.
      if (!counted) continue;
      (counts += '/') += std::to_string(counted->n);
      fewer = fewer || counted->n < n;
    }
    if (fewer) row.Append("   n = " + counts);
    // The room kept for the last column's mark is not written at the end.
    return row.Line(true);
  };
  // The mean wait per customer over all replications: the base's over its
  // own, each variant's difference over the replications paired.
  auto customerLine = [&](const CompareRow& r) {
    TextTable::Row row = table.Start();
    row.Text("  " + std::string(kCustomerWaitWords));
    if (r.at[0] >= 0) {
      row.Figure(own[0].customerWaits[static_cast<std::size_t>(r.at[0])].mean,
                 stats::FigureKind::kTime, false);
    } else {
      row.Text("-");
    }
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      // Kept in a variable because it holds the summaries from which the cell is made.
      const CustomerCell customers = Customers(v, r);
      const CompareCell c = customers.cell();
      row.Text(c.difference ? DiffCell(*c.base, *c.difference, stats::FigureKind::kTime)
               : c.variant  ? text.Figure(c.variant->mean, stats::FigureKind::kTime, false) + "  "
                            : std::string("-  "));
    }
    return row.Line(true);
  };
  out += header("Beh");
  // The list of places may stay empty, since both `line` and Cell treat the run section before
  // they look at one.
  const CompareRow run{Section::kRun, 0, {}};
  for (std::size_t k : CompareRunOrder()) {
    // A mean of seeds or a difference between them would tell nothing. The CSV and JSON outputs do
    // keep this row.
    if (k == stats::RunIndex("seed")) continue;  // the seeds are listed below
    out += line(run, k);
  }
  for (const std::vector<CompareRow>* rows : {&services, &resources}) {
    for (const CompareRow& r : *rows) {
      out += header(RowTitle(labels, r));
      for (std::size_t k = 0; k < FigureCount(r.section); ++k) out += line(r, k);
      if (r.section == Section::kService) out += customerLine(r);
    }
  }
  if (best) {
    const stats::BestComparison& b = best->comparison;
    // The metric has to be one that the base's labels know, as the result is used without a test;
    // it is looked up once, for its words and its number format.
    const FigureRef figure = *FindFigure(labels[0], best->metric);
    const stats::FigureKind kind = FigureKindOf(figure.section, figure.key);
    const std::string confidence = text.Number(b.confidence * 100, 0) + " %";
    out += "\nPorovnanie s najlepsim: " + Visible(best->metric) + " (" +
           FigureWords(figure.section, figure.key) + "), " +
           (best->higherIsBetter ? "vyssi" : "nizsi") +
           " je lepsi; kazdy scenar proti najlepsiemu z ostatnych, intervaly spolu s istotou " +
           confidence + " (Bonferroni na parovych rozdieloch)";
    // The ranking needs a value from every scenario in the same replication, so it can rest on
    // fewer replications than the tables above.
    if (b.n < n) out += ", z " + std::to_string(b.n) + " replikacii s hodnotou vo vsetkych";
    const TextTable ranking({{kWordsWidth, Align::kLeft},
                             {kBaseWidth, Align::kRight, "priemer"},
                             {kCellWidth, Align::kRight, "rozdiel od najlepsieho z ostatnych"}});
    out += "\n" + ranking.Header();
    std::string named;
    for (std::size_t s = 0; s < paths.size(); ++s) {
      std::string interval = "[";
      interval += SignedFigure(b.low[s], kind);
      interval += ", ";
      interval += SignedFigure(b.high[s], kind);
      interval += ']';
      out += ranking.Start()
                 .Text("  " + ScenarioName(s))
                 .Figure(b.mean[s], kind, false)
                 .Text(interval)
                 .Line();
      // The interval is printed for every scenario, but only those that may still be the best are
      // gathered for the closing sentence.
      if (!b.canBeBest[s]) continue;
      if (!named.empty()) named += ", ";
      named += ScenarioName(s);
    }
    out += "Najlepsi moze byt s istotou " + confidence + ": " + named + "\n";
  }
  // The flag stands in the loop's condition, so that without it no hourly table is written at all.
  // The hours may still be there for the other formats.
  for (std::size_t j = 0; hoursInText && j < own.size() && j < days.size(); ++j) {
    if (own[j].hours.empty()) continue;
    out += "\n" + std::string(j == 0 ? "Zaklad" : "Variant " + std::to_string(j)) + ": " +
           Visible(paths[j]) + "\n" + HourlyText(days[j], own[j].hours);
  }
  // With common seeds the base's list stands for all scenarios; independent ones print a list
  // each.
  for (std::size_t j = 0; j < (independent ? paths.size() : 1); ++j) {
    out += "\nSemienka replikacii";
    if (independent) out += j == 0 ? " zakladu" : " variantu " + std::to_string(j);
    out += " (na zaciatku riadku cislo prvej z nich)\n" + SeedLines(seeds[j], 0, 1);
  }
  return out;
}

// Writes one table, picked by name; a name other than best, hours or seeds gives the table of
// differences.
std::string CompareReport::Csv() const {
  std::string out;
  if (table == "best") {
    out = "scenario,metric,better,confidence,n,mean,low,high,can_be_best\n";
    // Without a ranking the header alone is written, so a reader still finds the columns.
    if (!best) return out;
    const stats::BestComparison& b = best->comparison;
    for (std::size_t s = 0; s < paths.size(); ++s) {
      CsvRow row;
      row.Text(paths[s]).Text(best->metric).Plain(best->higherIsBetter ? "higher" : "lower");
      row.Number(b.confidence).Count(static_cast<std::int64_t>(b.n));
      row.Number(b.mean[s]).Number(b.low[s]).Number(b.high[s]);
      out += row.Field("can_be_best", static_cast<bool>(b.canBeBest[s])).Line();
    }
    return out;
  }
  if (table == "hours") {
    // Each scenario's table, its rows led by the scenario.
    for (std::size_t j = 0; j < own.size() && j < days.size(); ++j) {
      std::string rows = HourlyCsv(days[j], own[j].hours);
      // Skips the header that each hourly table brings; only the first scenario's is used, with
      // the scenario column put before it.
      std::size_t at = rows.find('\n') + 1;
      if (j == 0) out = "scenario," + rows.substr(0, at);
      // The path goes through CsvRow so that it is written like any other text field. Its line end
      // is then cut off and a comma put in its place, making a lead to set before each row.
      const std::string lead = CsvRow().Text(paths[j]).Line();
      const std::string scenario = lead.substr(0, lead.size() - 1) + ",";
      // Takes the rows one by one with their newline. Each row must end in one: after the last,
      // `next` equals the size and the loop ends.
      while (at < rows.size()) {
        const std::size_t next = rows.find('\n', at) + 1;
        out += scenario + rows.substr(at, next - at);
        at = next;
      }
    }
    return out;
  }
  if (table == "seeds") {
    out = "scenario,replication,seed\n";
    // Common seeds are repeated for every scenario here, so that each scenario's rows are complete
    // by themselves.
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
  // The last seven columns are filled by DiffFields and must stay in its order.
  out = "variant,section,code,key,n,base_mean,variant_mean,mean,sd,half_width,excludes_zero,"
        "relative\n";
  auto rowsOf = [&](const CompareRow& r, std::size_t key) {
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const CompareCell c = Cell(v, r, key);
      if (!c.base && !c.variant) continue;  // a row of other variants only
      CsvRow row;
      row.Text(paths[v + 1]).Plain(SectionKey(r.section));
      // The run has no code; the empty field keeps the later columns in place.
      row.Plain(r.section == Section::kRun ? "" : std::to_string(r.code));
      row.Plain(FigureKey(r.section, key)).Count(static_cast<std::int64_t>(Pairs(c)));
      DiffFields(row, c);
      out += row.Line();
    }
  };
  const CompareRow run{Section::kRun, 0, {}};
  for (std::size_t k : CompareRunOrder()) rowsOf(run, k);
  for (Section section : {Section::kService, Section::kResource}) {
    for (const CompareRow& r : Rows(section)) {
      for (std::size_t k = 0; k < FigureCount(section); ++k) rowsOf(r, k);
    }
  }
  // The waits per customer form a pass of their own after all other figures, so they stand behind
  // the resources and not beside the other rows of their service.
  for (const CompareRow& r : Rows(Section::kService)) {
    for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
      const CustomerCell customers = Customers(v, r);
      const CompareCell c = customers.cell();
      if (!c.base && !c.variant) continue;
      CsvRow row;
      row.Text(paths[v + 1]).Plain("service").Plain(std::to_string(r.code));
      row.Plain(kCustomerWaitKey).Count(static_cast<std::int64_t>(Pairs(c)));
      DiffFields(row, c);
      out += row.Line();
    }
  }
  return out;
}

// Holds all that the CSV tables split up: the ranking, the differences by variant and the hours in
// one document. Each object or array opened has its own End, so the order of those calls shapes
// the nesting.
std::string CompareReport::Json() const {
  bool common = true;
  for (bool same : sameArrivals) common = common && same;
  JsonWriter json;
  json.Object(0).Wrap(2);
  json.Key("base").Text(paths[0]);
  json.Key("replications").Count(static_cast<std::int64_t>(n));
  json.Key("seed_from").Count(seedFrom);
  json.Key("until").Count(span.until);
  json.Key("warmup").Count(span.warmup);
  json.Key("confidence").Number(0.95);
  // True only if every variant draws the base's arrivals and the seeds are shared; one differing
  // variant makes it false for the whole comparison, while same_arrivals below tells which one it
  // was.
  json.Key("common_random_numbers").Bool(common && !independent);
  json.Key("independent").Bool(independent);
  json.Key("seeds").Counts(seeds[0]);
  json.Key("best");
  if (best) {
    const stats::BestComparison& b = best->comparison;
    json.Object().Key("metric").Text(best->metric);
    json.Key("better").Text(best->higherIsBetter ? "higher" : "lower");
    json.Key("confidence").Number(b.confidence);
    json.Key("n").Count(static_cast<std::int64_t>(b.n));
    json.Key("scenarios").Array().Wrap(4);
    for (std::size_t s = 0; s < paths.size(); ++s) {
      json.Object().Key("scenario").Text(paths[s]);
      json.Key("mean").Number(b.mean[s]).Key("low").Number(b.low[s]);
      json.Key("high").Number(b.high[s]).Key("can_be_best").Bool(b.canBeBest[s]);
      json.End();
    }
    json.End().End();
  } else {
    // The key is written in either case, with null for no ranking.
    json.Null();
  }
  // The merged rows are the same for every variant, so they are made once, before the loop.
  const std::vector<CompareRow> services = Rows(Section::kService);
  const std::vector<CompareRow> resources = Rows(Section::kResource);
  json.Key("variants").Array(2).Wrap(4);
  for (std::size_t v = 0; v + 1 < paths.size(); ++v) {
    json.Object();
    json.Key("scenario").Text(paths[v + 1]);
    json.Key("same_arrivals").Bool(sameArrivals[v]);
    json.Key("seeds").Counts(seeds[v + 1]).Wrap(5);
    const CompareRow run{Section::kRun, 0, {}};
    for (std::size_t k : CompareRunOrder()) {
      JsonDiff(json.Key(stats::kRunFigures[k].key), Cell(v, run, k));
    }
    for (const std::vector<CompareRow>* rows : {&services, &resources}) {
      // The list is recognised by its address, as both have the same type.
      const bool service = rows == &services;
      json.Key(service ? "services" : "resources").Array(5).Wrap(7);
      for (const CompareRow& r : *rows) {
        if (r.at[0] < 0 && r.at[v + 1] < 0) continue;  // of other variants only
        // JsonLabel leaves its object open: the figures are added to it and the End after them
        // closes it.
        if (service) {
          JsonLabel(json, LabelOf(labels, r, &stats::ScenarioLabels::services)).Wrap(8);
        } else {
          JsonLabel(json, LabelOf(labels, r, &stats::ScenarioLabels::resources)).Wrap(8);
        }
        for (std::size_t k = 0; k < FigureCount(r.section); ++k) {
          JsonDiff(json.Key(FigureKey(r.section, k)), Cell(v, r, k));
        }
        if (service) {
          const CustomerCell customers = Customers(v, r);
          JsonDiff(json.Key(kCustomerWaitKey), customers.cell());
        }
        json.End();
      }
      json.End();
    }
    json.End();
  }
  json.End();
  bool anyHours = false;
  for (const stats::FiguresSummary& summary : own) anyHours = anyHours || !summary.hours.empty();
  // The key is left out when no scenario kept hours. If one did, the scenarios without any are
  // listed too, so the entries keep the order of the paths.
  if (anyHours) {
    json.Key("hours").Array(2).Wrap(4);
    for (std::size_t j = 0; j < own.size() && j < days.size(); ++j) {
      json.Object().Key("scenario").Text(paths[j]).Key("rows");
      HourlyJson(json, days[j], own[j].hours);
      json.End();
    }
    json.End();
  }
  json.End();
  return json.Take();
}

}  // namespace zuv::lab
