/*
 * Turns the text of a scenario line into typed values, driven by constant tables that say which
 * fields each section has and how each is read. A line first goes through ShapeOf, which tells
 * comments, keywords and records apart. A record is then wrapped in Fields, which cuts it at the
 * colons, and the function for its section builds a plain struct from it. Control records end in
 * ApplyControlLine, which writes to the settings. Nothing here remembers the current section or
 * the earlier lines, so the caller must do that.
 */
#include "scenario/scenario_lines.h"

#include <stdexcept>
#include <vector>

#include "engine/rules.h"
#include "model/text_limits.h"

namespace zuv {

namespace {

using Kind = FieldKind;

constexpr FieldRule kServiceFields[] = {
    {1, Kind::kByte, "kod"},
    {2, Kind::kWord, "mnozstvo od"},
    {3, Kind::kWord, "mnozstvo do"},
    {4, Kind::kWord, "priemerny medzicas"},
    {5, Kind::kWord, "cena"},
    {6, Kind::kText, "nazov", {}, kMaxNameLength},
    {7, Kind::kText, "jednotka", {}, kMaxUnitLength},
};
// The listing order is the order of checking, not the position in the line: the name, field 4,
// comes before field 3. Lookups go by `number`, so the order does not affect reading.
constexpr FieldRule kSpeedResourceFields[] = {
    {1, Kind::kByte, "kod"},
    {2, Kind::kByte, "kod sluzby"},
    {4, Kind::kText, "nazov", {}, kMaxNameLength},
    {3, Kind::kReal, "rychlost"},
};
// Differs from the table above in the kind of field 3, and ResourceRecordOf tells the two sorts of
// resource apart by that kind.
constexpr FieldRule kDurationResourceFields[] = {
    {1, Kind::kByte, "kod"},
    {2, Kind::kByte, "kod sluzby"},
    {4, Kind::kText, "nazov", {}, kMaxNameLength},
    {3, Kind::kWord, "doba"},
};
constexpr FieldRule kControlFields[] = {
    {1, Kind::kByte, "kluc"},
    {2, Kind::kWord, "hodnota"},
};
constexpr FieldRule kCostFields[] = {
    {1, Kind::kCode, "kod zdroja", "kod sluzby"},
    {2, Kind::kReal, "naklady za hodinu", "naklady na jednotku"},
};
constexpr FieldRule kPatienceFields[] = {
    {1, Kind::kByte, "kod sluzby"},
    {2, Kind::kReal, "trpezlivost"},
    {3, Kind::kWord, "miesta v cakarni", {}, 0, true},
};
constexpr FieldRule kRateFields[] = {
    {1, Kind::kByte, "kod sluzby"},
    {2, Kind::kTime, "od"},
    {3, Kind::kTime, "do"},
    {4, Kind::kWord, "priemerny medzicas"},
};
constexpr FieldRule kShiftFields[] = {
    {1, Kind::kByte, "kod zdroja"},
    {2, Kind::kTime, "od"},
    {3, Kind::kTime, "do"},
};

constexpr FieldRule kRouteFields[] = {
    {1, Kind::kByte, "kod sluzby"},
    {2, Kind::kByte, "kod dalsej sluzby"},
    {3, Kind::kWord, "podiel v %"},
};
constexpr FieldRule kSkillFields[] = {
    {1, Kind::kByte, "kod zdroja"},
    {2, Kind::kByte, "kod sluzby"},
    {3, Kind::kWork, "rychlost alebo doba"},
};

// The rows must stay in the order of the enum Section, since RuleOf uses the enum's value as the
// index. A row out of place would silently give a section another one's fields.
constexpr SectionRule kSections[] = {
    {"SLUZBY", Section::kServices, EventNeed::kNone, kServiceFields, 5},
    {"ZDROJE1", Section::kSpeedResources, EventNeed::kNone, kSpeedResourceFields, 2},
    {"ZDROJE2", Section::kDurationResources, EventNeed::kNone, kDurationResourceFields, 2},
    {"RIADENIE", Section::kControl, EventNeed::kNone, kControlFields, 2},
    {"NAKLADY", Section::kCosts, EventNeed::kNone, kCostFields, 2},
    {"TRPEZLIVOST", Section::kPatience, EventNeed::kOwn, kPatienceFields, 3},
    {"PRICHODY", Section::kRates, EventNeed::kShared, kRateFields, 4},
    {"SMENY", Section::kShifts, EventNeed::kShared, kShiftFields, 3},
    {"TRASY", Section::kRoutes, EventNeed::kOwn, kRouteFields, 3},
    {"ZRUCNOSTI", Section::kSkills, EventNeed::kOwn, kSkillFields, 3},
};

}  // namespace

std::span<const SectionRule> SectionRules() { return kSections; }

const SectionRule& RuleOf(Section section) {
  return kSections[static_cast<std::size_t>(section)];
}

const FieldRule& FieldOf(Section section, int number) {
  for (const FieldRule& field : RuleOf(section).fields) {
    if (field.number == number) return field;
  }
  // Reached when code asks for a number that the table does not list, such as field 4 of SMENY; no
  // input line can cause it by itself.
  throw std::logic_error("no such field");
}

std::span<const Keyword> Keywords() {
  // Built on the first call and never changed afterwards, so the returned span stays valid for
  // later callers.
  static const std::vector<Keyword> keywords = [] {
    std::vector<Keyword> all;
    for (const SectionRule& rule : kSections) {
      all.push_back({rule.keyword, {LineShape::Kind::kSection, rule.section}});
    }
    all.push_back({"INTERAKT", {LineShape::Kind::kInteractive}});
    return all;
  }();
  return keywords;
}

// Keywords are compared whole, so "SLUZBY" with a blank after it, or in small letters, is a
// record. The "#" is tested on the first byte only; a blank before it makes the line a record too.
LineShape ShapeOf(std::string_view line) {
  using Kind = LineShape::Kind;
  if (!line.empty() && line[0] == '#') return {Kind::kComment};
  for (const Keyword& keyword : Keywords()) {
    if (line == keyword.text) return keyword.shape;
  }
  return {Kind::kRecord};
}

bool NeedsEventRule(Section section) { return RuleOf(section).events != EventNeed::kNone; }

bool IsControlKey(std::uint8_t key) {
  return key <= 3 || IsRuleKey(key) || key == 7 || key == 8;
}

bool ApplyControlLine(std::uint8_t key, std::uint16_t value, ScenarioSettings& settings) {
  // All refusals come before the first assignment, which is what leaves `settings` untouched when
  // the result is false.
  if (!IsControlKey(key) || (IsRuleKey(key) && !IsRuleValue(key, value)) ||
      (key == 8 && value > 1)) {
    return false;
  }
  switch (key) {
    // Keys 0 and 1 clear each other's target, so the later line wins: 0 with 3600 and then 1 with
    // 500 leaves a budget of 500 and a time target of 0.
    case 0:
      settings.timeTarget = value;
      settings.actionBudget = 0;
      break;
    case 1:
      settings.actionBudget = value;
      settings.timeTarget = 0;
      break;
    case 2:
      settings.stepLength = value;
      break;
    case 3:
      settings.seed = value;
      break;
    case 4:
      settings.arrivals = static_cast<ArrivalRule>(value);
      break;
    case 5:
      settings.work = static_cast<WorkRule>(value);
      break;
    case 7:
      settings.cycleMinutes = value;
      break;
    case 8:
      settings.closing = value == 1;
      break;
    // Only key 6 gets here, as the test above has turned away every key without a case. A new key
    // let in by IsControlKey needs its own case, or it would set the time rule.
    default:
      settings.time = static_cast<TimeRule>(value);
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
  // For "7:3:9", field 2 begins at 2 and the next colon is at 3, giving "3". In the last field no
  // colon is found; the length is then huge and substr stops at the end of the line.
  return line_.substr(begin, line_.find(':', begin) - begin);
}

// Tells an empty field from an absent one, which Text cannot: "5:60:" has a field 3, "5:60" does
// not.
bool Fields::Has(int number) const {
  std::size_t begin = 0;
  for (int i = 1; i < number; ++i) {
    std::size_t colon = line_.find(':', begin);
    if (colon == std::string_view::npos) return false;
    begin = colon + 1;
  }
  return true;
}

namespace {

// Field `number` of a record of `section`, read as its rule says.
std::uint8_t ByteOf(const Fields& fields, Section section, int number) {
  // Yields 0 when the table gives the field another kind, so the table and the record functions
  // must be changed together.
  return FieldOf(section, number).kind == FieldKind::kByte ? fields.Byte(number) : 0;
}
std::uint16_t WordOf(const Fields& fields, Section section, int number) {
  return FieldOf(section, number).kind == FieldKind::kWord ? fields.Word(number) : 0;
}
std::string TextOf(const Fields& fields, Section section, int number) {
  const FieldRule& rule = FieldOf(section, number);
  return rule.kind == FieldKind::kText ? CutText(fields.Text(number), rule.limit)
                                       : std::string();
}

}  // namespace

ServiceRecord ServiceRecordOf(const Fields& fields) {
  constexpr Section kIn = Section::kServices;
  ServiceRecord record;
  record.code = ByteOf(fields, kIn, 1);
  record.lowQuantity = WordOf(fields, kIn, 2);
  record.highQuantity = WordOf(fields, kIn, 3);
  record.meanGap = WordOf(fields, kIn, 4);
  record.price = WordOf(fields, kIn, 5);
  record.name = TextOf(fields, kIn, 6);
  record.unit = TextOf(fields, kIn, 7);
  return record;
}

ResourceRecord ResourceRecordOf(const Fields& fields, Section section) {
  ResourceRecord record;
  // The kind of field 3 in the table decides between speed and duration, and so how the setting is
  // read below.
  record.speed = FieldOf(section, 3).kind == FieldKind::kReal;
  record.code = ByteOf(fields, section, 1);
  record.serviceCode = ByteOf(fields, section, 2);
  record.setting = record.speed ? fields.Real(3) : WordOf(fields, section, 3);
  record.name = TextOf(fields, section, 4);
  return record;
}

CostLine CostLineOf(const Fields& fields) {
  CostLine line;
  line.codeText = fields.Text(1);
  // The "S" must be the very first byte. "S12" gives service code 12, with "12" left as the code
  // text.
  if (line.codeText.starts_with('S')) {
    line.service = true;
    line.codeText.remove_prefix(1);
  }
  line.code = static_cast<std::uint8_t>(ParseInteger(line.codeText));
  line.cost = fields.Real(2);
  // Written as a negated range so that a NaN, for which both comparisons are false, also becomes
  // 0.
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
  // Times are not cut to 16 bits as Word would do: a day's 86400 seconds would not fit.
  line.from = ParseInteger(fields.Text(2));
  line.to = ParseInteger(fields.Text(3));
  line.gap = fields.Word(4);
  return line;
}

RouteLine RouteLineOf(const Fields& fields) {
  RouteLine line;
  line.code = ByteOf(fields, Section::kRoutes, 1);
  line.next = ByteOf(fields, Section::kRoutes, 2);
  line.share = WordOf(fields, Section::kRoutes, 3);
  return line;
}

// Keeps both readings of field 3, because the line alone does not tell which kind of resource it
// names.
SkillLine SkillLineOf(const Fields& fields) {
  SkillLine line;
  line.resource = ByteOf(fields, Section::kSkills, 1);
  line.service = ByteOf(fields, Section::kSkills, 2);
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
  // The limit on length also keeps the sum below from overflowing; up to nine digits fit in 32
  // bits.
  if (text.empty() || text.size() > most) return std::nullopt;
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// A shift starts with a numeric code, so a leading letter is enough to tell the two apart. Ask
// this before ScheduleLineOf, which makes no such test.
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
  // Minutes need exactly two digits while the hour may have one: "8:05" is a time, "8:5" is not.
  std::optional<std::int32_t> minute =
      fields.Text(3).size() == 2 ? Digits(fields.Text(3), 2) : std::nullopt;
  // 8:30 gives 8 * 3600 + 30 * 60 = 30600. For 24:00 or 8:60 `opening` stays empty, though the
  // word still counts as known.
  if (hour && minute && *hour < 24 && *minute < 60) {
    line.opening = *hour * 3600 + *minute * 60;
  }
  return line;
}

}  // namespace zuv
