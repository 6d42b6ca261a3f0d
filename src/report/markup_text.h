// Text for HTML and SVG: the one place where scenario bytes and numbers
// become markup. Every text and attribute value of the report goes through
// AppendEscaped, so no name can open an element or end an attribute.
#ifndef ZUV_REPORT_MARKUP_TEXT_H_
#define ZUV_REPORT_MARKUP_TEXT_H_

#include <string>
#include <string_view>

namespace zuv::report {

// Appends `text`, which must be UTF-8 (the caller's names and file names
// are made so), to `out` as the content of an element or of a quoted
// attribute: & < > " ' become character references; tab, line feed and
// carriage return become numeric references; the other control characters
// (C0, DEL and C1) are dropped, so the result is well-formed XML and valid
// HTML.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// Every number of the report becomes text here. With kExact digits: the
// shortest decimal text that reads back as exactly `value` ("1800", "0.75",
// "-0.1"), for data attributes and for settings as the scenario gives them.
// With `decimals` >= 0: `value` rounded to that many places, trailing zeros
// (and a bare point) removed, for coordinates and for numbers shown to
// readers. "0" for negative zero; "nan"/"inf" never occur in the report
// (callers pass finite numbers; non-finite ones give "0").
inline constexpr int kExact = -1;
std::string NumberText(double value, int decimals = kExact);

// A figure or a setting as the page and the charts show it to a reader,
// one format for each kind: a fraction (percent) as a per cent to one
// place, anything else (money, quantities) to two, trailing zeros kept
// ("1060.80", "77.1"), without a sign for a value that rounds to zero.
std::string ShownFigure(double value, bool percent);
// A mean with the half-width of its interval, as ShownFigure writes each:
// "754.90 ± 8.66", "77.1 ± 1.0 %" (with " %" for a fraction); the mean
// alone when the half-width is not finite (a single run's value).
std::string ShownEstimate(double mean, double halfWidth, bool percent);

}  // namespace zuv::report

#endif  // ZUV_REPORT_MARKUP_TEXT_H_
