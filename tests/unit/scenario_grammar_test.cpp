// The scenario's grammar is declared once: the keyword lines and the
// control keys with their values. The reader and the checker walk the same
// declarations, so that they cannot disagree about what a line means.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/rules.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_check.h"
#include "scenario/scenario_lines.h"
#include "scenario/scenario_reader.h"

namespace zuv {
namespace {

bool Read(const std::string& text) {
  World world;
  RunControl control;
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  return ReadScenario(lines, world, control).kind == ScenarioOutcome::Kind::kRead;
}

bool CheckerRejects(const std::string& text) {
  for (const Finding& finding : CheckScenario(text)) {
    if (finding.text.find("zuv subor odmietne") != std::string::npos) return true;
  }
  return false;
}

TEST(ScenarioGrammarTest, EveryKeywordIsReadAsItsSectionAndNamedWhenMistyped) {
  for (const Keyword& keyword : Keywords()) {
    LineShape shape = ShapeOf(keyword.text);
    EXPECT_EQ(shape.kind, keyword.shape.kind) << keyword.text;
    EXPECT_EQ(shape.section, keyword.shape.section) << keyword.text;
    std::string lower(keyword.text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(ShapeOf(lower).kind, LineShape::Kind::kRecord) << lower;
    bool named = false;
    for (const Finding& finding : CheckScenario(lower + "\r\n")) {
      named = named || finding.text.find("nie je klucove slovo " + std::string(keyword.text)) !=
                           std::string::npos;
    }
    EXPECT_TRUE(named) << lower;
  }
}

TEST(ScenarioGrammarTest, TheReaderAndTheCheckerRejectTheSameControlLines) {
  for (int key = 0; key < 256; ++key) {
    for (const char* value : {"0", "1", "2", "3", "65535", "-1"}) {
      const std::string text = "RIADENIE\r\n" + std::to_string(key) + ":" + value + "\r\n";
      EXPECT_EQ(Read(text), !CheckerRejects(text)) << text;
    }
  }
  // The rules' values are those of the table of rules.
  for (const ArrivalRuleRow& row : ArrivalRuleRows()) {
    EXPECT_TRUE(Read("RIADENIE\r\n4:" + std::to_string(static_cast<int>(row.rule)) + "\r\n"));
  }
  for (const RuleRow& row : TimeRuleRows()) {
    EXPECT_TRUE(Read("RIADENIE\r\n6:" + std::to_string(row.value) + "\r\n"));
  }
  EXPECT_FALSE(Read("RIADENIE\r\n6:" + std::to_string(TimeRuleRows().size()) + "\r\n"));
}

TEST(ScenarioGrammarTest, AControlLineMeansTheSameToTheReaderAndTheChecker) {
  // The checker's notices follow the rules that the reader applies: the
  // step's distortion of arrivals is said by the step rule only, and the
  // step's delay of waits not under the event rule.
  const std::string model =
      "SLUZBY\r\n1:100:100:30:100:A:ks\r\nZDROJE2\r\n1:1:200:R\r\nRIADENIE\r\n3:1\r\n"
      "2:100\r\n";
  auto says = [](const std::string& text, const char* words) {
    for (const Finding& finding : CheckScenario(text)) {
      if (finding.text.find(words) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(says(model, "viac poziadaviek"));
  EXPECT_FALSE(says(model + "4:1\r\n", "viac poziadaviek"));
  EXPECT_TRUE(says(model + "4:1\r\n", "cakania nesu az krok oneskorenia"));
  EXPECT_FALSE(says(model + "4:1\r\n6:1\r\n", "cakania nesu az krok oneskorenia"));
  EXPECT_TRUE(says(model + "4:1\r\n6:1\r\n262:0\r\n", "cakania nesu az krok oneskorenia"));
}

}  // namespace
}  // namespace zuv
