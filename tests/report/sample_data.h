// Hand-made report data for the report's tests and for the README's
// screenshot: a day of a small hair salon, the same with names that hold
// markup, and a long run with many actions.
#ifndef ZUV_TESTS_REPORT_SAMPLE_DATA_H_
#define ZUV_TESTS_REPORT_SAMPLE_DATA_H_

#include <cstddef>

#include "report/report_data.h"

namespace zuv::report::testing {

// Two services, five resources, a working day, with replications and a
// comparison of two variants.
ReportData SampleData();
// SampleData with every name, unit and file name replaced by markup,
// quotes, ampersands, Latin-1 bytes and control characters.
ReportData MarkupData();
// `resources` resources over `seconds`, each busy in back-to-back actions
// of `actionLength` seconds with a gap of `gap`; every step of
// `step` seconds changes each queue.
ReportData LongData(std::size_t services, std::size_t resources,
                    double seconds, double actionLength, double gap,
                    double step);

// The nearest-rank percentile of `values` (the smallest v with at least
// p % of values at or below it); 0 for none.
double NearestRank(std::vector<double> values, double percent);

}  // namespace zuv::report::testing

#endif  // ZUV_TESTS_REPORT_SAMPLE_DATA_H_
