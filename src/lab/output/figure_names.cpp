/*
 * Maps a (section, row, key) triple to a figure's name, value and properties, reading the three
 * constant tables in stats. The key is an index into the table of its section, and OnFigure is the
 * shared lookup behind the per-figure properties. AllFigures fixes the order of the flat list, and
 * FindFigure turns a name back into a triple by walking that list and comparing with FigureName,
 * so names are built in one place and never parsed. The row indexes the labels or the run's
 * figures, which must therefore come from the same scenario.
 */
#include "lab/output/figure_names.h"

#include <algorithm>
#include <iterator>

namespace zuv::lab {
namespace {

using stats::kResourceFigures;
using stats::kRunFigures;
using stats::kServiceFigures;

// Calls `use` with the entry of the section's table.
template <typename Use>
auto OnFigure(Section section, std::size_t key, Use use) {
  // The return type is deduced, so `use` has to give the same type for all three tables; a field
  // read through here needs one type in each of them. at() throws std::out_of_range for a key past
  // the end of the table.
  switch (section) {
    case Section::kService:
      return use(kServiceFigures.at(key));
    case Section::kResource:
      return use(kResourceFigures.at(key));
    case Section::kRun:
      break;
  }
  return use(kRunFigures.at(key));
}

}  // namespace

std::size_t FigureCount(Section section) {
  switch (section) {
    case Section::kService:
      return kServiceFigures.size();
    case Section::kResource:
      return kResourceFigures.size();
    case Section::kRun:
      break;
  }
  return kRunFigures.size();
}

// Run figures first, then all keys of service 0, all keys of service 1 and so on, then the
// resources likewise. With R run keys and S service keys, key k of service s stands at R + s * S +
// k.
std::vector<FigureRef> AllFigures(const stats::ScenarioLabels& labels) {
  std::vector<FigureRef> out;
  for (std::size_t k = 0; k < kRunFigures.size(); ++k) out.push_back({Section::kRun, 0, k});
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    for (std::size_t k = 0; k < kServiceFigures.size(); ++k) {
      out.push_back({Section::kService, s, k});
    }
  }
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    for (std::size_t k = 0; k < kResourceFigures.size(); ++k) {
      out.push_back({Section::kResource, r, k});
    }
  }
  return out;
}

// These words are also the prefixes that FigureName builds on, so changing one renames the figures
// of that section.
std::string_view SectionKey(Section section) {
  switch (section) {
    case Section::kService:
      return "service";
    case Section::kResource:
      return "resource";
    case Section::kRun:
      break;
  }
  return "run";
}

// The code is the label's own number, not the row: row 0 may well be service 7. The row is not
// checked against the labels.
std::string FigureCode(const stats::ScenarioLabels& labels, FigureRef figure) {
  switch (figure.section) {
    case Section::kService:
      return std::to_string(labels.services[figure.row].code);
    case Section::kResource:
      return std::to_string(labels.resources[figure.row].code);
    case Section::kRun:
      break;
  }
  return {};
}

// Key wait_mean of the service with code 7 becomes "service_7_wait_mean"; a run figure is its bare
// key.
std::string FigureName(const stats::ScenarioLabels& labels, FigureRef figure) {
  std::string key(FigureKey(figure.section, figure.key));
  if (figure.section == Section::kRun) return key;
  return std::string(SectionKey(figure.section)) + "_" + FigureCode(labels, figure) + "_" + key;
}

// The match is exact, case included. If two labels shared a code, the first in output order would
// be found.
std::optional<FigureRef> FindFigure(const stats::ScenarioLabels& labels,
                                    std::string_view name) {
  for (FigureRef figure : AllFigures(labels)) {
    if (FigureName(labels, figure) == name) return figure;
  }
  return std::nullopt;
}

std::string UnknownFigureHint(const stats::ScenarioLabels& labels, std::string_view name) {
  auto lower = [](std::string_view text) {
    std::string out(text);
    // Only ASCII letters are folded ('A' is 65, 'a' is 97, hence 32); other bytes, such as those
    // of UTF-8 letters, stay as they are and must match exactly.
    for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return out;
  };
  const std::string wanted = lower(name);
  for (FigureRef figure : AllFigures(labels)) {
    std::string words =
        OnFigure(figure.section, figure.key, [](const auto& f) { return std::string(f.words); });
    // Both the bare words of the table and the fuller FigureWords form are accepted. The first
    // match in output order wins, so words shared by all services point to the key of the first
    // service.
    if (lower(words) == wanted || lower(FigureWords(figure.section, figure.key)) == wanted) {
      return " (" + std::string(name) + " je ukazovatel " + FigureName(labels, figure) + ")";
    }
  }
  // The example uses the code of the first service, so that it names a figure this scenario has;
  // with no services it falls back to 1.
  return " (ukazovatele maju anglicke kluce, napr. profit, revenue, service_" +
         (labels.services.empty() ? std::string("1") : std::to_string(labels.services[0].code)) +
         "_wait_mean)";
}

// The row is ignored for a run figure. Neither index is checked here, unlike the at() of the table
// lookups.
double FigureValue(const stats::RunFigures& figures, FigureRef figure) {
  switch (figure.section) {
    case Section::kRun:
      return figures.run[figure.key];
    case Section::kService:
      return figures.services[figure.row][figure.key];
    case Section::kResource:
      return figures.resources[figure.row][figure.key];
  }
  return 0;
}

std::string_view FigureKey(Section section, std::size_t key) {
  return OnFigure(section, key, [](const auto& f) { return f.key; });
}

bool FigureIntegral(Section section, std::size_t key) {
  return OnFigure(section, key, [](const auto& f) { return f.whole; });
}

bool FigureMayBeMissing(Section section, std::size_t key) {
  return OnFigure(section, key, [](const auto& f) { return f.mayBeMissing; });
}

// The figures are matched by key text, not by index, so reordering a table changes nothing here,
// but a renamed key has to be renamed in these lists too. Each section has its own list:
// "overtime" counts for a resource, "closing_overtime" for the run.
bool OnlyWhereUsed(Section section, std::size_t key) {
  static constexpr std::string_view kService[] = {"gave_up",           "turned_away",
                                                  "gave_up_share",     "turned_away_share",
                                                  "lost_revenue",      "gave_up_wait_mean",
                                                  "routed"};
  static constexpr std::string_view kResource[] = {"overtime", "skill_started", "skill_busy"};
  const std::string_view name = FigureKey(section, key);
  switch (section) {
    case Section::kRun:
      return name == "closing_overtime";
    case Section::kService:
      return std::find(std::begin(kService), std::end(kService), name) != std::end(kService);
    case Section::kResource:
      return std::find(std::begin(kResource), std::end(kResource), name) != std::end(kResource);
  }
  return false;
}

bool NothingButZeros(const stats::Summary& summary) {
  // A minimum and a maximum of 0 leave no room for another value between them. The test of n comes
  // first because an empty summary has no extremes to judge by.
  return summary.n == 0 || (summary.min == 0 && summary.max == 0);
}

stats::FigureKind FigureKindOf(Section section, std::size_t key) {
  return OnFigure(section, key, [](const auto& f) { return f.kind; });
}

stats::Better FigureBetter(Section section, std::size_t key) {
  return OnFigure(section, key, [](const auto& f) { return f.better; });
}

std::string FigureWords(Section section, std::size_t key) {
  return OnFigure(section, key, [](const auto& f) { return stats::Words(f); });
}

// The scale depends on the figure's kind alone, so it agrees with the one TextPrinter::Figure
// applies.
double TextScale(Section section, std::size_t key) {
  return stats::TextScale(FigureKindOf(section, key));
}

}  // namespace zuv::lab
