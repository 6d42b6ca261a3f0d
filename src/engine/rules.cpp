/*
 * Holds the tables of selectable rules and answers lookups in them by value or by name. Arrival
 * rules have a richer row that also points to their implementation, so RowsOf first brings the
 * rows of the asked key into one common shape. The checks and texts below all go through it, and
 * for a key without rules they find no rows and report no match or an empty text.
 */
#include "engine/rules.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zuv {

// The arrival rules' own files define these.
const ArrivalRuleKind& StepArrivalRule();
const ArrivalRuleKind& PoissonArrivalRule();
#ifdef ZUV_TEST_ARRIVAL_RULE
const ArrivalRuleKind& TestArrivalRule();
#endif

// The rows are static, so the returned span outlives the call. Keep them in rising order of value,
// since RuleNamesText only reverses them.
std::span<const ArrivalRuleRow> ArrivalRuleRows() {
  static const ArrivalRuleRow rows[] = {
      {ArrivalRule::kStep, "step", "pocet za krok", &StepArrivalRule()},
      {ArrivalRule::kPoisson, "poisson", "Poissonove prichody",
       &PoissonArrivalRule()},
#ifdef ZUV_TEST_ARRIVAL_RULE
      {ArrivalRule{2}, "stub", "skusobne prichody", &TestArrivalRule()},
#endif
  };
  return rows;
}

std::span<const RuleRow> WorkRuleRows() {
  static constexpr RuleRow rows[] = {
      {0, "fixed", "pevna doba"},
      {1, "exponential", "nahodna velkost prace"},
  };
  return rows;
}

std::span<const RuleRow> TimeRuleRows() {
  static constexpr RuleRow rows[] = {
      {0, "step", "kroky"},
      {1, "event", "udalosti v ich okamihoch"},
  };
  return rows;
}

const ArrivalRuleRow& RowOf(ArrivalRule rule) {
  for (const ArrivalRuleRow& row : ArrivalRuleRows()) {
    if (row.rule == rule) return row;
  }
  // A value without a row falls back to the first row, the step rule.
  return ArrivalRuleRows().front();
}

const ArrivalRuleKind& KindOf(ArrivalRule rule) { return *RowOf(rule).kind; }

namespace {

std::vector<RuleRow> RowsOf(std::uint8_t key) {
  std::vector<RuleRow> rows;
  if (key == 4) {
    for (const ArrivalRuleRow& row : ArrivalRuleRows()) {
      rows.push_back({static_cast<std::uint16_t>(row.rule), row.option, row.words});
    }
  } else if (key == 5) {
    // Both calls return spans over the same static array, so the two iterators form one range.
    rows.assign(WorkRuleRows().begin(), WorkRuleRows().end());
  } else if (key == 6) {
    rows.assign(TimeRuleRows().begin(), TimeRuleRows().end());
  }
  return rows;
}

}  // namespace

// This range must match the branches of RowsOf.
bool IsRuleKey(std::uint8_t key) { return key >= 4 && key <= 6; }

bool IsRuleValue(std::uint8_t key, std::uint16_t value) {
  for (const RuleRow& row : RowsOf(key)) {
    if (row.value == value) return true;
  }
  return false;
}

std::string RuleValuesText(std::uint8_t key, std::string_view conjunction) {
  std::vector<RuleRow> rows = RowsOf(key);
  std::string text;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    // The conjunction stands only before the last value and must bring its own spaces: 0, 1 and 2
    // with " ani " give "0, 1 ani 2".
    if (at > 0) (text += at + 1 == rows.size() ? conjunction : ", ");
    text += std::to_string(rows[at].value);
  }
  return text;
}

std::string RuleNamesText(std::uint8_t key, std::string_view conjunction) {
  std::vector<RuleRow> rows = RowsOf(key);
  // The latest rule first: "poisson alebo step".
  std::reverse(rows.begin(), rows.end());
  std::string text;
  for (std::size_t at = 0; at < rows.size(); ++at) {
    if (at > 0) (text += at + 1 == rows.size() ? conjunction : ", ");
    text += rows[at].option;
  }
  return text;
}

// Returns int so that -1 lies outside the 16-bit values.
int RuleValueNamed(std::uint8_t key, std::string_view option) {
  for (const RuleRow& row : RowsOf(key)) {
    if (row.option == option) return row.value;
  }
  return -1;
}

std::string_view RuleName(std::uint8_t key, std::uint16_t value) {
  for (const RuleRow& row : RowsOf(key)) {
    if (row.value == value) return row.option;
  }
  return {};
}

}  // namespace zuv
