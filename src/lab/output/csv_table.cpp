/*
 * Resolves the --table option to one of the caller's names, the first being the default, so
 * `names` must not be empty.
 */
#include "lab/output/csv_table.h"

#include <string>

namespace zuv::lab {

std::string_view ChooseTable(const Arguments& arguments, Format format,
                             std::initializer_list<std::string_view> names) {
  if (!arguments.Has("--table")) return *names.begin();
  if (format != Format::kCsv) throw UsageError{"--table patri k --format csv"};
  const std::string& chosen = arguments.Value("--table");
  std::string known;
  for (std::string_view name : names) {
    // Returns the view from `names`, so the result does not point into the arguments.
    if (name == chosen) return name;
    if (!known.empty()) known += ", ";
    known += name;
  }
  throw UsageError{"--table chce " + known + ", nie '" + chosen + "'"};
}

}  // namespace zuv::lab
