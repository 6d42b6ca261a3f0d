// The grammar of a scenario file, shared by the reader and the checker:
// comments, the sections (each one's keyword and its records' fields, in
// one table), records whose fields are cut at every ":", and what each
// record line means.
#ifndef ZUV_SCENARIO_SCENARIO_LINES_H_
#define ZUV_SCENARIO_SCENARIO_LINES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scenario/parse_number.h"
#include "scenario/scenario.h"

namespace zuv {

// The sections in the order of SectionRules.
enum class Section {
  kServices,
  kSpeedResources,
  kDurationResources,
  kControl,
  kCosts,  // NAKLADY: read for zuvlab, no part of a run
  kPatience,  // TRPEZLIVOST: read only under the event rule
  kRates,   // PRICHODY: mean gaps by stretch (event rule only)
  kShifts,  // SMENY: resources' shifts (event rule only)
  kRoutes,  // TRASY: where customers go next (event rule only)
  kSkills,  // ZRUCNOSTI: resources' further services (event rule only)
};

// How a record's field is read.
enum class FieldKind {
  kByte,  // a whole number, kept to its 8 low bits
  kWord,  // a whole number, kept to its 16 low bits
  kTime,  // a whole number of seconds, 32 bits
  kCode,  // a code of 8 bits; "S" before it names a service's, not a
          // resource's
  kReal,  // a real number
  kText,  // a text, kept to `limit` bytes
  kWork,  // a speed or a duration, as the field 3 of the line of the
          // resource that field 1 names reads it
};

// One field of a section's records: where it is, how it is read, and the
// words that check's findings name it by.
struct FieldRule {
  int number = 0;  // counted from 1
  FieldKind kind = FieldKind::kByte;
  std::string_view words;
  // The words for a line of the costs section that names a service.
  std::string_view serviceWords = {};
  std::size_t limit = 0;  // kText: the bytes kept
  // Read and checked only when the line reaches the field; a field the
  // line does not reach is otherwise read as an empty text, or 0.
  bool optional = false;
};

// Which time rules read a section.
enum class EventNeed {
  kNone,    // every rule
  kShared,  // the event rule alone; check names the want of it in one
            // finding for every such section and the closing rule
  kOwn,     // the event rule alone; check names that in a finding of the
            // section's own
};

// A section: its keyword, whether the event rule alone reads it, and its
// records' fields in the order that check looks at them, the first
// `fieldsBeforeRecord` of them before the checks of the record as a whole
// (a code used twice, a service that is not there). Fields past the last
// listed one are ignored.
struct SectionRule {
  std::string_view keyword;
  Section section = Section::kServices;
  EventNeed events = EventNeed::kNone;
  std::span<const FieldRule> fields;
  std::size_t fieldsBeforeRecord = 0;
};

// Every section, each once, in the order of Section.
std::span<const SectionRule> SectionRules();
const SectionRule& RuleOf(Section section);
// The rule of field `number` of the section's records; it must be listed.
const FieldRule& FieldOf(Section section, int number);

// Whether the section's lines are read only by the event rule (control
// key 6, value 1): a file with one of them otherwise is rejected.
bool NeedsEventRule(Section section);

struct LineShape {
  enum class Kind {
    kComment,      // starts with "#"
    kSection,      // a section's keyword (SectionRules), exactly
    kInteractive,  // INTERAKT, exactly
    kRecord,       // anything else, the empty line included
  };
  Kind kind = Kind::kRecord;
  Section section = Section::kServices;  // for kSection
};

LineShape ShapeOf(std::string_view line);

// The keyword lines, each once, with what each is: the reader takes its
// lines by them and the checker names a line that is nearly one of them.
struct Keyword {
  std::string_view text;
  LineShape shape;
};
std::span<const Keyword> Keywords();

// The control keys that the file may have: 0 time target, 1 action
// budget, 2 step length, 3 seed, the rule keys 4 to 6 (engine/rules.h),
// 7 the schedule's cycle in minutes and 8 the closing rule (0 or 1).
bool IsControlKey(std::uint8_t key);

// What a control line of key `key` and `value` means, for the reader and
// the checker alike: it sets the targets, the step length, the seed, a
// rule, the cycle or the closing rule of `settings`. False, changing
// nothing, for a line that rejects the file: a key outside IsControlKey, a
// rule key with a value that names no rule, or key 8 above 1.
bool ApplyControlLine(std::uint8_t key, std::uint16_t value, ScenarioSettings& settings);

// The fields of a record line, cut at every ":"; fields the line does not
// reach are empty. Refers to the line, which must outlive it.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}

  // Field `number`, counted from 1.
  std::string_view Text(int number) const;
  // Whether the line reaches field `number`.
  bool Has(int number) const;

  // Number fields, as the reader keeps them: 8 or 16 low bits of the
  // integer, or the real.
  std::uint8_t Byte(int number) const {
    return static_cast<std::uint8_t>(ParseInteger(Text(number)));
  }
  std::uint16_t Word(int number) const {
    return static_cast<std::uint16_t>(ParseInteger(Text(number)));
  }
  double Real(int number) const { return ParseReal(Text(number)); }

 private:
  std::string_view line_;
};

// A record line of SLUZBY: code, lowest and highest quantity, mean gap,
// price, name and unit, each read as its FieldRule says.
ServiceRecord ServiceRecordOf(const Fields& fields);

// A record line of ZDROJE1 (`section` kSpeedResources) or ZDROJE2: code,
// service code, speed or duration, name. `bound` is left false: whether
// the service is there depends on the lines before.
ResourceRecord ResourceRecordOf(const Fields& fields, Section section);

// The largest cost per hour or per unit that is read: an hour of it, or a
// unit of material, is still counted exactly to the ten-thousandth (the
// figures keep money in 2^53 parts at most, 3.6e9 to the unit).
inline constexpr double kMostCost = 2500000;

// A record line of the costs section: field 1 is a resource's code, or "S"
// followed by a service's code (blanks between them are passed over, as
// before every number); field 2 is the cost, a real number of money units:
// per hour of the resource's presence, or per whole unit of the service's
// quantity; one below 0 or above kMostCost reads as 0, as a text that is
// not a number does. Further fields are ignored.
struct CostLine {
  bool service = false;       // "S code": a service's material
  std::string_view codeText;  // field 1 without the "S"
  std::uint8_t code = 0;      // its 8 low bits, as every code
  double cost = 0;
};

CostLine CostLineOf(const Fields& fields);

// A record line of the patience section: field 1 is a service's code,
// field 2 its mean patience in seconds, a real number (0: its requests
// never give up), and field 3, when the line has it, the places of its
// waiting room, a whole number of 16 bits. Further fields are ignored.
struct PatienceLine {
  std::uint8_t code = 0;
  double patience = 0;
  bool hasRoom = false;
  std::uint16_t room = 0;
};

PatienceLine PatienceLineOf(const Fields& fields);

// A record line of PRICHODY: service code, from, to, mean gap; of SMENY:
// resource code, from, to. Times are whole seconds of 32 bits.
struct ScheduleLine {
  std::uint8_t code = 0;
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::uint16_t gap = 0;  // PRICHODY only
};
ScheduleLine ScheduleLineOf(const Fields& fields);

// A record line of TRASY: field 1 the code of the service whose completed
// requests go on, field 2 the code of the service they go on to, field 3
// the share in per cent, a whole number of 16 bits. Further fields are
// ignored.
struct RouteLine {
  std::uint8_t code = 0;
  std::uint8_t next = 0;
  std::uint16_t share = 0;
};
RouteLine RouteLineOf(const Fields& fields);

// A record line of ZRUCNOSTI: field 1 a resource's code, field 2 the code
// of the further service it performs, field 3 its speed or duration for
// it, written as in the resource's own line: both readings are kept, the
// resource's kind picks one. Further fields are ignored.
struct SkillLine {
  std::uint8_t resource = 0;
  std::uint8_t service = 0;
  double speed = 0;            // as ZDROJE1 reads its field 3
  std::uint16_t duration = 0;  // as ZDROJE2 reads its field 3
};
SkillLine SkillLineOf(const Fields& fields);

// A record line of SMENY whose field 1 begins, after blanks, with a letter
// is a clock line, not a shift: a run passes over it. The one known is
// "OTVARA:h:mm": elapsed second 0 (of the run, or of the cycle under key 7)
// is h:mm on the business's clock, h 0 to 23 and mm 0 to 59 in digits
// alone, further fields ignored. `opening` is then that clock's second of
// the day; it is empty for another word or a time that is none.
struct ClockLine {
  std::string_view word;  // field 1 without its leading blanks
  bool known = false;     // the word is "OTVARA"
  std::optional<std::int32_t> opening;
};

bool IsClockLine(const Fields& fields);
ClockLine ClockLineOf(const Fields& fields);

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_LINES_H_
