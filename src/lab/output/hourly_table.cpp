/*
 * Renders hourly rows as text, CSV or JSON, each in one version for a single run and one for
 * summaries over replications. All of them take their columns from kHourFigures in its order and
 * pair cell i of a row with figure i, so headings and values stay aligned when that table changes.
 * Row labels come from HourRowLabel, which needs the total number of rows as well as the row,
 * because the whole table decides whether days are shown.
 */
#include "lab/output/hourly_table.h"

#include <cstdint>

#include "lab/output/printer.h"
#include "lab/output/replication_summary.h"
#include "lab/output/text_table.h"

namespace zuv::lab {
namespace {

using stats::kHourFigures;

constexpr std::size_t kLabelWidth = 10;

// The heading of the label column doubles as the table's title; `cell` is the width of every
// figure column.
TextTable Table(std::size_t cell) {
  std::vector<Column> columns = {{kLabelWidth, Align::kLeft, "Po hodinach"}};
  for (const stats::HourFigure& figure : kHourFigures) {
    columns.push_back({cell, Align::kRight, figure.words});
  }
  return TextTable(std::move(columns));
}

// Empty without an opening time, where HourRowLabel would give seconds: the CSV already has those
// in its "start" column.
std::string Clock(const DayShape& day, std::size_t row, std::size_t rows) {
  return day.opening ? HourRowLabel(day, row, rows) : std::string();
}

std::int64_t Start(const DayShape& day, std::size_t row) {
  return static_cast<std::int64_t>(stats::HourSlots(day.cycle).Start(row));
}

// Opens the row's object and leaves it open, so the caller adds the figures and must call End.
void Lead(JsonWriter& json, const DayShape& day, std::size_t row, std::size_t rows) {
  json.Object().Key("hour").Count(static_cast<std::int64_t>(row));
  json.Key("start").Count(Start(day, row));
  json.Key("clock");
  if (day.opening) {
    json.Text(HourRowLabel(day, row, rows));
  } else {
    json.Null();
  }
}

}  // namespace

std::string HourRowLabel(const DayShape& day, std::size_t row, std::size_t rows) {
  const stats::HourSlots slots(day.cycle);
  // The end of the last row, in seconds from the start. The test for zero rows keeps the unsigned
  // rows - 1 from wrapping round.
  const double span = slots.Start(rows > 0 ? rows - 1 : 0) + 3600;
  // With opening at 9:00 (32400) and a last row starting at 50400, the end is 32400 + 54000 =
  // 86400, exactly midnight, and no day is shown. A last row starting at 54000 ends at 90000, so
  // every label of the table gets its day.
  const bool manyDays = day.opening && *day.opening + span > 86400;
  return stats::HourLabel(slots, row, day.opening, manyDays);
}

std::string HourlyText(const DayShape& day, const std::vector<stats::HourRow>& rows) {
  if (rows.empty()) return {};
  const TextTable table = Table(20);
  std::string out = table.Header();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    TextTable::Row line = table.Start();
    line.Text("  " + HourRowLabel(day, r, rows.size()));
    for (std::size_t i = 0; i < kHourFigures.size(); ++i) {
      // A whole figure of one run is a count and shows no decimals.
      line.Number(rows[r][i], kHourFigures[i].whole ? 0 : 2);
    }
    out += line.Line();
  }
  return out;
}

std::string HourlyText(const DayShape& day, const HourSummaries& rows) {
  if (rows.empty()) return {};
  const TextTable table = Table(20);
  const Printer& text = PrinterFor(Format::kText);
  std::string out = table.Header();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    TextTable::Row line = table.Start();
    line.Text("  " + HourRowLabel(day, r, rows.size()));
    for (const stats::Summary& cell : rows[r]) {
      // Means keep the default two decimals even for whole figures, since counts of 3 and 4
      // average 3.50. An hour without values is passed as NaN, which prints "-".
      std::string shown = text.Number(cell.n > 0 ? cell.mean : std::nan(""));
      // One replication gives no spread to estimate an interval from, so the half-width appears
      // only from two on, as in "3.50 +- 0.40".
      if (cell.n > 1) shown += " +- " + text.Number(cell.halfWidth);
      line.Text(shown);
    }
    out += line.Line();
  }
  return out;
}

std::string HourlyCsv(const DayShape& day, const std::vector<stats::HourRow>& rows) {
  CsvRow head;
  head.Plain("hour").Plain("start").Plain("clock");
  for (const stats::HourFigure& figure : kHourFigures) head.Plain(figure.key);
  std::string out = head.Line();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    CsvRow row;
    row.Count(static_cast<std::int64_t>(r)).Count(Start(day, r)).Plain(Clock(day, r, rows.size()));
    for (double value : rows[r]) row.Number(value);
    out += row.Line();
  }
  return out;
}

std::string HourlyCsv(const DayShape& day, const HourSummaries& rows) {
  CsvRow head;
  head.Plain("hour").Plain("start").Plain("clock");
  for (const stats::HourFigure& figure : kHourFigures) {
    // Two columns per figure, in the order in which the rows below add the mean and the
    // half-width.
    head.Plain(std::string(figure.key) + "_mean").Plain(std::string(figure.key) + "_half_width");
  }
  std::string out = head.Line();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    CsvRow row;
    row.Count(static_cast<std::int64_t>(r)).Count(Start(day, r)).Plain(Clock(day, r, rows.size()));
    for (const stats::Summary& cell : rows[r]) {
      row.Number(cell.n > 0 ? cell.mean : std::nan("")).Number(cell.halfWidth);
    }
    out += row.Line();
  }
  return out;
}

void HourlyJson(JsonWriter& json, const DayShape& day, const std::vector<stats::HourRow>& rows) {
  // Each row's object goes on a line of its own at indent 4, and the closing bracket at indent 2,
  // to fit a key of the enclosing document.
  json.Array(2).Wrap(4);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Lead(json, day, r, rows.size());
    for (std::size_t i = 0; i < kHourFigures.size(); ++i) {
      json.Key(kHourFigures[i].key).Number(rows[r][i]);
    }
    json.End();
  }
  json.End();
}

void HourlyJson(JsonWriter& json, const DayShape& day, const HourSummaries& rows) {
  json.Array(2).Wrap(4);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Lead(json, day, r, rows.size());
    for (std::size_t i = 0; i < kHourFigures.size(); ++i) {
      // Key returns the writer, so the summary that JsonSummary writes becomes the value of that
      // key.
      JsonSummary(json.Key(kHourFigures[i].key), rows[r][i]);
    }
    json.End();
  }
  json.End();
}

}  // namespace zuv::lab
