// A small SVG writer: just the elements the report's charts draw. Every
// attribute value and text goes through AppendEscaped, so callers pass
// scenario bytes as they are.
#ifndef ZUV_REPORT_SVG_H_
#define ZUV_REPORT_SVG_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuv::report {

// One attribute: a name (a fixed identifier chosen by the code) and a value
// (any bytes, or a number written exactly).
struct Attr {
  Attr(std::string_view attrName, std::string_view attrValue)
      : name(attrName), value(attrValue) {}
  Attr(std::string_view attrName, const char* attrValue)
      : name(attrName), value(attrValue) {}
  Attr(std::string_view attrName, const std::string& attrValue)
      : name(attrName), value(attrValue) {}
  Attr(std::string_view attrName, double number);
  Attr(std::string_view attrName, int number);

  std::string_view name;
  std::string value;
};
using Attrs = std::initializer_list<Attr>;

struct Point {
  double x = 0;
  double y = 0;
};

// Builds one <svg> element in memory. Coordinates are user units of the
// viewBox (0 0 width height), written with one decimal. The root carries
// the namespace, the chart's accessible name (role="img", aria-label and a
// <title> first child) and `data-chart`, so the same text serves inline in
// HTML and as a standalone file. Groups opened with Open are closed by
// Close; Finish closes whatever is open and returns the text.
class SvgWriter {
 public:
  SvgWriter(double width, double height, std::string_view chart,
            std::string_view label);

  void Open(std::string_view tag, Attrs attrs = {});
  void Close();

  void Rect(double x, double y, double width, double height,
            Attrs attrs = {});
  // A rect with a <title> child (the tooltip and the screen reader's text).
  void TitledRect(double x, double y, double width, double height,
                  std::string_view title, Attrs attrs = {});
  void Line(double x1, double y1, double x2, double y2, Attrs attrs = {});
  void Polyline(const std::vector<Point>& points, Attrs attrs = {});
  // A closed shape through `points`, filled as `attrs` say.
  void Polygon(const std::vector<Point>& points, Attrs attrs = {});
  void Text(double x, double y, std::string_view text, Attrs attrs = {});
  void Title(std::string_view text);

  std::string Finish();

 private:
  void StartTag(std::string_view tag, std::initializer_list<Attr> fixed,
                Attrs attrs);
  // The start tag of a rect, left open for its end or its children.
  void StartRect(double x, double y, double width, double height, Attrs attrs);

  std::string out_;
  std::vector<std::string_view> open_;
};

// The XML declaration and `svg`: a standalone SVG file.
std::string StandaloneSvg(std::string_view svg);

}  // namespace zuv::report

#endif  // ZUV_REPORT_SVG_H_
