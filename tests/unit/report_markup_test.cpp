// Markup text of the report: escaping of names in UTF-8, control
// characters, and the numbers written into data attributes.
#include "report/markup_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "report/svg.h"

namespace zuv::report {
namespace {

// Both members are std::string, not const char*, so that a case can hold a NUL byte inside its
// text.
struct EscapeCase {
  std::string text;
  std::string expected;
};

TEST(ReportMarkupTest, EscapesMarkupQuotesAndControls) {
  // The control-character case passes its length, 12, because a plain literal would end at the
  // first NUL. Its eleven bytes up to z and the literal's closing NUL make the 12, and only x, y
  // and z come out.
  const EscapeCase cases[] = {
      {"Strihanie", "Strihanie"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & b \"c\" 'd'", "a &amp; b &quot;c&quot; &#39;d&#39;"},
      {"&amp;", "&amp;amp;"},
      {"\xc3\xa9\xc2\xb5\xc3\xbf\xc2\xa0\xe2\x82\xac", "\xc3\xa9\xc2\xb5\xc3\xbf\xc2\xa0\xe2\x82\xac"},
      {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
      {std::string("x\0y\x01\x1f\x7f\xc2\x80\xc2\x9fz", 12), "xyz"},
      {"]]><!--", "]]&gt;&lt;!--"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(Escaped(c.text), c.expected) << c.text;
  }
}

TEST(ReportMarkupTest, ExactNumbersReadBackAsTheSameDouble) {
  for (double value : {0.0, 1800.0, 0.1 + 0.2, 1.0 / 3, -2.5, 1e20, 5e-324,
                       27000.0 / 86400}) {
    // The comparison is exact, with no tolerance: 0.1 + 0.2 must come back as that very double,
    // not as 0.3.
    EXPECT_EQ(std::strtod(NumberText(value).c_str(), nullptr), value) << value;
  }
  // Negative zero compares equal to zero, so the loop above could not see a stray minus sign; the
  // text itself is compared.
  EXPECT_EQ(NumberText(-0.0), "0");
  EXPECT_EQ(NumberText(1800), "1800");
}

TEST(ReportMarkupTest, RoundedNumbersDropTrailingZeros) {
  EXPECT_EQ(NumberText(12.0, 1), "12");
  // 12.25 is exact in binary, a true tie, and goes to the even digit: 12.2, not 12.3.
  EXPECT_EQ(NumberText(12.25, 1), "12.2");
  EXPECT_EQ(NumberText(0.5, 2), "0.5");
  // Rounding gives a negative zero here, which must lose its sign.
  EXPECT_EQ(NumberText(-0.01, 1), "0");
  EXPECT_EQ(NumberText(1500, 2), "1500");
}

TEST(ReportMarkupTest, FiguresHaveOneFormatPerKind) {
  EXPECT_EQ(ShownFigure(1060.8, false), "1060.80");
  EXPECT_EQ(ShownFigure(-0.001, false), "0.00");
  EXPECT_EQ(ShownFigure(0.771, true), "77.1");
  EXPECT_EQ(ShownFigure(0.2, true), "20.0");
  EXPECT_EQ(ShownEstimate(754.9, 8.66, false), "754.90 \xc2\xb1 8.66");
  // With the flag set, both the value and its margin are multiplied by 100: 0.01 becomes 1.0.
  EXPECT_EQ(ShownEstimate(0.771, 0.01, true), "77.1 \xc2\xb1 1.0 %");
  // A NaN margin leaves out the whole part from the plus-minus sign on.
  EXPECT_EQ(ShownEstimate(1060.8, std::nan(""), false), "1060.80");
}

TEST(ReportMarkupTest, SvgWriterEscapesEveryTextAndAttribute) {
  SvgWriter svg(100, 50, "c\"x", "<b>&");
  svg.Open("g", {{"data-name", "\"><script>"}});
  svg.Text(1, 2, "</text><script>");
  svg.TitledRect(0, 0, 1, 1, "<t>", {{"data-value", 0.5}});
  // The group is still open here.
  const std::string text = svg.Finish();
  EXPECT_EQ(text.find("<script"), std::string::npos) << text;
  EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
  EXPECT_NE(text.find("aria-label=\"&lt;b&gt;&amp;\""), std::string::npos) << text;
  EXPECT_NE(text.find("data-chart=\"c&quot;x\""), std::string::npos) << text;
  EXPECT_NE(text.find("<title>&lt;b&gt;&amp;</title>"), std::string::npos) << text;
  EXPECT_NE(text.find("data-value=\"0.5\"><title>&lt;t&gt;</title></rect>"),
            std::string::npos) << text;
  // Finish closes the group and the root.
  EXPECT_EQ(text.substr(text.size() - 10), "</g></svg>");
  // Searching backwards from position 0 can match only there, which makes this a test of the
  // prefix.
  EXPECT_EQ(text.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\"", 0), 0u);
}

}  // namespace
}  // namespace zuv::report
