// zuvlab's data output: CSV fields that survive a spreadsheet, JSON strings
// valid as UTF-8 whatever the bytes, numbers that read back exactly.
#include "lab/output/data_format.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zuv::lab {
namespace {

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string_view in, out;
  };
  for (Case c : {Case{"Strihanie", "Strihanie"}, Case{"", ""}, Case{"a b", "a b"},
                 Case{"Strih, farba \"extra\"", "\"Strih, farba \"\"extra\"\"\""},
                 Case{"a\nb", "\"a\nb\""}, Case{"a\rb", "\"a\rb\""}, Case{"\"", "\"\"\"\""}}) {
    EXPECT_EQ(CsvField(c.in), c.out) << c.in;
  }
}

TEST(CsvRecord, ReadsBackWhatFieldsWrite) {
  std::vector<std::string> fields = {"Strih, farba \"extra\"", "", "x\r\ny", "\xe9", "7"};
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) (line += i ? "," : "") += CsvField(fields[i]);
  std::string text = line + "\r\n" + line + "\n";
  std::size_t pos = 0;
  std::vector<std::string> got;
  ASSERT_TRUE(ReadCsvRecord(text, pos, got));
  EXPECT_EQ(got, fields);
  ASSERT_TRUE(ReadCsvRecord(text, pos, got));
  EXPECT_EQ(got, fields);
  EXPECT_EQ(pos, text.size());
  // Cut short: no line end, or a quote that never closes.
  for (std::string cut : {std::string("a,b"), std::string("\"a,\nb")}) {
    pos = 0;
    EXPECT_FALSE(ReadCsvRecord(cut, pos, got)) << cut;
  }
}

TEST(JsonString, EachByteIsOneLatin1Character) {
  EXPECT_EQ(JsonString("Strih"), "\"Strih\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\n\t\r\b\f"), "\"\\n\\t\\r\\b\\f\"");
  EXPECT_EQ(JsonString(std::string_view("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"");
  EXPECT_EQ(JsonString(std::string_view("\0", 1)), "\"\\u0000\"");
  // 0xE9 (Latin-1 e acute) and 0xFF become two-byte UTF-8; so do the two
  // bytes of an UTF-8 character, one by one.
  EXPECT_EQ(JsonString("\xe9\xff"), "\"\xc3\xa9\xc3\xbf\"");
  EXPECT_EQ(JsonString("\xc3\xa9"), "\"\xc3\x83\xc2\xa9\"");
}

TEST(DataNumber, ShortestTextThatReadsBack) {
  EXPECT_EQ(DataNumber(3), "3");
  EXPECT_EQ(DataNumber(0.1), "0.1");
  EXPECT_EQ(DataNumber(-0.0), "0");
  EXPECT_EQ(DataNumber(28800), "28800");
  EXPECT_EQ(DataNumber(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  for (double v : {1.0 / 3, 2.0 / 3 * 1e300, 5e-324, 123456.789, -0.001}) {
    std::string text = DataNumber(v);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, v) << text;
  }
}

// The same values through each format's printer: what a record of each
// looks like, and that only text rounds.
TEST(Printer, EachFormatWritesAValueItsOneWay) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Format format;
    std::string record;
  };
  for (const Case& c : {Case{Format::kText, " 2.67 - 0.00 1 Strih\\x01"},
                        Case{Format::kCsv, ",2.6666666666666665,,0,1,\"Strih\x01,\""},
                        Case{Format::kJson, ", \"mean\": 2.6666666666666665, \"sd\": null"
                                            ", \"min\": 0, \"max\": 1, \"name\": \"Strih\\u0001,\""}}) {
    const Printer& p = PrinterFor(c.format);
    EXPECT_EQ(p.format(), c.format);
    std::string record = p.Field("mean", p.Number(8.0 / 3)) + p.Field("sd", p.Number(none)) +
                         p.Field("min", p.Number(-0.0)) + p.Field("max", p.Number(1, 0)) +
                         p.Field("name", p.Text(c.format == Format::kText ? "Strih\x01"
                                                                          : "Strih\x01,"));
    EXPECT_EQ(record, c.record);
  }
  EXPECT_EQ(ParseFormat("json"), Format::kJson);
}

}  // namespace
}  // namespace zuv::lab
