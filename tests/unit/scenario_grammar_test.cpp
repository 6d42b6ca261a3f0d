// The scenario's grammar is declared once: the keyword lines and the
// control keys with their values. The reader and the checker walk the same
// declarations, so that they cannot disagree about what a line means.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/rules.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_check.h"
#include "scenario/scenario_lines.h"
#include "scenario/scenario.h"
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

// A good record of each section, what comes before its keyword, and what
// the reader keeps of the file's records of that section. The numbers of
// 16 bits are above 255, so that one read as 8 bits shows.
struct SectionCase {
  Section section;
  std::string before;
  std::vector<std::string> fields;  // field 1 first
  std::function<std::string(const Scenario&)> kept;
};

template <class... T>
std::string Joined(const T&... values) {
  std::string out;
  ((out += std::to_string(values) + "|"), ...);
  return out;
}

const std::vector<SectionCase>& SectionCases() {
  static const std::string events = "RIADENIE\r\n6:1\r\n";
  static const std::string service = "SLUZBY\r\n1:100:200:30:150:Strih:ks\r\n";
  static const std::vector<SectionCase> cases = {
      {Section::kServices, "", {"3", "300", "700", "400", "1500", "Strih", "ks"},
       [](const Scenario& s) {
         const ServiceRecord& r = s.services.back();
         return Joined(r.code, r.lowQuantity, r.highQuantity, r.meanGap, r.price) + r.name +
                "|" + r.unit;
       }},
      {Section::kSpeedResources, service, {"4", "1", "2.5", "Eva"},
       [](const Scenario& s) {
         const ResourceRecord& r = s.resources.back();
         return Joined(r.code, r.serviceCode, r.bound, r.setting) + r.name;
       }},
      {Section::kDurationResources, service, {"4", "1", "300", "Eva"},
       [](const Scenario& s) {
         const ResourceRecord& r = s.resources.back();
         return Joined(r.code, r.serviceCode, r.bound, r.setting) + r.name;
       }},
      {Section::kControl, "", {"2", "700"},
       [](const Scenario& s) {
         const ScenarioSettings& t = s.settings;
         return Joined(t.timeTarget, t.actionBudget, t.stepLength, t.seed.value_or(0));
       }},
      {Section::kCosts, "", {"1", "2.5"},
       [](const Scenario& s) {
         std::string out;
         for (const auto& [code, cost] : s.costs.perHour) out += Joined(code, cost);
         out += "/";
         for (const auto& [code, cost] : s.costs.perUnit) out += Joined(code, cost);
         return out;
       }},
      {Section::kPatience, events + service, {"1", "90", "400"},
       [](const Scenario& s) {
         std::string out;
         for (const auto& [code, rule] : s.patience) {
           out += Joined(code, rule.mean, rule.room.has_value(), rule.room.value_or(0));
         }
         return out;
       }},
      {Section::kRates, events + service, {"1", "3600", "7200", "1200"},
       [](const Scenario& s) {
         const Schedule::RateLine& r = s.schedule.rates.back();
         return Joined(r.service, r.from, r.to, r.gap);
       }},
      {Section::kShifts, events + service, {"4", "3600", "7200"},
       [](const Scenario& s) {
         const Schedule::ShiftLine& r = s.schedule.shifts.back();
         return Joined(r.resource, r.from, r.to);
       }},
      {Section::kRoutes, events + service, {"1", "2", "300"},
       [](const Scenario& s) {
         const Route& r = s.routes.back();
         return Joined(r.code, r.next, r.share);
       }},
      {Section::kSkills, events + service + "ZDROJE2\r\n4:1:300:Eva\r\n", {"4", "1", "600"},
       [](const Scenario& s) {
         const Skill& r = s.skills.back();
         return Joined(r.resource, r.service, r.speed, r.duration);
       }},
  };
  return cases;
}

std::string RecordText(std::vector<std::string> fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : ":") + fields[i];
  return line;
}

struct Reading {
  std::string kept;  // what the reader kept; "rejected" for a rejected file
  std::vector<std::string> findings;  // check's words of the record's line
};

Reading ReadRecord(const SectionCase& c, const std::string& record) {
  const std::string text = c.before + std::string(RuleOf(c.section).keyword) + "\r\n" + record +
                           "\r\n";
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  ScenarioOutcome outcome = ReadScenario(lines);
  Reading reading;
  reading.kept = outcome.kind == ScenarioOutcome::Kind::kRead ? c.kept(outcome.scenario)
                                                              : "rejected";
  int line = 0;
  for (char ch : text) line += ch == '\n';
  for (const Finding& finding : CheckScenario(text)) {
    if (finding.line == line) reading.findings.push_back(finding.text);
  }
  return reading;
}

bool Says(const Reading& reading, const std::string& words) {
  for (const std::string& finding : reading.findings) {
    if (finding.find(words) != std::string::npos) return true;
  }
  return false;
}

// Every field of every section, as the grammar declares it: a number that
// does not fit is kept to its low bits by the reader and named so by the
// checker; a text that is not a number, or a field the line does not
// reach, is read as 0 and named so; a text is kept to its limit, and a cut
// through a UTF-8 character is named.
TEST(ScenarioGrammarTest, TheReaderKeepsWhatTheCheckerSaysOfEachField) {
  for (const SectionRule& rule : SectionRules()) {
    const SectionCase* found = nullptr;
    for (const SectionCase& c : SectionCases()) found = c.section == rule.section ? &c : found;
    ASSERT_NE(found, nullptr) << rule.keyword << " has no case here";
    const SectionCase& c = *found;
    const Reading good = ReadRecord(c, RecordText(c.fields));
    ASSERT_NE(good.kept, "rejected") << rule.keyword;
    for (const std::string& finding : good.findings) {
      EXPECT_EQ(finding.find("pole "), std::string::npos) << rule.keyword << ": " << finding;
    }
    for (const FieldRule& field : rule.fields) {
      const std::string label =
          "pole " + std::to_string(field.number) + " (" + std::string(field.words) + ")";
      const std::string where = std::string(rule.keyword) + " " + label;
      auto with = [&](const std::string& text) {
        std::vector<std::string> fields = c.fields;
        fields[static_cast<std::size_t>(field.number) - 1] = text;
        return ReadRecord(c, RecordText(fields));
      };
      const std::string& written = c.fields[static_cast<std::size_t>(field.number) - 1];
      if (field.kind == FieldKind::kByte || field.kind == FieldKind::kWord ||
          field.kind == FieldKind::kCode) {
        const int high = field.kind == FieldKind::kWord ? 65536 : 256;
        const std::string wrapped = std::to_string(high + std::stoi(written));
        const Reading wraps = with(wrapped);
        EXPECT_EQ(wraps.kept, good.kept) << where;
        // ... and no sooner.
        EXPECT_NE(with(std::to_string(high / 2 + std::stoi(written))).kept, good.kept) << where;
        EXPECT_TRUE(Says(wraps, label + " " + wrapped + " je mimo 0 az " +
                                    std::to_string(high - 1) + ", cita sa ako " + written))
            << where;
      }
      if (field.kind == FieldKind::kText) {
        // A character of two bytes across the limit.
        const std::string longer = std::string(field.limit - 1, 'a') + "\xc3\xa9";
        const Reading cut = with(longer);
        EXPECT_EQ(cut.kept, with(longer.substr(0, field.limit)).kept) << where;
        EXPECT_NE(cut.kept, with(std::string(field.limit - 1, 'a')).kept) << where;
        EXPECT_TRUE(Says(cut, label + " sa skracuje na " + std::to_string(field.limit) + " bajtov"))
            << where;
        continue;
      }
      // A skill's value is read by its resource's kind, which its own
      // findings name.
      if (field.kind == FieldKind::kWork) continue;
      const Reading zero = with("0");
      const Reading none = with("1,5");
      EXPECT_EQ(none.kept, zero.kept) << where;
      EXPECT_TRUE(Says(none, label + " nie je cislo: '1,5' (desatinna ciarka?")) << where;
      EXPECT_TRUE(Says(none, "cita sa ako 0")) << where;
      if (field.kind != FieldKind::kReal && !field.optional &&
          static_cast<std::size_t>(field.number) == c.fields.size()) {
        std::vector<std::string> shorter = c.fields;
        shorter.pop_back();
        const Reading missing = ReadRecord(c, RecordText(shorter));
        EXPECT_EQ(missing.kept, zero.kept) << where;
        EXPECT_TRUE(Says(missing, label + " chyba, cita sa ako 0")) << where;
      }
    }
  }
}

// An empty line and a mistyped keyword are records of zeros to the reader,
// and so to the checker: a resource bound to service 0 after one works.
TEST(ScenarioGrammarTest, ALineOfZerosIsARecordToTheCheckerToo) {
  for (const char* zeros : {"", "sluzby", "Zdroje1"}) {
    const std::string text = "SLUZBY\r\n" + std::string(zeros) +
                             "\r\nZDROJE2\r\n5:0:10:R\r\nRIADENIE\r\n3:1\r\n";
    MemoryInput input(text);
    LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
    const ScenarioOutcome outcome = ReadScenario(lines);
    ASSERT_EQ(outcome.scenario.services.size(), 1u) << zeros;
    EXPECT_EQ(outcome.scenario.services[0].code, 0) << zeros;
    EXPECT_TRUE(outcome.scenario.resources.at(0).bound) << zeros;
    const std::vector<Finding> findings = CheckScenario(text);
    ASSERT_FALSE(findings.empty()) << zeros;
    EXPECT_EQ(findings[0].line, 2) << zeros;  // what the line is read as
    for (const Finding& finding : findings) {
      EXPECT_EQ(finding.text.find("nad nim nie je"), std::string::npos) << zeros;
      EXPECT_NE(finding.line, 4) << zeros << ": " << finding.text;
      // Its fields are not named one by one.
      EXPECT_EQ(finding.text.find("pole "), std::string::npos) << zeros << ": " << finding.text;
    }
  }
}

// A line of SMENY that begins with a word is a clock line, not a shift: the
// reader keeps no shift of it, and the checker names none of its fields.
TEST(ScenarioGrammarTest, AClockLineOfShiftsIsNoShiftToEither) {
  const std::string text =
      "SLUZBY\r\n1:100:100:60:100:A:ks\r\nZDROJE2\r\n4:1:30:R\r\nRIADENIE\r\n3:1\r\n6:1\r\n"
      "SMENY\r\nOTVARA:9:00\r\n4:0:3600\r\n";
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  const ScenarioOutcome outcome = ReadScenario(lines);
  ASSERT_EQ(outcome.kind, ScenarioOutcome::Kind::kRead);
  EXPECT_EQ(outcome.scenario.schedule.shifts.size(), 1u);
  EXPECT_EQ(outcome.scenario.settings.opening, 9 * 3600);
  for (const Finding& finding : CheckScenario(text)) {
    EXPECT_NE(finding.line, 9) << finding.text;
  }
}

}  // namespace
}  // namespace zuv
