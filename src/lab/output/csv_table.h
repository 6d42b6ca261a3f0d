// The one table a command's CSV output holds, when the command has several
// (a run's figures and its services', the summaries and the seeds): each
// is a table of its own, one header line and its rows, chosen by --table,
// so that any CSV reader loads it with no option.
#ifndef ZUV_LAB_OUTPUT_CSV_TABLE_H_
#define ZUV_LAB_OUTPUT_CSV_TABLE_H_

#include <initializer_list>
#include <string_view>

#include "lab/cli/arguments.h"
#include "lab/output/printer.h"

namespace zuv::lab {

// The table that --table names among `names`, the first when it is not
// given. Throws UsageError for another name, or for --table without
// --format csv.
std::string_view ChooseTable(const Arguments& arguments, Format format,
                             std::initializer_list<std::string_view> names);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_CSV_TABLE_H_
