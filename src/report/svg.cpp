/*
 * Builds an SVG document as text, appended piece by piece to one string. The constructor writes
 * the root start tag, the drawing calls add elements after it, and Finish closes what is still
 * open and hands the string over. A stack of open element names pairs each end tag with its start
 * tag, so elements nest in the order of the calls. Attribute values and text pass through
 * AppendEscaped, while tag and attribute names are written as given.
 */
#include "report/svg.h"

#include "report/markup_text.h"

namespace zuv::report {

namespace {

std::string Coordinate(double value) { return NumberText(value, 1); }

// The value of a `points` attribute: "x,y" pairs apart by blanks.
std::string PointList(const std::vector<Point>& points) {
  std::string list;
  for (const Point& point : points) {
    // The blank goes before each pair but the first, so no points give an empty string.
    if (!list.empty()) list += ' ';
    list += Coordinate(point.x);
    list += ',';
    list += Coordinate(point.y);
  }
  return list;
}

}  // namespace

Attr::Attr(std::string_view attrName, double number)
    : name(attrName), value(NumberText(number)) {}
Attr::Attr(std::string_view attrName, int number)
    : name(attrName), value(std::to_string(number)) {}

SvgWriter::SvgWriter(double width, double height, std::string_view chart,
                     std::string_view label) {
  const std::string w = Coordinate(width), h = Coordinate(height);
  StartTag("svg",
           {{"xmlns", "http://www.w3.org/2000/svg"},
            {"viewBox", "0 0 " + w + " " + h},
            {"width", w},
            {"height", h},
            {"role", "img"},
            {"aria-label", label},
            {"data-chart", chart},
            {"font-family", "DejaVu Sans, Arial, sans-serif"},
            {"font-size", "13"}},
           {});
  // StartTag leaves the tag unfinished; each caller ends it with ">" when content follows or "/>"
  // when none does.
  out_ += '>';
  // The root is on the stack like any other element, so one Close too many ends the document early
  // and later output lands after it.
  open_.push_back("svg");
  Title(label);
}

void SvgWriter::StartTag(std::string_view tag,
                         std::initializer_list<Attr> fixed, Attrs attrs) {
  out_ += '<';
  out_ += tag;
  // Both lists are written without a check for repeats: a caller's attribute must not repeat a
  // fixed one, such as "fill" on a polyline, since XML forbids duplicates.
  for (const auto* list : {&fixed, &attrs}) {
    for (const Attr& attr : *list) {
      out_ += ' ';
      out_ += attr.name;
      out_ += "=\"";
      AppendEscaped(out_, attr.value);
      out_ += '"';
    }
  }
}

void SvgWriter::Open(std::string_view tag, Attrs attrs) {
  StartTag(tag, {}, attrs);
  out_ += '>';
  open_.push_back(tag);
}

void SvgWriter::Close() {
  if (open_.empty()) return;
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
}

void SvgWriter::StartRect(double x, double y, double width, double height,
                          Attrs attrs) {
  StartTag("rect",
           {{"x", Coordinate(x)},
            {"y", Coordinate(y)},
            {"width", Coordinate(width)},
            {"height", Coordinate(height)}},
           attrs);
}

void SvgWriter::Rect(double x, double y, double width, double height,
                     Attrs attrs) {
  StartRect(x, y, width, height, attrs);
  out_ += "/>";
}

void SvgWriter::TitledRect(double x, double y, double width, double height,
                           std::string_view title, Attrs attrs) {
  StartRect(x, y, width, height, attrs);
  out_ += '>';
  // The title must be a child of the rect, so the rect stays open until Close.
  open_.push_back("rect");
  Title(title);
  Close();
}

void SvgWriter::Line(double x1, double y1, double x2, double y2,
                     Attrs attrs) {
  StartTag("line",
           {{"x1", Coordinate(x1)},
            {"y1", Coordinate(y1)},
            {"x2", Coordinate(x2)},
            {"y2", Coordinate(y2)}},
           attrs);
  out_ += "/>";
}

void SvgWriter::Polyline(const std::vector<Point>& points, Attrs attrs) {
  // Without "none" SVG would fill the area under the line in black.
  StartTag("polyline", {{"points", PointList(points)}, {"fill", "none"}}, attrs);
  out_ += "/>";
}

void SvgWriter::Polygon(const std::vector<Point>& points, Attrs attrs) {
  StartTag("polygon", {{"points", PointList(points)}}, attrs);
  out_ += "/>";
}

void SvgWriter::Text(double x, double y, std::string_view text, Attrs attrs) {
  StartTag("text", {{"x", Coordinate(x)}, {"y", Coordinate(y)}}, attrs);
  out_ += '>';
  AppendEscaped(out_, text);
  out_ += "</text>";
}

void SvgWriter::Title(std::string_view text) {
  out_ += "<title>";
  AppendEscaped(out_, text);
  out_ += "</title>";
}

std::string SvgWriter::Finish() {
  while (!open_.empty()) Close();
  // Moving empties the writer's text without a copy, so this is the last call on a writer.
  return std::move(out_);
}

std::string StandaloneSvg(std::string_view svg) {
  // The XML declaration must come first in a file, and has no place in SVG set inline in HTML.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += svg;
  out += '\n';
  return out;
}

}  // namespace zuv::report
