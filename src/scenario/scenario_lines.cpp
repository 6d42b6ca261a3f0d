#include "scenario/scenario_lines.h"

#include "engine/random_source.h"
#include "engine/rules.h"
#include "engine/run_control.h"

namespace zuv {

std::span<const Keyword> Keywords() {
  using Kind = LineShape::Kind;
  static constexpr Keyword keywords[] = {
      {"SLUZBY", {Kind::kSection, Section::kServices}},
      {"ZDROJE1", {Kind::kSection, Section::kSpeedResources}},
      {"ZDROJE2", {Kind::kSection, Section::kDurationResources}},
      {"RIADENIE", {Kind::kSection, Section::kControl}},
      {"NAKLADY", {Kind::kSection, Section::kCosts}},
      {"PRICHODY", {Kind::kSection, Section::kRates}},
      {"SMENY", {Kind::kSection, Section::kShifts}},
      {"INTERAKT", {Kind::kInteractive}},
      {"TRPEZLIVOST", {Kind::kSection, Section::kPatience}},
      {"TRASY", {Kind::kSection, Section::kRoutes}},
      {"ZRUCNOSTI", {Kind::kSection, Section::kSkills}},
  };
  return keywords;
}

LineShape ShapeOf(std::string_view line) {
  using Kind = LineShape::Kind;
  if (!line.empty() && line[0] == '#') return {Kind::kComment};
  for (const Keyword& keyword : Keywords()) {
    if (line == keyword.text) return keyword.shape;
  }
  return {Kind::kRecord};
}

bool NeedsEventRule(Section section) {
  return section == Section::kPatience || section == Section::kRates ||
         section == Section::kShifts || section == Section::kRoutes ||
         section == Section::kSkills;
}

bool IsControlKey(std::uint8_t key) {
  return key <= 3 || IsRuleKey(key) || key == 7 || key == 8;
}

bool ApplyControlLine(std::uint8_t key, std::uint16_t value,
                      RunControl& control, RandomSource& random) {
  if (!IsControlKey(key) || (IsRuleKey(key) && !IsRuleValue(key, value)) ||
      (key == 8 && value > 1)) {
    return false;
  }
  switch (key) {
    case 0:
      control.timeTarget = value;
      control.actionBudget = 0;
      break;
    case 1:
      control.actionBudget = value;
      control.timeTarget = 0;
      break;
    case 2:
      control.stepLength = value;
      break;
    case 3:
      random.SetSeed(value);
      break;
    case 4:
      control.arrivals = static_cast<ArrivalRule>(value);
      break;
    case 5:
      control.work = static_cast<WorkRule>(value);
      break;
    case 7:
      control.cycleMinutes = value;
      break;
    case 8:
      control.closing = value == 1;
      break;
    default:
      control.time = static_cast<TimeRule>(value);
      break;
  }
  return true;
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

PatienceLine PatienceLineOf(const Fields& fields) {
  PatienceLine line;
  line.code = fields.Byte(1);
  line.patience = fields.Real(2);
  line.hasRoom = fields.Has(3);
  if (line.hasRoom) line.room = fields.Word(3);
  return line;
}

ScheduleLine ScheduleLineOf(const Fields& fields) {
  ScheduleLine line;
  line.code = fields.Byte(1);
  line.from = ParseInteger(fields.Text(2));
  line.to = ParseInteger(fields.Text(3));
  line.gap = fields.Word(4);
  return line;
}

RouteLine RouteLineOf(const Fields& fields) {
  RouteLine line;
  line.code = fields.Byte(1);
  line.next = fields.Byte(2);
  line.share = fields.Word(3);
  return line;
}

SkillLine SkillLineOf(const Fields& fields) {
  SkillLine line;
  line.resource = fields.Byte(1);
  line.service = fields.Byte(2);
  line.speed = fields.Real(3);
  line.duration = fields.Word(3);
  return line;
}

}  // namespace zuv

namespace zuv {
namespace {

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Digits alone, one to `most` of them; none for anything else.
std::optional<std::int32_t> Digits(std::string_view text, std::size_t most) {
  if (text.empty() || text.size() > most) return std::nullopt;
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool IsClockLine(const Fields& fields) {
  std::string_view word = WithoutBlanks(fields.Text(1));
  return !word.empty() && IsLetter(word.front());
}

ClockLine ClockLineOf(const Fields& fields) {
  ClockLine line;
  line.word = WithoutBlanks(fields.Text(1));
  line.known = line.word == "OTVARA";
  if (!line.known) return line;
  std::optional<std::int32_t> hour = Digits(fields.Text(2), 2);
  std::optional<std::int32_t> minute =
      fields.Text(3).size() == 2 ? Digits(fields.Text(3), 2) : std::nullopt;
  if (hour && minute && *hour < 24 && *minute < 60) {
    line.opening = *hour * 3600 + *minute * 60;
  }
  return line;
}

}  // namespace zuv
