/*
 * Builds the report as one HTML page and the same charts as separate SVG files. ReportPage fills
 * an Html buffer in page order: the title, the decision, the run's data, the money table, the
 * charts, then the scenario's tables. ReportCharts decides which charts the data allows, and both
 * outputs take their list from it, so a chart added there appears in each. Texts from the scenario
 * go through the escaping Html::Text or Element; Html::Raw is for fixed markup and finished SVG.
 */
#include "report/page.h"

#include <cmath>

#include "report/charts.h"
#include "report/markup_text.h"
#include "report/svg.h"

namespace zuv::report {

namespace {

// Goes unescaped into the page's style element. The ids and classes must match those written
// below, such as "choice best" in DecisionPanel and "n" in Html::Row.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;color:#222;"
    "background:#fff;max-width:60rem;margin:0 auto;padding:0.5rem 1rem;"
    "line-height:1.4}"
    "h1{font-size:1.5rem}h2{font-size:1.2rem;margin-top:2rem}"
    ".table{overflow-x:auto}"
    "table{border-collapse:collapse;margin:0.5rem 0}"
    "th,td{border:1px solid #ccc;padding:0.2rem 0.5rem;text-align:left}"
    "td.n{text-align:right;white-space:nowrap}"
    "#rozhodnutie{border:2px solid #0072B2;padding:0 0.8rem;margin-top:0.5rem}"
    "#rozhodnutie h2{margin-top:0.6rem}"
    ".verdict{font-size:1.15rem}"
    ".choice{border-left:4px solid #bbb;padding:0.1rem 0.6rem;margin:0.4rem 0}"
    ".choice.best{border-left-color:#0072B2;background:#eef5fb}"
    ".choice p{margin:0.15rem 0;overflow-wrap:anywhere}"
    ".figures span{display:inline-block;margin-right:0.8rem}"
    ".sketch{font-size:0.9rem;color:#444}"
    "header p{font-size:0.9rem;margin:0.2rem 0}"
    "h1{margin:0.4rem 0;overflow-wrap:anywhere}"
    // A chart keeps the size of its text: on a screen narrower than the
    // chart it scrolls sideways within its box, and is never shrunk.
    "figure{margin:1.5rem 0;overflow-x:auto}"
    "figure svg{display:block;max-width:none;height:auto}";

// Collects the page as text. Raw adds markup as it is and Text escapes, so names and other data
// belong in Text, Element, Row or Head.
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
  // A column beyond the end of `numeric` counts as text, aligned left.
  void Row(const std::vector<std::string>& cells, const std::vector<bool>& numeric) {
    Raw("<tr>");
    for (std::size_t i = 0; i < cells.size(); ++i) {
      Raw(i < numeric.size() && numeric[i] ? "<td class=\"n\">" : "<td>");
      Text(cells[i]);
      Raw("</td>");
    }
    Raw("</tr>\n");
  }
  // Leaves the box, the table and its body open: rows follow, then EndTable, which closes all
  // three.
  void Head(const std::vector<std::string>& cells) {
    Raw("<div class=\"table\"><table><thead><tr>");
    for (const std::string& cell : cells) Element("th", cell);
    Raw("</tr></thead><tbody>\n");
  }
  void EndTable() { Raw("</tbody></table></div>\n"); }
  // Moves the text out, so it is to be called once, last.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// A value of the headline: "1120.95 ± 23.83", "93.8 ± 2.1 %", the one
// run's "1060.80", or "-" where the scenario has none.
std::string HeadlineValue(const Estimate& e, bool percent) {
  // Tested here because ShownFigure writes a NaN as zero, which would read as a real result.
  if (std::isnan(e.mean)) return "-";
  return ShownEstimate(e.mean, e.halfWidth, percent);
}

// A scenario in one line: its staff by service with their wages per hour,
// its rules and its length.
std::string SketchText(const ScenarioSketch& s) {
  std::string text;
  for (const StaffGroup& group : s.staff) {
    if (!text.empty()) text += "; ";
    text += group.service + ": ";
    for (std::size_t i = 0; i < group.names.size(); ++i) {
      if (i > 0) text += ", ";
      text += group.names[i];
      // The wage once after each run of names that earn it.
      const bool last = i + 1 == group.names.size() ||
                        (i < group.wages.size() && i + 1 < group.wages.size() &&
                         group.wages[i + 1] != group.wages[i]);
      // Wages of 8, 8 and 10 for A, B and C give "A, B (8.00 za hodinu), C (10.00 za hodinu)". A
      // wage of 0, or none given, is left out.
      if (last && i < group.wages.size() && group.wages[i] > 0) {
        text += " (";
        text += ShownFigure(group.wages[i], false);
        text += " za hodinu)";
      }
    }
    if (group.names.empty()) text += "nikto";
  }
  text += std::string("; ") + (s.poisson ? "Poissonove prichody" : "prichody po krokoch") +
          (s.drawnWork ? ", nahodna doba prace" : ", pevna doba prace");
  if (s.until > 0) {
    text += "; ciel casu ";
    text += NumberText(static_cast<double>(s.until));
    text += " s";
  }
  text += ", krok ";
  text += NumberText(static_cast<double>(s.step));
  text += " s";
  if (!s.edits.empty()) text += " (upravy: " + s.edits + ")";
  return text;
}

// The names of the scenarios that can be the best, joined.
std::string BestNames(const ReportData& data, const Decision& d) {
  std::string names;
  for (std::size_t i = 0; i < d.canBeBest.size() && i < data.sketches.size(); ++i) {
    if (!d.canBeBest[i]) continue;
    if (!names.empty()) names += ", ";
    names += data.sketches[i].name;
  }
  return names;
}

// The decision first: which scenario can be the best by the figure ranked,
// each scenario in one line with its profit and service level and their
// intervals.
void DecisionPanel(Html& html, const ReportData& data) {
  // The panel indexes canBeBest, low and high by scenario, so each needs one entry per sketch.
  // Without a decision, or when the counts of canBeBest and sketches differ, nothing is written.
  if (!data.decision || data.sketches.size() != data.decision->canBeBest.size()) return;
  const Decision& d = *data.decision;
  const report::Headline& h = data.headline;
  std::size_t best = 0;
  // The count picks the Slovak singular for exactly one scenario, else the plural.
  for (bool can : d.canBeBest) best += can ? 1 : 0;
  html.Raw("<section id=\"rozhodnutie\">\n");
  html.Element("h2", "Rozhodnutie");
  html.Raw("<p class=\"verdict\">");
  // A confidence of 0.95 is shown as "95", since NumberText trims the zero of "95.0".
  html.Text(std::string(best == 1 ? "Najlepsi" : "Najlepsie") + " podla ukazovatela " +
            d.figure + (d.higherIsBetter ? " (vyssi je lepsi)" : " (nizsi je lepsi)") +
            (best == 1 ? " moze byt" : " mozu byt") + " s istotou " +
            NumberText(d.confidence * 100, 1) + " %: ");
  html.Raw("<strong>");
  html.Text(BestNames(data, d));
  html.Raw("</strong></p>\n<p>");
  html.Text("Priemer a 95 % interval z " + std::to_string(h.runs) +
            " replikacii na tych istych semienkach; rozdiel od najlepsieho z ostatnych: "
            "intervaly spolu s istotou " + NumberText(d.confidence * 100, 1) +
            " %, scenar moze byt najlepsi, ked jeho interval siaha na lepsiu stranu 0.");
  html.Raw("</p>\n");
  // Pointers into data.headline, which outlives the panel, so no row is copied. Of the money only
  // the row labelled exactly "zisk" is taken, then every row of the service level.
  std::vector<const HeadlineRow*> shown;
  for (const HeadlineRow& row : h.money) {
    if (row.label == "zisk") shown.push_back(&row);
  }
  for (const HeadlineRow& row : h.serviceLevel) shown.push_back(&row);
  for (std::size_t i = 0; i < data.sketches.size(); ++i) {
    html.Raw(d.canBeBest[i] ? "<div class=\"choice best\">" : "<div class=\"choice\">");
    html.Raw("<p class=\"name\"><strong>");
    html.Text(data.sketches[i].name);
    html.Raw("</strong>");
    html.Text(i == 0 ? " (zaklad)" : "");
    html.Text(d.canBeBest[i] ? ": moze byt najlepsi" : ": nie je najlepsi");
    html.Raw("</p>\n<p class=\"figures\">");
    for (const HeadlineRow* row : shown) {
      html.Raw("<span>");
      // A row may have fewer values than there are scenarios; "-" stands for the missing one.
      html.Text(row->label + " " +
                (i < row->values.size() ? HeadlineValue(row->values[i], row->percent) : "-"));
      html.Raw("</span> ");
    }
    html.Raw("<span>");
    std::string interval = d.figure + ": rozdiel od najlepsieho z ostatnych ";
    if (std::isnan(d.low[i]) || std::isnan(d.high[i])) {
      interval += "-";
    } else {
      // ShownFigure gives the minus itself, so only the plus is added: a fraction of 0.021 gives
      // "+2.1 %" and -0.004 gives "-0.4 %".
      const auto end = [&](double v) {
        std::string text = v > 0 ? "+" : "";
        text += ShownFigure(v, d.percent);
        if (d.percent) text += " %";
        return text;
      };
      interval += "[";
      interval += end(d.low[i]);
      interval += ", ";
      interval += end(d.high[i]);
      interval += "]";
    }
    html.Text(interval);
    html.Raw("</span></p>\n<p class=\"sketch\">");
    html.Text(SketchText(data.sketches[i]));
    html.Raw("</p></div>\n");
  }
  html.Raw("</section>\n");
}

// The money and the service level of every scenario, first on the page.
void Headline(Html& html, const ReportData& data) {
  // Qualified because inside this function the plain name Headline means the function, not the
  // struct.
  const report::Headline& h = data.headline;
  if (h.scenarios.empty()) return;
  html.Raw("<section id=\"peniaze\">\n");
  html.Element("h2", "Peniaze a uroven obsluhy");
  html.Raw("<p>");
  // With replications the text tells of means and intervals, and of paired differences only when
  // there is a variant; a single run names its seed instead.
  html.Text(h.runs > 0 ? "Priemer a polsirka 95 % intervalu z " + std::to_string(h.runs) +
                             " replikacii" +
                             (h.scenarios.size() > 1 ? ", rozdiel variant - zaklad na tych istych "
                                                       "semienkach" : "")
                       : "Jeden beh (semienko " + std::to_string(data.runSeed) +
                             "); intervaly da -n N");
  html.Raw("</p>\n");
  // The first head cell is empty, over the row names; that is also why column 0 alone is not
  // numeric.
  std::vector<std::string> head = {""};
  for (std::size_t s = 0; s < h.scenarios.size(); ++s) {
    // A lone scenario has nothing to be the base of, so it gets no "(zaklad)".
    if (h.scenarios.size() == 1) {
      head.push_back(h.scenarios[s]);
    } else {
      head.push_back(h.scenarios[s] + (s == 0 ? std::string(" (zaklad)") : ""));
    }
  }
  html.Head(head);
  std::vector<bool> numeric(head.size(), true);
  numeric[0] = false;
  auto rows = [&](const std::vector<HeadlineRow>& list, const std::string& suffix,
                  bool difference) {
    for (const HeadlineRow& row : list) {
      std::vector<std::string> cells = {row.label + suffix};
      for (const Estimate& e : row.values) {
        // A NaN fails the comparison, so a missing difference stays "-" and does not become "+-".
        std::string cell = difference && e.mean > 0 ? "+" : "";
        cells.push_back(cell += HeadlineValue(e, row.percent));
      }
      html.Row(cells, numeric);
    }
  };
  // Differences come right under their own figures. An empty list adds no rows.
  rows(h.money, "", false);
  rows(h.moneyDifferences, ": rozdiel od zakladu", true);
  rows(h.serviceLevel, "", false);
  rows(h.serviceLevelDifferences, ": rozdiel od zakladu", true);
  html.EndTable();
  html.Raw("</section>\n");
}

void Header(Html& html, const ReportData& data) {
  html.Raw("<header>\n");
  html.Element("h1", std::string(data.decision ? "Porovnanie variantov: " : "Sprava o behu: ") +
                         data.scenario);
  // Writes nothing without a decision, in which case the run's data follow the heading directly.
  DecisionPanel(html, data);
  html.Raw("<p>");
  html.Text("Scenar: " + data.scenario + " | verzia programu: " + data.version +
            " | datum: " + data.date);
  html.Raw("<br>");
  std::string seeds = "Semienko behu: " + std::to_string(data.runSeed);
  // Replications are numbered from 0, so 20 runs read "0 az 19"; the test leaves the part out for
  // a count of 0, which has no last number.
  if (data.replications && data.replications->runs > 0) {
    seeds += " | replikacie 0 az " + std::to_string(data.replications->runs - 1) +
             ": semienka z permutacie so zakladom " + std::to_string(data.seedBase);
  }
  html.Text(seeds + " | koniec behu: " + NumberText(data.runEnd) + " s");
  html.Raw("</p>\n</header>\n");
  Headline(html, data);
}

// What the scenario declares, after the charts.
void ScenarioTables(Html& html, const ReportData& data) {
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
    // An index outside the services, such as -1 for no service, shows as "---".
    const std::string service =
        r.service >= 0 && static_cast<std::size_t>(r.service) < data.services.size()
            ? data.services[r.service].name : "---";
    // The kind decides both the word and the unit shown for the same field `setting`.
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
  // A zero target or budget keeps its row and shows "-", while the horizon and the warm-up below
  // drop their rows when there is none.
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

// Builds the charts in page order. The tests on the optional members guard functions that
// dereference them, such as ComparisonChart and HourlyDayChart. Each name becomes both a figure's
// id and a file's stem, so names must differ.
std::vector<Chart> ReportCharts(const ReportData& data) {
  // The comparison of the variants first, right after the decision and the
  // money; then the run drawn.
  std::vector<Chart> charts;
  if (data.comparison) charts.push_back({"porovnanie", ComparisonChart(data)});
  // These charts are built whatever optional data is present, then moved into the list, which
  // spares a copy of each SVG text.
  std::vector<Chart> run = {
      {"obsadenost", OccupancyChart(data)},
      {"front", QueueChart(data)},
      {"vytazenie", UtilisationChart(data)},
      {"obsadenie", HeldChart(data)},
      {"cakanie", WaitChart(data)},
      {"trzba", RevenueChart(data)},
  };
  for (Chart& chart : run) charts.push_back(std::move(chart));
  if (data.replications) {
    charts.push_back({"cakanie-priemer", ReplicatedWaitChart(data)});
    charts.push_back({"trzba-priemer", ReplicatedRevenueChart(data)});
    charts.push_back({"vytazenie-priemer", ReplicatedUtilisationChart(data)});
  }
  if (data.warmup) charts.push_back({"zahrievanie", WarmupChart(data)});
  if (data.day) charts.push_back({"den", HourlyDayChart(data)});
  return charts;
}

// The policy in the head forbids every source but inline styles, so the page must carry all it
// shows: a script or an outside image would not load.
std::string ReportPage(const ReportData& data) {
  Html html;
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
    // Finished markup: Text would turn its angle brackets into visible characters.
    html.Raw(chart.svg);
    html.Raw("\n</figure>\n");
  }
  ScenarioTables(html, data);
  html.Raw("</main>\n</body>\n</html>\n");
  return html.Take();
}

// Draws the charts anew, independently of ReportPage, and passes each through StandaloneSvg, since
// a file of its own needs more than the inline element.
std::vector<SvgFile> ChartFiles(const ReportData& data) {
  std::vector<SvgFile> files;
  for (const Chart& chart : ReportCharts(data)) {
    files.push_back({chart.name + ".svg", StandaloneSvg(chart.svg)});
  }
  return files;
}

}  // namespace zuv::report
