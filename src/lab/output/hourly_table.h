// The hourly table (stats::HourlyCollector) in the three formats: of one
// run, and of replications, each cell with its mean and the half-width of
// its 95 % interval. Rows are labelled by the clock when the scenario
// gives its opening time, else by their start in seconds (of the cycle or
// of the run).
#ifndef ZUV_LAB_OUTPUT_HOURLY_TABLE_H_
#define ZUV_LAB_OUTPUT_HOURLY_TABLE_H_

#include <array>
#include <string>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/output/data_format.h"
#include "stats/hourly_figures.h"
#include "stats/summary.h"

namespace zuv::lab {

using HourSummaries = std::vector<std::array<stats::Summary, stats::kHourFigures.size()>>;

// The label of row `row` of a table of `rows` rows ("9:00", "d2 9:00" when
// the rows pass into a second day, or "3600").
std::string HourRowLabel(const DayShape& day, std::size_t row, std::size_t rows);

// Text: a title line and one line per row; empty without rows.
std::string HourlyText(const DayShape& day, const std::vector<stats::HourRow>& rows);
std::string HourlyText(const DayShape& day, const HourSummaries& rows);

// CSV, a table of its own: "hour,start,clock," then the figures' keys (of
// one run), or each key's "_mean" and "_half_width" (of replications).
std::string HourlyCsv(const DayShape& day, const std::vector<stats::HourRow>& rows);
std::string HourlyCsv(const DayShape& day, const HourSummaries& rows);

// JSON: the value of a key "hours", an array of one object per row with
// "hour", "start", "clock" (null without the opening clock) and each
// figure: a number (of one run) or a summary (JsonSummary).
void HourlyJson(JsonWriter& json, const DayShape& day, const std::vector<stats::HourRow>& rows);
void HourlyJson(JsonWriter& json, const DayShape& day, const HourSummaries& rows);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_HOURLY_TABLE_H_
