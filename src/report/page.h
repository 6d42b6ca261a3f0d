// The report as one self-contained HTML page: a header describing the
// scenario and the run, then every chart inline; nothing is loaded from
// anywhere and the page holds no script. And the same charts as standalone
// SVG files, for --svg.
#ifndef ZUV_REPORT_PAGE_H_
#define ZUV_REPORT_PAGE_H_

#include <string>
#include <vector>

#include "report/report_data.h"

namespace zuv::report {

// The whole page, UTF-8.
std::string ReportPage(const ReportData& data);

struct SvgFile {
  std::string name;     // "obsadenost.svg", ...: a plain ASCII file name
  std::string content;  // a standalone SVG document, UTF-8
};
// Each chart of the page as a file of its own, in the page's order.
std::vector<SvgFile> ChartFiles(const ReportData& data);

}  // namespace zuv::report

#endif  // ZUV_REPORT_PAGE_H_
