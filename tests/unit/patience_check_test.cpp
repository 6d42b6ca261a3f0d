// What zuvlab check says of the patience section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/scenario_check.h"

namespace zuv {
namespace {

// Service 1 (quantities 1 to 3 units) is done by Jana whatever its
// quantity, service 2 by nobody, and service 3 only up to 2 units by a
// speed resource whose time leaves the clock's range above that.
constexpr char kBusiness[] =
    "SLUZBY\n1:100:300:100:1000:Strih:ks\n2:100:100:100:1000:Farba:ks\n"
    "3:100:300:100:1000:Pranie:kg\n"
    "ZDROJE2\n10:1:150:Jana\nZDROJE1\n20:3:0.0000001:Pomala\n"
    "RIADENIE\n0:28800\n2:60\n3:1\n4:1\n5:1\n";

// The findings of the lines from `from` on, as "line: text".
std::vector<std::string> FindingsFrom(const std::string& text, int from) {
  std::vector<std::string> out;
  for (const Finding& f : CheckScenario(text)) {
    if (f.line >= from) out.push_back(std::to_string(f.line) + ": " + f.text);
  }
  return out;
}

TEST(PatienceCheckTest, NamesWhatThePatienceLinesCannotDo) {
  const int first = 17;  // the section's first line
  const struct {
    std::string lines;
    std::vector<std::string> findings;
  } cases[] = {
      {"1:600:4\n", {}},
      {"7:600\n", {"17: ziadna sluzba nema kod 7: riadok trpezlivosti sa neuplatni"}},
      {"2:600:3\n",
       {"17: sluzbu 2 nevykonava ziadny zdroj: kazda jej poziadavka sa vzda, od plnej "
        "cakarne hned"}},
      {"3:0:2\n",
       {"17: vacsie mnozstva sluzby 3 neberie ziadny zdroj: take poziadavky cakaju navzdy a "
        "zaberaju miesta v cakarni (2)"}},
      {"1:30\n",
       {"17: poznamka: priemerna trpezlivost 30 s je kratsia ako krok konzoly (60 s): mnohi "
        "zakaznici pridu aj odidu v jednom kroku"}},
      {"1:-5\n1:600:x\n",
       {"17: trpezlivost '-5' je zaporna: cita sa ako 0, poziadavky sa nevzdaju",
        "18: pole 3 (miesta v cakarni) nie je cislo: 'x', cita sa ako 0",
        "18: trpezlivost sluzby 1 uz ma riadok 17: plati tento neskorsi"}},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(kBusiness) + "6:1\nTRPEZLIVOST\n" + c.lines;
    EXPECT_EQ(FindingsFrom(text, first), c.findings) << c.lines;
  }
}

TEST(PatienceCheckTest, WithoutTheEventRuleTheFileIsRejected) {
  const std::string text = std::string(kBusiness) + "TRPEZLIVOST\n1:600\n";
  EXPECT_EQ(FindingsFrom(text, 15),
            (std::vector<std::string>{"15: cast TRPEZLIVOST plati len s klucom riadenia 6:1: "
                                      "zuv subor odmietne (Problemy so vstupnym suborom)"}));
}

TEST(PatienceCheckTest, ALoadBeyondTheResourcesIsNoEndlessQueueWithPatience) {
  // One request a minute against 150 s of work.
  const std::string text =
      "SLUZBY\n1:100:100:60:1000:Strih:ks\nZDROJE2\n10:1:150:Jana\n"
      "RIADENIE\n3:1\n4:1\n5:1\n6:1\n";
  auto endless = [](const std::vector<Finding>& findings) {
    for (const Finding& f : findings) {
      if (f.text.find("bez hranice") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(endless(CheckScenario(text)));
  EXPECT_FALSE(endless(CheckScenario(text + "TRPEZLIVOST\n1:600\n")));
  EXPECT_FALSE(endless(CheckScenario(text + "TRPEZLIVOST\n1:0:5\n")));
  EXPECT_TRUE(endless(CheckScenario(text + "TRPEZLIVOST\n1:0\n")));
  // A later line replaces an earlier one, in the check as in the run.
  EXPECT_TRUE(endless(CheckScenario(text + "TRPEZLIVOST\n1:600\n1:0\n")));
  EXPECT_FALSE(endless(CheckScenario(text + "TRPEZLIVOST\n1:0\n1:0:5\n")));
}

}  // namespace
}  // namespace zuv
