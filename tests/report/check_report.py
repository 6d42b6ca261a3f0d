#!/usr/bin/env python3
"""Checks of a report as the browser shows it.

  check_report.py dom DUMPED_DOM EXPECTED_JSON [--markup]
      the charts of the page that Chromium built: their rows, bars, markers
      and axis labels, and the exact numbers in their data attributes, as
      EXPECTED_JSON (written from the report's data) says, and the decision
      panel first; with --markup, that no element, attribute or comment came
      from a name, and that names keep their diacritics.
  check_report.py measure PAGE OUT_PAGE WIDTH
      writes OUT_PAGE: PAGE without its security policy, laid out WIDTH px
      wide, with a script that measures it and writes what it found into
      the page, for Chromium to dump.
  check_report.py layout DUMPED_DOM
      what the script found: a page wider than the screen, a chart's box
      wider than the page (a chart wider than its box scrolls in it), a
      chart's text outside its chart, a text shown smaller than 11 px, or,
      at 1000 px and more, a decision that ends below the first 800 px.
  check_report.py png SCREENSHOT [MIN_SHARE]
      the screenshot is drawn: enough pixels off the background, in more
      than a few colours.
Exit status 1 with a line per failure.
"""
import json
import struct
import sys
import zlib
from html.parser import HTMLParser

failures = []


def fail(message):
    failures.append(message)


class Element:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text = ""

    def classes(self):
        return self.attrs.get("class", "").split()

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def all(self, cls):
        return [e for e in self.walk() if cls in e.classes()]


VOID = {"meta", "br", "link", "img", "input", "hr", "source", "embed"}


class Tree(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Element("#root", [], None)
        self.current = self.root
        self.comments = []
        self.tags = []

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, dict(attrs)))
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        if tag not in VOID:
            self.current = element

    def handle_startendtag(self, tag, attrs):
        self.tags.append((tag, dict(attrs)))
        self.current.children.append(Element(tag, attrs, self.current))

    def handle_endtag(self, tag):
        node = self.current
        while node is not self.root and node.tag != tag:
            node = node.parent
        if node is not self.root:
            self.current = node.parent

    def handle_data(self, data):
        self.current.text += data

    def handle_comment(self, data):
        self.comments.append(data)


def numbers(elements, attribute):
    return [float(e.attrs[attribute]) for e in elements if attribute in e.attrs]


def expect(what, got, want):
    if got != want:
        fail(f"{what}: {got!r}, expected {want!r}")


def check_dom(path, expected_path, markup):
    with open(path, encoding="utf-8") as f:
        page = f.read()
    with open(expected_path, encoding="utf-8") as f:
        want = json.load(f)
    tree = Tree()
    tree.feed(page)
    charts = {e.attrs.get("data-chart"): e for e in tree.root.walk() if e.tag == "svg"}
    names = ["obsadenost", "front", "vytazenie", "obsadenie", "cakanie", "trzba"]
    if want["replicated"]:
        names += ["cakanie-priemer", "trzba-priemer", "vytazenie-priemer"]
    if want["variants"]:
        names.append("porovnanie")
    expect("charts", sorted(charts), sorted(names))
    for name, svg in charts.items():
        first = svg.children[0] if svg.children else None
        if first is None or first.tag != "title" or not first.text.strip():
            fail(f"{name}: no <title> first")
        if svg.attrs.get("role") != "img" or not svg.attrs.get("aria-label"):
            fail(f"{name}: no role=img with an aria-label")
        if "viewbox" not in svg.attrs:
            fail(f"{name}: no viewBox")
        if not svg.all("chart-title"):
            fail(f"{name}: no visible heading")
    if sorted(charts) != sorted(names):
        return

    services, resources = want["services"], want["resources"]
    gantt = charts["obsadenost"]
    rows = gantt.all("row")
    expect("obsadenost rows", len(rows), resources)
    expect("obsadenost bars per row", [len(r.all("bar")) for r in rows], want["resource_actions"])
    expect("obsadenost axis labels", len(gantt.all("axis-label")), 1)
    expect("obsadenost legend", len(gantt.all("swatch")), services)
    ends = numbers(gantt.all("bar"), "data-end")
    if ends and max(ends) > want["run_end"] + 1e5:
        fail("obsadenost: an action ends far beyond the run")

    queue = charts["front"]
    expect("front series", len(queue.all("series")), services)
    expect("front axis labels", len(queue.all("axis-label")), 2)

    util = charts["vytazenie"]
    expect("vytazenie rows", len(util.all("row")), resources)
    expect("vytazenie values", numbers(util.all("bar"), "data-value"), want["utilisation"])
    expect("vytazenie 100 % mark", numbers(util.all("marker"), "data-value"), [1.0])
    expect("vytazenie axis labels", len(util.all("axis-label")), 1)

    waits = charts["cakanie"]
    panels = waits.all("panel")
    expect("cakanie panels", len(panels), services)
    expect("cakanie counts", [sum(numbers(p.all("bar"), "data-value")) for p in panels],
           [float(n) for n in want["wait_counts"]])
    markers = []
    for mean, p95 in zip(want["wait_mean"], want["wait_p95"]):
        markers += [mean, p95]
    expect("cakanie mean and p95", numbers(waits.all("marker"), "data-value"), markers)
    expect("cakanie axis labels", len(waits.all("axis-label")), 2 * services)

    revenue = charts["trzba"]
    expect("trzba values", numbers(revenue.all("bar"), "data-value"), want["revenue"])
    expect("trzba axis labels", len(revenue.all("axis-label")), 1)

    if want["replicated"]:
        for name, count in (("cakanie-priemer", services), ("trzba-priemer", services),
                            ("vytazenie-priemer", resources)):
            expect(f"{name} error bars", len(charts[name].all("error-bar")), count)
            expect(f"{name} axis labels", len(charts[name].all("axis-label")), 1)
    if want["variants"]:
        comparison = charts["porovnanie"]
        expect("porovnanie figures", len(comparison.all("figure")), want["figures"])
        expect("porovnanie rows", len(comparison.all("row")), want["figures"] * (want["variants"] + 1))
        expect("porovnanie differences", len(comparison.all("difference")),
               want["figures"] * want["variants"])
        expect("porovnanie axis labels", len(comparison.all("axis-label")), 2)

    # The decision leads: before the money, the tables and the charts, it
    # names the scenarios that can be the best and shows each scenario.
    elements = list(tree.root.walk())
    decision = [i for i, e in enumerate(elements) if e.attrs.get("id") == "rozhodnutie"]
    if want["best"]:
        if len(decision) != 1:
            fail(f"decision: {len(decision)} panels")
        else:
            later = [i for i, e in enumerate(elements)
                     if e.tag in ("h2", "figure") and e.text != "Rozhodnutie"]
            if later and min(later) < decision[0]:
                fail("decision: something comes before it")
            panel = elements[decision[0]]
            verdict = [e for e in panel.walk() if "verdict" in e.classes()]
            strong = [e.text for v in verdict for e in v.walk() if e.tag == "strong"]
            expect("decision: the best", strong, [", ".join(want["best"])])
            expect("decision: the scenarios", len(panel.all("choice")), want["variants"] + 1)
            expect("decision: those that can be the best", len(panel.all("best")), len(want["best"]))
    elif decision:
        fail("decision: a panel without a ranking")

    if markup:
        made = {"script", "img", "iframe", "object", "embed", "b"}
        for tag, attrs in tree.tags:
            if tag in made:
                fail(f"markup: the names made a <{tag}>")
            for key in attrs:
                if key.startswith("on") or key == "src":
                    fail(f"markup: the names made an attribute {key} on <{tag}>")
        expect("markup: style elements", sum(1 for t, _ in tree.tags if t == "style"), 1)
        expect("markup: comments", tree.comments, [])
        text = "".join(e.text for e in tree.root.walk())
        # Names in UTF-8 keep their diacritics, a character cut by the
        # reader is dropped, and Latin-1 bytes are characters of their own.
        for shown in ("<script>alert(1)</script>", 'a & b "c"', "<img src=x onerror=alert(1)>",
                      "\u00e9", "\u00b5g", "Petra \u0160\u0165astn\u00e1",
                      "Zuzana \u0160\u0165astn, \u00e9va"):
            if shown not in text:
                fail(f"markup: the text {shown!r} is not shown")
        if "\u00c3" in text or "\u00c5" in text:
            fail("markup: a name in UTF-8 is shown as Latin-1")


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def check_png(path, min_share):
    width, height, channels, rows = read_png(path)
    drawn, colours = 0, set()
    for row in rows:
        for x in range(0, width * channels, channels * 2):
            pixel = row[x:x + 3]
            if pixel != b"\xff\xff\xff":
                drawn += 1
                colours.add(bytes(pixel))
    share = drawn / ((width // 2 + width % 2) * height)
    if share < min_share:
        fail(f"{path}: blank ({share:.4f} of the pixels drawn)")
    if len(colours) < 4:
        fail(f"{path}: only {len(colours)} colours")


MEASURE = """<style>html{width:SCREENpx}</style>
<script>
// The page laid out on a screen SCREEN px wide (the html element stands
// for the screen, which a headless browser cannot make so narrow).
const screen = SCREEN;
const found = [];
for (const element of document.body.querySelectorAll("*")) {
  // A table and a chart scroll within their boxes.
  if (element.closest(".table") || element.closest("figure svg")) continue;
  const r = element.getBoundingClientRect();
  if (r.width > 0 && r.right > screen + 1 && !element.closest("svg")) {
    found.push("<" + element.tagName.toLowerCase() + "> reaches " + Math.round(r.right) +
               " px on a screen of " + screen);
  }
}
// No text smaller than 11 px as shown: a chart's by its font size times
// the scale at which the chart is drawn.
const small = new Set();
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const element = node.parentElement;
  if (!node.textContent.trim() || !element || element.closest("title, style, script, pre")) continue;
  let size = parseFloat(getComputedStyle(element).fontSize);
  const svg = element.closest("svg");
  if (svg && svg.viewBox.baseVal && svg.viewBox.baseVal.width > 0) {
    size *= svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
  }
  if (size < 11 - 0.01) small.add("the text '" + node.textContent.trim().slice(0, 40) + "' is " +
                                  size.toFixed(1) + " px on a screen of " + screen);
}
for (const line of small) found.push(line);
// On a screen as wide as a laptop's the decision fits the first screen.
const decision = document.getElementById("rozhodnutie");
if (decision && screen >= 1000 && decision.getBoundingClientRect().bottom > FIRST_SCREEN) {
  found.push("the decision ends at " + Math.round(decision.getBoundingClientRect().bottom) +
             " px, below the first screen of " + FIRST_SCREEN);
}
for (const svg of document.querySelectorAll("svg")) {
  const box = svg.getBoundingClientRect();
  const frame = svg.closest("figure") || svg;
  const shown = frame.getBoundingClientRect();
  if (shown.left < -1 || shown.right > screen + 1) {
    found.push(svg.dataset.chart + ": from " + Math.round(shown.left) + " to " + Math.round(shown.right) +
               " px on a screen of " + screen);
  }
  for (const text of svg.querySelectorAll("text")) {
    const r = text.getBoundingClientRect();
    if (r.width === 0) continue;
    if (r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 || r.bottom > box.bottom + 1) {
      found.push(svg.dataset.chart + ": the text '" + text.textContent + "' is cut at the chart's edge");
    }
  }
}
const out = document.createElement("pre");
out.id = "layout";
out.textContent = found.join("\\n");
document.body.appendChild(out);
</script>"""


def measure(page, out_page, screen):
    text = open(page, encoding="utf-8").read()
    start = text.index('<meta http-equiv="Content-Security-Policy"')
    text = text[:start] + text[text.index(">", start) + 1:]
    script = MEASURE.replace("FIRST_SCREEN", "800").replace("SCREEN", str(int(screen)))
    text = text.replace("</body>", script + "\n</body>")
    open(out_page, "w", encoding="utf-8").write(text)


def check_layout(path):
    tree = Tree()
    tree.feed(open(path, encoding="utf-8").read())
    found = [e for e in tree.root.walk() if e.tag == "pre" and e.attrs.get("id") == "layout"]
    if not found:
        fail(f"{path}: the measuring script did not run")
        return
    for line in found[0].text.split("\n"):
        if line.strip():
            fail(line)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "dom":
        check_dom(sys.argv[2], sys.argv[3], "--markup" in sys.argv[4:])
    elif len(sys.argv) == 5 and sys.argv[1] == "measure":
        measure(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 3 and sys.argv[1] == "layout":
        check_layout(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "png":
        check_png(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 0.01)
    else:
        print(__doc__)
        return 2
    for message in failures:
        print("FAIL:", message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
