/*
 * Assembles the report by appending to one string held in an Html object, with markup passed
 * through as is and data values escaped on the way in. ReportPage writes the head and style sheet,
 * has Header add the title, the headline figures and the description tables, then wraps each chart
 * in a figure. ReportCharts is the single source of charts and their order: ReportPage puts its
 * SVG text inline and ChartFiles turns the same list into files. The order of calls is the order
 * on the page, since nothing is inserted later.
 */
#include "report/page.h"

#include <cmath>

#include "report/charts.h"
#include "report/markup_text.h"
#include "report/svg.h"

namespace zuv::report {

namespace {

// Goes into the style element unescaped, so it must stay plain CSS. The td.n rule matches the
// class that Html::Row sets and wins over the general td alignment because its selector is more
// specific.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;color:#222;"
    "background:#fff;max-width:60rem;margin:0 auto;padding:0.5rem 1rem;"
    "line-height:1.4}"
    "h1{font-size:1.5rem}h2{font-size:1.2rem;margin-top:2rem}"
    ".table{overflow-x:auto}"
    "table{border-collapse:collapse;margin:0.5rem 0}"
    "th,td{border:1px solid #ccc;padding:0.2rem 0.5rem;text-align:left}"
    "td.n{text-align:right}"
    "figure{margin:1.5rem 0}"
    // On a narrow screen a chart shrinks to the screen's width, whole.
    "figure svg{display:block;width:100%;height:auto;max-width:60rem}";

// Raw is for markup and Text for data; Element and Row escape the text they wrap, but a tag name
// goes out as given. No open elements are tracked, so callers must balance what they write through
// Raw.
class Html {
 public:
  void Raw(std::string_view text) { out_ += text; }
  void Text(std::string_view text) { AppendEscaped(out_, text); }
  void Element(std::string_view tag, std::string_view text) {
    Raw("<");
    Raw(tag);
    Raw(">");
    Text(text);
    Raw("</");
    Raw(tag);
    Raw(">");
  }
  void Row(const std::vector<std::string>& cells, const std::vector<bool>& numeric) {
    Raw("<tr>");
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // A cell without a flag is left-aligned text: with three cells and flags {true, false}, only
      // the first gets class n. The bound is tested before numeric[i] is read.
      Raw(i < numeric.size() && numeric[i] ? "<td class=\"n\">" : "<td>");
      Text(cells[i]);
      Raw("</td>");
    }
    Raw("</tr>\n");
  }
  // Leaves the div, table and tbody open, so each Head needs an EndTable after its last Row. The
  // div is what scrolls sideways when a table is wider than the screen.
  void Head(const std::vector<std::string>& cells) {
    Raw("<div class=\"table\"><table><thead><tr>");
    for (const std::string& cell : cells) Element("th", cell);
    Raw("</tr></thead><tbody>\n");
  }
  void EndTable() { Raw("</tbody></table></div>\n"); }
  // Moves the text out instead of copying the whole page; it must be the last call on the object.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// A value of the headline: "1120.95 +- 23.83", "93.8 % +- 2.1", the one
// run's "1060.8", or "-" where the scenario has none.
std::string HeadlineValue(const Estimate& e, bool percent) {
  // NaN is the marker for a missing figure and compares false with everything, hence isnan. A NaN
  // half-width drops only the interval, so the mean still shows.
  if (std::isnan(e.mean)) return "-";
  std::string text = ShownFigure(e.mean, percent);
  if (percent) text += " %";
  if (!std::isnan(e.halfWidth)) text += " +- " + ShownFigure(e.halfWidth, percent);
  return text;
}

// The money and the service level of every scenario, first on the page.
void Headline(Html& html, const ReportData& data) {
  // The qualifier is needed: inside the unnamed namespace plain Headline finds the function, which
  // hides the struct of the same name.
  const report::Headline& h = data.headline;
  if (h.scenarios.empty()) return;
  html.Raw("<section id=\"peniaze\">\n");
  html.Element("h2", "Peniaze a uroven obsluhy");
  html.Raw("<p>");
  // Replicated figures are introduced by their count, and by the pairing note when there are
  // variants to compare. With runs 0 the text names the one run's seed instead, because its values
  // carry no interval.
  html.Text(h.runs > 0 ? "Priemer a polsirka 95 % intervalu z " + std::to_string(h.runs) +
                             " replikacii" +
                             (h.scenarios.size() > 1 ? ", rozdiel variant - zaklad na tych istych "
                                                       "semienkach" : "")
                       : "Jeden beh (semienko " + std::to_string(data.runSeed) +
                             "); intervaly da -n N");
  html.Raw("</p>\n");
  // The empty first heading stands over the row labels, so scenario s is in column s + 1.
  std::vector<std::string> head = {""};
  for (std::size_t s = 0; s < h.scenarios.size(); ++s) {
    if (h.scenarios.size() == 1) {
      head.push_back(h.scenarios[s]);
    } else {
      // With files a and b the headings become "zaklad: a" and "variant 1: b"; a lone scenario
      // keeps its bare name.
      head.push_back((s == 0 ? std::string("zaklad") : "variant " + std::to_string(s)) + ": " +
                     h.scenarios[s]);
    }
  }
  html.Head(head);
  std::vector<bool> numeric(head.size(), true);
  numeric[0] = false;
  // Adds one table row per figure, its values in the order of the scenario columns. The suffix
  // tells a difference row from the row of the figure itself.
  auto rows = [&](const std::vector<HeadlineRow>& list, const std::string& suffix,
                  bool difference) {
    for (const HeadlineRow& row : list) {
      std::vector<std::string> cells = {row.label + suffix};
      for (const Estimate& e : row.values) {
        // Only a positive difference gets a plus sign. The base's own NaN fails the comparison, so
        // its cell stays a bare "-".
        std::string cell = difference && e.mean > 0 ? "+" : "";
        cells.push_back(cell += HeadlineValue(e, row.percent));
      }
      html.Row(cells, numeric);
    }
  };
  // Differences follow the values they belong to. Without variants those lists add no rows as long
  // as they are empty.
  rows(h.money, "", false);
  rows(h.moneyDifferences, ": rozdiel od zakladu", true);
  rows(h.serviceLevel, "", false);
  rows(h.serviceLevelDifferences, ": rozdiel od zakladu", true);
  html.EndTable();
  html.Raw("</section>\n");
}

void Header(Html& html, const ReportData& data) {
  html.Raw("<header>\n");
  html.Element("h1", "Sprava o behu: " + data.scenario);
  html.Raw("<p>");
  html.Text("Scenar: " + data.scenario + " | verzia programu: " + data.version +
            " | datum: " + data.date);
  html.Raw("<br>");
  std::string seeds = "Semienko behu: " + std::to_string(data.runSeed);
  // Replications are numbered from 0, so 30 runs read "0 az 29". The test for more than 0 keeps an
  // empty summary from printing a range that ends at -1.
  if (data.replications && data.replications->runs > 0) {
    seeds += " | replikacie 0 az " + std::to_string(data.replications->runs - 1) +
             ": semienka z permutacie so zakladom " + std::to_string(data.seedBase);
  }
  html.Text(seeds + " | koniec behu: " + NumberText(data.runEnd) + " s");
  html.Raw("</p>\n</header>\n");
  Headline(html, data);

  html.Element("h2", "Sluzby");
  html.Head({"kod", "nazov", "jednotka", "mnozstvo od", "mnozstvo do",
             "priemerny medzicas [s]", "cena za jednotku"});
  for (const ServiceInfo& s : data.services) {
    html.Row({std::to_string(s.code), s.name, s.unit, ShownFigure(s.minQuantity, false),
              ShownFigure(s.maxQuantity, false), NumberText(s.meanGap),
              ShownFigure(s.price, false)},
             {true, false, false, true, true, true, true});
  }
  html.EndTable();

  html.Element("h2", "Zdroje");
  html.Head({"kod", "meno", "sluzba", "druh", "nastavenie"});
  for (const ResourceInfo& r : data.resources) {
    // The sign is tested before the cast to an unsigned type, so -1, a resource that serves
    // nothing, gives "---", as does an index past the end.
    const std::string service =
        r.service >= 0 && static_cast<std::size_t>(r.service) < data.services.size()
            ? data.services[r.service].name : "---";
    const bool speed = r.kind == ResourceKind::kSpeed;
    html.Row({std::to_string(r.code), r.name, service,
              speed ? "rychlost" : "doba",
              speed ? NumberText(r.setting) + " stotin jednotky za s"
                    : NumberText(r.setting) + " s"},
             {true, false, false, false, true});
  }
  html.EndTable();

  html.Element("h2", "Riadenie");
  html.Head({"nastavenie", "hodnota"});
  const ControlInfo& c = data.control;
  // Here 0 means that no target is set and shows as "-". The horizon below is optional instead, so
  // a given horizon of 0 would still get its row.
  html.Row({"ciel casu [s]", c.timeTarget ? std::to_string(c.timeTarget) : "-"}, {false, true});
  html.Row({"pocet akcii", c.actionBudget ? std::to_string(c.actionBudget) : "-"}, {false, true});
  html.Row({"dlzka kroku [s]", std::to_string(c.stepLength)}, {false, true});
  if (c.horizon) html.Row({"horizont [s]", std::to_string(*c.horizon)}, {false, true});
  if (c.warmup > 0) {
    html.Row({"zahrievanie [s] (ukazovatele od)", std::to_string(c.warmup)}, {false, true});
  }
  html.Row({"rezim", c.interactive ? "interaktivny scenar, spusteny davkovo" : "davkovy"},
           {false, false});
  html.EndTable();
}

}  // namespace

// Each name serves as the figure's id in the page and as the file name's stem, so it must be
// unique and need no escaping. The charts for replications, comparison and warm-up appear only
// when their data is present.
std::vector<Chart> ReportCharts(const ReportData& data) {
  std::vector<Chart> charts = {
      {"obsadenost", OccupancyChart(data)},
      {"front", QueueChart(data)},
      {"vytazenie", UtilisationChart(data)},
      {"obsadenie", HeldChart(data)},
      {"cakanie", WaitChart(data)},
      {"trzba", RevenueChart(data)},
  };
  if (data.replications) {
    charts.push_back({"cakanie-priemer", ReplicatedWaitChart(data)});
    charts.push_back({"trzba-priemer", ReplicatedRevenueChart(data)});
    charts.push_back({"vytazenie-priemer", ReplicatedUtilisationChart(data)});
  }
  if (data.comparison) charts.push_back({"porovnanie", ComparisonChart(data)});
  if (data.warmup) charts.push_back({"zahrievanie", WarmupChart(data)});
  return charts;
}

std::string ReportPage(const ReportData& data) {
  Html html;
  // The policy blocks every load and script, and 'unsafe-inline' is the one exception: without it
  // the browser would ignore the style element below.
  html.Raw(
      "<!DOCTYPE html>\n<html lang=\"sk\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n<title>");
  html.Text("Sprava o behu: " + data.scenario);
  html.Raw("</title>\n<style>");
  html.Raw(kStyle);
  html.Raw("</style>\n</head>\n<body>\n");
  Header(html, data);
  html.Raw("<main>\n");
  for (const Chart& chart : ReportCharts(data)) {
    html.Raw("<figure id=\"");
    html.Raw(chart.name);
    html.Raw("\">\n");
    // The chart is finished markup whose texts were escaped as it was written; escaping it again
    // would show the tags as text.
    html.Raw(chart.svg);
    html.Raw("\n</figure>\n");
  }
  html.Raw("</main>\n</body>\n</html>\n");
  return html.Take();
}

std::vector<SvgFile> ChartFiles(const ReportData& data) {
  std::vector<SvgFile> files;
  for (const Chart& chart : ReportCharts(data)) {
    // StandaloneSvg adds the XML declaration, which has no place inside an HTML body, so only the
    // files get it: "front" becomes "front.svg".
    files.push_back({chart.name + ".svg", StandaloneSvg(chart.svg)});
  }
  return files;
}

}  // namespace zuv::report
