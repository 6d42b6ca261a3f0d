#include "scenario/scenario_lines.h"

namespace zuv {

LineShape ShapeOf(std::string_view line) {
  using Kind = LineShape::Kind;
  if (!line.empty() && line[0] == '#') return {Kind::kComment};
  if (line == "SLUZBY") return {Kind::kSection, Section::kServices};
  if (line == "ZDROJE1") return {Kind::kSection, Section::kSpeedResources};
  if (line == "ZDROJE2") return {Kind::kSection, Section::kDurationResources};
  if (line == "RIADENIE") return {Kind::kSection, Section::kControl};
  if (line == "NAKLADY") return {Kind::kSection, Section::kCosts};
  if (line == "INTERAKT") return {Kind::kInteractive};
  return {Kind::kRecord};
}

std::string_view Fields::Text(int number) const {
  std::size_t begin = 0;
  for (int i = 1; i < number; ++i) {
    std::size_t colon = line_.find(':', begin);
    if (colon == std::string_view::npos) return {};
    begin = colon + 1;
  }
  return line_.substr(begin, line_.find(':', begin) - begin);
}

bool Fields::Has(int number) const {
  std::size_t begin = 0;
  for (int i = 1; i < number; ++i) {
    std::size_t colon = line_.find(':', begin);
    if (colon == std::string_view::npos) return false;
    begin = colon + 1;
  }
  return true;
}

CostLine CostLineOf(const Fields& fields) {
  CostLine line;
  line.codeText = fields.Text(1);
  if (line.codeText.starts_with('S')) {
    line.service = true;
    line.codeText.remove_prefix(1);
  }
  line.code = static_cast<std::uint8_t>(ParseInteger(line.codeText));
  line.cost = fields.Real(2);
  if (!(line.cost >= 0 && line.cost <= kMostCost)) line.cost = 0;
  return line;
}

}  // namespace zuv
