#!/usr/bin/env python3
"""Checks of a real zuvlab report against zuvlab's own figures.

  check_real_report.py run PAGE STATS_JSON
      the charts of one run draw the figures of `zuvlab stats --format json`
  check_real_report.py replicated PAGE REPLICATE_JSON
      the error bars are the means and intervals of `zuvlab replicate`
  check_real_report.py compared PAGE COMPARE_JSON
      the comparison draws the means and paired differences of `zuvlab compare`
  check_real_report.py headline PAGE SUMMARY_JSON [COMPARE_JSON]
      the money at the top of the page, before the scenario's tables, is
      the base's of `zuvlab replicate` (or `stats`), and each variant's
      paired difference that of `zuvlab compare`
  check_real_report.py decision PAGE COMPARE_BEST_JSON
      the decision panel names the scenarios that `zuvlab compare --best`
      says can be the best, and shows each one's interval
  check_real_report.py markup PAGE TEXT...
      no element came from a name, and each TEXT is shown as text
Exit status 1 with a line per failure.
"""
import json
import sys

from check_report import Tree, expect, failures, fail, numbers


def charts_of(path):
    tree = Tree()
    with open(path, encoding="utf-8") as f:
        tree.feed(f.read())
    return tree, {e.attrs.get("data-chart"): e for e in tree.root.walk() if e.tag == "svg"}


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_run(page, stats):
    _, charts = charts_of(page)
    services, resources = stats["services"], stats["resources"]
    expect("vytazenie", numbers(charts["vytazenie"].all("bar"), "data-value"),
           [r["utilisation"] for r in resources])
    held = numbers(charts["obsadenie"].all("bar"), "data-value")
    expect("obsadenie", held, [r["held_share"] for r in resources])
    expect("obsadenie at least vytazenie",
           [h >= r["utilisation"] for h, r in zip(held, resources)], [True] * len(resources))
    expect("trzba", numbers(charts["trzba"].all("bar"), "data-value"),
           [s["revenue"] for s in services])
    waits = charts["cakanie"]
    expect("cakanie counts", [sum(numbers(p.all("bar"), "data-value")) for p in waits.all("panel")],
           [float(s["started"]) for s in services])
    markers = []
    for s in services:
        markers += [s["wait_mean"], s["wait_p95"]]
    expect("cakanie mean and p95", numbers(waits.all("marker"), "data-value"), markers)
    gantt = charts["obsadenost"]
    expect("obsadenost run end", [float(e.attrs["data-run-end"]) for e in gantt.walk()
                                  if "data-run-end" in e.attrs], [float(stats["elapsed"])])
    rows = gantt.all("row")
    expect("obsadenost rows", [r.attrs.get("data-name") for r in rows], [r["name"] for r in resources])
    expect("obsadenost bars", [len(r.all("bar")) for r in rows], [r["started"] for r in resources])
    busy = [sum(min(float(b.attrs["data-end"]), stats["elapsed"]) - float(b.attrs["data-start"])
                for b in r.all("bar")) for r in rows]
    expect("obsadenost busy seconds", busy, [float(r["busy"]) for r in resources])
    expect("front series", [s.attrs.get("data-name") for s in charts["front"].all("series")],
           [s["name"] for s in services])


def check_replicated(page, summary):
    _, charts = charts_of(page)
    for chart, part, key in (("cakanie-priemer", "services", "wait_mean"),
                             ("trzba-priemer", "services", "revenue"),
                             ("vytazenie-priemer", "resources", "utilisation")):
        figures = [row[key] for row in summary[part]]
        expect(f"{chart} means", numbers(charts[chart].all("bar"), "data-value"),
               [f["mean"] for f in figures])
        bars = charts[chart].all("error-bar")
        expect(f"{chart} lows", numbers(bars, "data-low"), [f["mean"] - f["half_width"] for f in figures])
        expect(f"{chart} highs", numbers(bars, "data-high"), [f["mean"] + f["half_width"] for f in figures])


def check_compared(page, comparison):
    _, charts = charts_of(page)
    variant = comparison["variants"][0]
    resources = {r["code"]: r for r in variant["resources"]}
    wanted = [variant["profit"], variant["revenue"]]
    for s in variant["services"]:
        wanted += [s["wait_mean"], s["revenue"]]
    # The base's resources, in its order, that the variant has too.
    wanted += [resources[c]["utilisation"] for c in comparison.get("_base_resources", [])]
    figures = charts["porovnanie"].all("figure")
    expect("porovnanie figures", len(figures), len(wanted))
    for f, want in zip(figures, wanted):
        base = [e for e in f.all("estimate") if e.parent.attrs.get("data-variant") == "0"]
        other = [e for e in f.all("estimate") if e.parent.attrs.get("data-variant") == "1"]
        expect("porovnanie base", numbers(base, "data-value"), [want["base_mean"]])
        expect("porovnanie variant", numbers(other, "data-value"), [want["variant_mean"]])
        expect("porovnanie difference", numbers(f.all("difference"), "data-value"), [want["mean"]])
        expect("porovnanie difference low", numbers(f.all("difference"), "data-low"),
               [want["mean"] - want["half_width"]])


# The headline's rows, by their label, and the words of the run's figures.
HEADLINE_MONEY = {"revenue": "trzba", "costs": "naklady", "profit": "zisk"}


def shown(value, decimals=2):
    """A number as the page shows it: money to two places, a per cent to
    one, trailing zeros kept, no sign on a value that rounds to zero."""
    text = "%.*f" % (decimals, value)
    return text[1:] if text.startswith("-") and not text.strip("-0.") else text


def shown_figure(figure, percent=False):
    """A value of one run, or a mean with its half-width."""
    scale, decimals, unit = (100, 1, " %") if percent else (1, 2, "")
    if isinstance(figure, (int, float)):
        return shown(figure * scale, decimals) + unit
    if figure.get("interval") == "hall_skewness":
        # A skewed figure's interval by its ends.
        return (shown(figure["mean"] * scale, decimals) + " (" +
                shown(figure["low"] * scale, decimals) + " az " +
                shown(figure["high"] * scale, decimals) + ")" + unit)
    return (shown(figure["mean"] * scale, decimals) + " \u00b1 " +
            shown(figure["half_width"] * scale, decimals) + unit)


def check_headline(page, summary, comparison=None):
    tree, _ = charts_of(page)
    elements = list(tree.root.walk())
    sections = [i for i, e in enumerate(elements)
                if e.tag == "section" and e.attrs.get("id") == "peniaze"]
    tables = [i for i, e in enumerate(elements) if e.tag == "h2" and e.text == "Sluzby"]
    expect("headline: one section before the services", len(sections) == 1 and
           tables and sections[0] < tables[0], True)
    if len(sections) != 1:
        return
    rows = {}
    for tr in (e for e in elements[sections[0]].walk() if e.tag == "tr"):
        cells = [td.text for td in tr.children if td.tag == "td"]
        if cells:
            rows[cells[0]] = cells[1:]
    for i, service in enumerate(summary["services"]):
        label = "zacate do 600 s: " + service["name"]
        expect(f"headline {label}", rows.get(label, [None])[0],
               shown_figure(service["within_share"], True))
        if comparison is not None:
            d = comparison["variants"][0]["services"][i]["within_share"]
            expect(f"headline {label} difference", rows.get(label + ": rozdiel od zakladu"),
                   ["-", ("+" if d["mean"] > 0 else "") + shown_figure(d, True)])
    for key, label in HEADLINE_MONEY.items():
        expect(f"headline {label}", rows.get(label, [None])[0], shown_figure(summary[key]))
        if comparison is None:
            continue
        d = comparison["variants"][0][key]
        expect(f"headline {label} difference", rows.get(label + ": rozdiel od zakladu"),
               ["-", ("+" if d["mean"] > 0 else "") + shown_figure(d)])


def check_decision(page, comparison):
    """The decision panel: the scenarios that compare --best names."""
    tree, _ = charts_of(page)
    panels = [e for e in tree.root.walk() if e.attrs.get("id") == "rozhodnutie"]
    expect("decision panels", len(panels), 1)
    if len(panels) != 1:
        return
    best = [s for s in comparison["best"]["scenarios"] if s["can_be_best"]]
    strong = [e.text for v in panels[0].all("verdict") for e in v.walk() if e.tag == "strong"]
    expect("decision: the best", strong, [", ".join(s["scenario"] for s in best)])
    choices = panels[0].all("choice")
    expect("decision: the scenarios", len(choices), len(comparison["best"]["scenarios"]))
    for choice, scenario in zip(choices, comparison["best"]["scenarios"]):
        text = "".join(e.text for e in choice.walk())
        want = "[%s, %s]" % tuple(("+" if v > 0 else "") + shown(v) for v in
                                 (scenario["low"], scenario["high"]))
        if want not in text:
            fail(f"decision: {scenario['scenario']}: no interval {want} in {text!r}")


def check_markup(page, shown):
    tree, charts = charts_of(page)
    if not charts:
        fail("markup: no charts")
    made = {"script", "img", "iframe", "object", "embed", "b", "a"}
    for tag, attrs in tree.tags:
        if tag in made:
            fail(f"markup: the names made a <{tag}>")
        for key in attrs:
            if key.startswith("on") or key in ("src", "href"):
                fail(f"markup: the names made an attribute {key} on <{tag}>")
    expect("markup: comments", tree.comments, [])
    text = "".join(e.text for e in tree.root.walk())
    for t in shown:
        if t not in text:
            fail(f"markup: the text {t!r} is not shown")


def main():
    mode, args = (sys.argv[1], sys.argv[2:]) if len(sys.argv) > 2 else (None, [])
    if mode == "run" and len(args) == 2:
        check_run(args[0], load(args[1]))
    elif mode == "replicated" and len(args) == 2:
        check_replicated(args[0], load(args[1]))
    elif mode == "compared" and len(args) == 3:
        comparison = load(args[1])
        comparison["_base_resources"] = [r["code"] for r in load(args[2])["resources"]]
        check_compared(args[0], comparison)
    elif mode == "headline" and len(args) in (2, 3):
        check_headline(args[0], load(args[1]), load(args[2]) if len(args) == 3 else None)
    elif mode == "decision" and len(args) == 2:
        check_decision(args[0], load(args[1]))
    elif mode == "markup" and args:
        check_markup(args[0], args[1:])
    else:
        print(__doc__)
        return 2
    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
