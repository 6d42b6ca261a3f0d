// Writes the report of the hand-made sample data, for the browser test and
// the README's screenshot:
//
//   make_sample_report OUT_DIR
//
// OUT_DIR/NAME.html, OUT_DIR/NAME-svg/*.svg and OUT_DIR/NAME.json (what the
// charts must show, taken from the data) for NAME sample and markup.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "report/markup_text.h"
#include "report/page.h"
#include "report/sample_data.h"

namespace {

using zuv::report::NumberText;
using zuv::report::ReportData;

// One check after the flush covers a failed open, write or flush alike, since each leaves the
// stream in a failed state; the program then ends with status 1. Binary mode keeps the line ends
// as the text has them.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

// Joins what `get` returns for each item, unquoted, so `get` must return text that is already a
// JSON value. An empty list gives [].
template <typename List, typename Get>
std::string Array(const List& list, Get get) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += get(list[i]);
  }
  return out + "]";
}

// Builds the JSON by hand, one key to a line. The lists follow the order of resourceRuns and
// serviceRuns, so an item's place tells its resource or service. An absent comparison counts as 0
// variants and 0 figures.
std::string Expected(const ReportData& data) {
  std::size_t actions = 0;
  for (const auto& run : data.resourceRuns) actions += run.actions.size();
  std::string json = "{\n";
  json += "  \"services\": " + std::to_string(data.services.size()) + ",\n";
  json += "  \"resources\": " + std::to_string(data.resources.size()) + ",\n";
  json += "  \"actions\": " + std::to_string(actions) + ",\n";
  json += "  \"run_end\": " + NumberText(data.runEnd) + ",\n";
  json += "  \"resource_actions\": " + Array(data.resourceRuns, [](const auto& r) {
            return std::to_string(r.actions.size()); }) + ",\n";
  json += "  \"utilisation\": " + Array(data.resourceRuns, [](const auto& r) {
            return NumberText(r.utilisation); }) + ",\n";
  json += "  \"revenue\": " + Array(data.serviceRuns, [](const auto& s) {
            return NumberText(s.revenue); }) + ",\n";
  json += "  \"wait_counts\": " + Array(data.serviceRuns, [](const auto& s) {
            return std::to_string(s.waits.size()); }) + ",\n";
  json += "  \"wait_mean\": " + Array(data.serviceRuns, [](const auto& s) {
            return NumberText(s.waitMean); }) + ",\n";
  json += "  \"wait_p95\": " + Array(data.serviceRuns, [](const auto& s) {
            return NumberText(s.waitP95); }) + ",\n";
  json += "  \"variants\": " + std::to_string(data.comparison ? data.comparison->variants.size() : 0) + ",\n";
  json += "  \"figures\": " + std::to_string(data.comparison ? data.comparison->figures.size() : 0) + ",\n";
  std::string best;
  // canBeBest runs parallel to the sketches. For the sample it is false, true, false, so the list
  // holds just the second sketch's name; without a decision it stays empty.
  if (data.decision) {
    for (std::size_t i = 0; i < data.sketches.size(); ++i) {
      if (data.decision->canBeBest[i]) best += (best.empty() ? "\"" : ", \"") + data.sketches[i].name + "\"";
    }
  }
  json += "  \"best\": [" + best + "],\n";
  json += "  \"replicated\": " + std::string(data.replications ? "true" : "false") + "\n";
  return json + "}\n";
}

void WriteReport(const std::filesystem::path& dir, const std::string& name,
                 const ReportData& data) {
  Write(dir / (name + ".html"), zuv::report::ReportPage(data));
  const auto svgDir = dir / (name + "-svg");
  // A file stream creates no directories, so this one must exist before the first chart is
  // written.
  std::filesystem::create_directories(svgDir);
  for (const auto& file : zuv::report::ChartFiles(data)) {
    Write(svgDir / file.name, file.content);
  }
  Write(dir / (name + ".json"), Expected(data));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_report OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // An existing directory is accepted, and files of the same names in it are overwritten.
  std::filesystem::create_directories(dir);
  WriteReport(dir, "sample", zuv::report::testing::SampleData());
  WriteReport(dir, "markup", zuv::report::testing::MarkupData());
  return 0;
}
