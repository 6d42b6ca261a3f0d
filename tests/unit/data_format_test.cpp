// zuvlab's data output: CSV fields that survive a spreadsheet, JSON strings
// valid as UTF-8 whatever the bytes, numbers that read back exactly, and
// the shapes built of them: CSV records, JSON nesting, text tables.
#include "lab/output/data_format.h"
#include "lab/output/text_table.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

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

TEST(JsonString, Utf8AsItIsElseEachByteOneLatin1Character) {
  EXPECT_EQ(JsonString("Strih"), "\"Strih\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString("\n\t\r\b\f"), "\"\\n\\t\\r\\b\\f\"");
  EXPECT_EQ(JsonString(std::string_view("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"");
  EXPECT_EQ(JsonString(std::string_view("\0", 1)), "\"\\u0000\"");
  // 0xE9 (Latin-1 e acute) and 0xFF become two-byte UTF-8; UTF-8 stays as
  // it is, unless a byte beside it is none.
  EXPECT_EQ(JsonString("\xe9\xff"), "\"\xc3\xa9\xc3\xbf\"");
  EXPECT_EQ(JsonString("\xc3\xa9\xe2\x82\xac"), "\"\xc3\xa9\xe2\x82\xac\"");
  EXPECT_EQ(JsonString("\xc3\xa9\xe9"), "\"\xc3\x83\xc2\xa9\xc3\xa9\"");
}

TEST(DataNumber, ShortestTextThatReadsBack) {
  const Printer& csv = PrinterFor(Format::kCsv);
  EXPECT_EQ(csv.Number(3), "3");
  EXPECT_EQ(csv.Number(0.1), "0.1");
  EXPECT_EQ(csv.Number(-0.0), "0");
  EXPECT_EQ(csv.Number(28800), "28800");
  EXPECT_EQ(csv.Number(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(PrinterFor(Format::kJson).Number(std::numeric_limits<double>::infinity()), "null");
  for (double v : {1.0 / 3, 2.0 / 3 * 1e300, 5e-324, 123456.789, -0.001}) {
    std::string text = csv.Number(v);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, v) << text;
  }
}

// The same values through each format's printer: that only text rounds,
// and how each writes no value, a negative zero and a scenario's bytes.
TEST(Printer, EachFormatWritesAValueItsOneWay) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Format format;
    std::string values;
  };
  for (const Case& c : {Case{Format::kText, "2.67|-|0.00|1|Strih\\x01"},
                        Case{Format::kCsv, "2.6666666666666665||0|1|\"Strih\x01,\""},
                        Case{Format::kJson, "2.6666666666666665|null|0|1|\"Strih\\u0001,\""}}) {
    const Printer& p = PrinterFor(c.format);
    EXPECT_EQ(p.format(), c.format);
    std::string values = p.Number(8.0 / 3) + "|" + p.Number(none) + "|" + p.Number(-0.0) + "|" +
                         p.Number(1, 0) + "|" +
                         p.Text(c.format == Format::kText ? "Strih\x01" : "Strih\x01,");
    EXPECT_EQ(values, c.values);
  }
  EXPECT_EQ(ParseFormat("json"), Format::kJson);
}

// A figure: only text scales a share to a per cent and rounds by wholeness.
TEST(Printer, FiguresRoundOnlyInText) {
  using stats::FigureKind;
  const Printer& text = PrinterFor(Format::kText);
  EXPECT_EQ(text.Figure(0.125, FigureKind::kShare, false), "12.50");
  EXPECT_EQ(text.Figure(7.5, FigureKind::kCount, true), "8");
  EXPECT_EQ(text.Figure(7.5, FigureKind::kCount, false), "7.50");
  EXPECT_EQ(PrinterFor(Format::kCsv).Figure(0.125, FigureKind::kShare, true), "0.125");
}

// Members stay on their line until Wrap; a container with a closing indent
// closes on a line of its own, unless it is empty.
TEST(JsonWriter, WrapsAndClosesWhereAsked) {
  JsonWriter json;
  json.Object(0).Wrap(2).Key("a").Number(0.5).Key("list").Array(2).Wrap(4);
  json.Object().Key("code").Count(1).Key("name").Text("x\"").Wrap(5).Key("n").Null();
  json.End().Object().End().End().Key("none").Array(2).End().Key("seeds");
  json.Counts(std::vector<int>{1, 2}).Key("flag").Bool(false).Key("until");
  json.Count(std::optional<std::int64_t>{}).End();
  EXPECT_EQ(json.Take(),
            "{\n  \"a\": 0.5,\n  \"list\": [\n    {\"code\": 1, \"name\": \"x\\\"\",\n"
            "     \"n\": null},\n    {}\n  ],\n  \"none\": [],\n  \"seeds\": [1, 2],\n"
            "  \"flag\": false,\n  \"until\": null\n}\n");
}

TEST(CsvRow, JoinsFieldsAndQuotesOnlyBytes) {
  CsvRow row;
  row.Plain("run").Plain({}).Text("a,b").Count(-3).Number(0.25).Field("x", true);
  EXPECT_EQ(row.Line(), "run,,\"a,b\",-3,0.25,true\n");
}

// Cells padded to their columns, a title in a width of its own, "-" for no
// value without what follows a number, and the blanks at the end trimmed.
TEST(TextTable, PadsCellsAndTitles) {
  const TextTable table({{6, Align::kLeft, "Name"}, {8, Align::kRight, "mean", 7},
                         {7, Align::kRight, "share"}});
  EXPECT_EQ(table.Header(), "Name     mean  share\n");
  EXPECT_EQ(table.Header("Beh"), "Beh      mean  share\n");
  EXPECT_EQ(table.Start().Text("ab").Number(2.345, 1).Number(0.5 * 100, 1, " %").Line(),
            "ab         2.3 50.0 %\n");
  const double none = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(table.Start().Text("toolongname").Whole(7).Number(none, 1, " %").Line(),
            "toolongname       7      -\n");
  EXPECT_EQ(table.Start().Text("x").Text("-  ").Line(true), "x          -\n");
}

// Numbers as wide as their columns, or after a text wider than its own,
// stay apart by a blank: a large run's counts and revenue once ran together.
TEST(TextTable, KeepsCellsApartWhateverTheirWidths) {
  const TextTable table({{6, Align::kLeft, "Sluzba"}, {6, Align::kRight, "pocet"},
                         {8, Align::kRight, "trzba"}});
  struct Case {
    std::string name;
    double count;
    double money;
    std::string line;
  } cases[] = {
      {"a", 0, 10010130, "a          0 10010130.00\n"},
      {"a", 667342, 1, "a     667342    1.00\n"},
      {"a", 6673420, 1, "a     6673420    1.00\n"},
      {"abcdef", 7, 1, "abcdef     7    1.00\n"},
      {"abcdefg", 7, 1, "abcdefg     7    1.00\n"},
      {"abcdefgh", 6673420, 10010130, "abcdefgh 6673420 10010130.00\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.Start().Text(c.name).Whole(c.count).Number(c.money).Line(), c.line);
  }
  EXPECT_EQ(TextTable({{3, Align::kLeft, "Sluzba"}, {4, Align::kRight, "zacate"}}).Header(),
            "Sluzba zacate\n");
}

}  // namespace
}  // namespace zuv::lab
