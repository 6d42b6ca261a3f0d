// The names of a scenario's figures as one flat list: the run keys, then
// service_<code>_<key> per service and resource_<code>_<key> per resource
// (the columns of a replication file, the names --metric accepts), and the
// Slovak words of the text reports.
#ifndef ZUV_LAB_FIGURE_NAMES_H_
#define ZUV_LAB_FIGURE_NAMES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/run_figures.h"
#include "stats/summary.h"

namespace zuv::lab {

enum class Section { kRun, kService, kResource };

// One figure of a run: its section, its row in the section (0 for the run)
// and its index among the section's keys.
struct FigureRef {
  Section section = Section::kRun;
  std::size_t row = 0;
  std::size_t key = 0;
};

// "run", "service" or "resource", as the names and the data name a section.
std::string_view SectionKey(Section section);
// The code of the figure's service or resource; empty for the run.
std::string FigureCode(const stats::ScenarioLabels& labels, FigureRef figure);

// Every figure of a scenario with these labels, in output order.
std::vector<FigureRef> AllFigures(const stats::ScenarioLabels& labels);
std::string FigureName(const stats::ScenarioLabels& labels, FigureRef figure);
std::optional<FigureRef> FindFigure(const stats::ScenarioLabels& labels,
                                    std::string_view name);
double FigureValue(const stats::RunFigures& figures, FigureRef figure);
// What to say of a `name` that FindFigure does not know: the key of the
// figure whose Slovak words it is (" (zisk je ukazovatel profit)"), else
// examples of keys.
std::string UnknownFigureHint(const stats::ScenarioLabels& labels, std::string_view name);

// What the section's table says of its figure `key` (an index into it).
std::size_t FigureCount(Section section);
std::string_view FigureKey(Section section, std::size_t key);
bool FigureIntegral(Section section, std::size_t key);
bool FigureMayBeMissing(Section section, std::size_t key);
stats::FigureKind FigureKindOf(Section section, std::size_t key);
stats::Better FigureBetter(Section section, std::size_t key);
inline bool FigureIntegral(FigureRef figure) {
  return FigureIntegral(figure.section, figure.key);
}

// The figures that only the patience section, the shifts, the closing
// rule, the routes or the skills make other than 0 (give-ups, turn-aways,
// overtime, visits by a route, work on other services): the text
// reports leave out the row of such a figure where it is 0 (or has no
// value) in every replication and scenario shown, so that a scenario that
// uses none of them is not followed by rows of zeros; the data outputs
// keep every column, so that their tables keep their shape.
bool OnlyWhereUsed(Section section, std::size_t key);
// Whether a summary's values are all 0, or it has none.
bool NothingButZeros(const stats::Summary& summary);

// The Slovak words for a figure of a section, e.g. "cakanie priemer (s)".
std::string FigureWords(Section section, std::size_t key);

// What the text reports multiply a figure by: a share, a fraction in the
// data, shows as a per cent there, as in zuvlab stats.
double TextScale(Section section, std::size_t key);

}  // namespace zuv::lab

#endif  // ZUV_LAB_FIGURE_NAMES_H_
