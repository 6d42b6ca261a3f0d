// The table of the rules that control keys 4, 5 and 6 choose: for each
// rule its key's value, its name on zuvlab's command line and the words
// that texts name it by; an arrival rule's row also holds the rule itself.
// The reader, the checker, zuvlab's options and replication files all read
// these rows, so that adding a rule is its implementation and one row.
#ifndef ZUV_ENGINE_RULES_H_
#define ZUV_ENGINE_RULES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/agenda.h"
#include "engine/arrivals.h"

namespace zuv {

struct ArrivalRuleRow {
  ArrivalRule rule;         // key 4's value
  std::string_view option;  // --arrivals OPTION
  std::string_view words;   // in texts: "Poissonove prichody"
  const ArrivalRuleKind* kind;
};

struct RuleRow {
  std::uint16_t value;      // the key's value
  std::string_view option;  // the command-line name
  std::string_view words;   // in texts
};

// The rules of each key, in the order of their values.
std::span<const ArrivalRuleRow> ArrivalRuleRows();
std::span<const RuleRow> WorkRuleRows();  // key 5
std::span<const RuleRow> TimeRuleRows();  // key 6

// The row of `rule`; every value that a reader accepts has one.
const ArrivalRuleRow& RowOf(ArrivalRule rule);

// Whether control key `key` chooses a rule (4, 5, 6).
bool IsRuleKey(std::uint8_t key);
// Whether `value` names a rule of the rule key `key`.
bool IsRuleValue(std::uint8_t key, std::uint16_t value);
// The values of the rule key `key` joined by `conjunction` ("0 ani 1").
std::string RuleValuesText(std::uint8_t key, std::string_view conjunction);
// The command-line names of the rule key `key`, the latest value first,
// joined by `conjunction` ("poisson alebo step").
std::string RuleNamesText(std::uint8_t key, std::string_view conjunction);
// The value of the rule key `key` that the command-line name `option`
// names; -1 for none.
int RuleValueNamed(std::uint8_t key, std::string_view option);
// The command-line name of the rule `value` of key `key`.
std::string_view RuleName(std::uint8_t key, std::uint16_t value);

}  // namespace zuv

#endif  // ZUV_ENGINE_RULES_H_
