/*
 * Addresses, names and reads the figures of a run, each by a FigureRef of section, row and key.
 * The row is a position in the labels and must stand for the same service or resource in the
 * RunFigures; the key is a position in the section's key table. AllFigures fixes the order,
 * FigureName turns a reference into text, and FindFigure goes back by comparing those names.
 */
#include "lab/figure_names.h"

#include <array>

namespace zuv::lab {
namespace {

using stats::kResourceKeys;
using stats::kRunKeys;
using stats::kServiceKeys;

// Entry k describes kRunKeys[k], so a reordered key table needs its words moved too. The size
// comes from the keys: a surplus word does not compile, while a lacking one leaves an empty string
// at the end.
constexpr std::array<std::string_view, kRunKeys.size()> kRunWords = {
    "semienko", "cas na konci (s)", "kroky", "trzba"};
constexpr std::array<std::string_view, kServiceKeys.size()> kServiceWords = {
    "prichody",           "zacate",
    "dokoncene",          "cakajuce na konci",
    "trzba",              "cakanie priemer (s)",
    "cakanie median (s)", "cakanie 90 % (s)",
    "cakanie 95 % (s)",   "cakanie najviac (s)",
    "vek cakajucich priemer (s)", "vek cakajucich najviac (s)",
    "rad priemer",        "rad najviac",
    "prichody za hodinu", "prichody za hodinu z medzicasu"};
constexpr std::array<std::string_view, kResourceKeys.size()> kResourceWords = {
    "zacate", "dokoncene", "praca (s)", "vytazenie (%)", "trzba"};
// Ties the fourth word, the one in per cent, to the key that TextScale gives 100.
static_assert(kResourceKeys[3] == "utilisation");

}  // namespace

std::vector<FigureRef> AllFigures(const stats::ScenarioLabels& labels) {
  std::vector<FigureRef> out;
  for (std::size_t k = 0; k < kRunKeys.size(); ++k) out.push_back({Section::kRun, 0, k});
  for (std::size_t s = 0; s < labels.services.size(); ++s) {
    for (std::size_t k = 0; k < kServiceKeys.size(); ++k) {
      out.push_back({Section::kService, s, k});
    }
  }
  for (std::size_t r = 0; r < labels.resources.size(); ++r) {
    for (std::size_t k = 0; k < kResourceKeys.size(); ++k) {
      out.push_back({Section::kResource, r, k});
    }
  }
  return out;
}

std::string FigureName(const stats::ScenarioLabels& labels, FigureRef figure) {
  switch (figure.section) {
    case Section::kRun:
      return std::string(kRunKeys[figure.key]);
    case Section::kService:
      // The code goes into the name, not the row: a service at row 0 with code 7 gives service_7_
      // and then the key.
      return "service_" + std::to_string(labels.services[figure.row].code) + "_" +
             std::string(kServiceKeys[figure.key]);
    case Section::kResource:
      return "resource_" + std::to_string(labels.resources[figure.row].code) + "_" +
             std::string(kResourceKeys[figure.key]);
  }
  return {};
}

// Where two rows share a code their names are equal, and the first row wins.
std::optional<FigureRef> FindFigure(const stats::ScenarioLabels& labels,
                                    std::string_view name) {
  for (FigureRef figure : AllFigures(labels)) {
    if (FigureName(labels, figure) == name) return figure;
  }
  return std::nullopt;
}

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

bool FigureIntegral(FigureRef figure) {
  switch (figure.section) {
    case Section::kRun:
      return stats::kRunIntegral[figure.key];
    case Section::kService:
      return stats::kServiceIntegral[figure.key];
    case Section::kResource:
      return stats::kResourceIntegral[figure.key];
  }
  return false;
}

std::string_view FigureWords(Section section, std::size_t key) {
  switch (section) {
    case Section::kRun:
      return kRunWords[key];
    case Section::kService:
      return kServiceWords[key];
    case Section::kResource:
      return kResourceWords[key];
  }
  return {};
}

// A utilisation of 0.85 times this scale reads 85 under its per cent heading.
double TextScale(Section section, std::size_t key) {
  return section == Section::kResource && kResourceKeys[key] == "utilisation" ? 100 : 1;
}

}  // namespace zuv::lab
