// zuvlab check on the schedule sections: each mistake named at its line,
// and a clean schedule without findings of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/scenario_check.h"

namespace zuv {
namespace {

constexpr char kSalon[] =
    "SLUZBY\n"                      // 1
    "1:100:100:60:100:Strih:ks\n"   // 2
    "2:100:100:0:100:Farba:g\n"     // 3
    "ZDROJE2\n"                     // 4
    "10:1:30:Jana\n"                // 5
    "11:1:30:Eva\n"                 // 6
    "20:2:30:Monika\n"              // 7
    "PRICHODY\n"                    // 8
    "1:0:3600:120\n"                // 9
    "1:1800:7200:30\n"              // 10
    "1:9000:8000:20\n"              // 11
    "2:0:3000:100\n"                // 12
    "3:0:100:10\n"                  // 13
    "SMENY\n"                       // 14
    "10:0:14400\n"                  // 15
    "11:3600:20000\n"               // 16
    "20:1800:3600\n"                // 17
    "99:0:100\n"                    // 18
    "OTVARA:9:60\n"                 // 19
    "ZATVARA:17:00\n"               // 20
    "RIADENIE\n6:1\n4:1\n0:28800\n3:1\n";

bool Named(const std::vector<Finding>& findings, int line, const std::string& text) {
  for (const Finding& finding : findings) {
    if (finding.line == line && finding.text.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ScheduleCheckTest, EachMistakeIsNamedAtItsLine) {
  std::vector<Finding> findings = CheckScenario(kSalon);
  struct Case {
    int line;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {10, "sa prekryva s riadkom 9"},
           {11, "je prazdny"},
           {13, "ziadna sluzba nema kod 3"},
           {18, "ziadny zdroj nema kod 99"},
           {19, "cas otvorenia '9:60' nie je h:mm"},
           {20, "slovo 'ZATVARA' v casti SMENY nie je zname"},
           // Farba's customers come from 0, Monika only from 1800.
           {12, "od 0 s prichadzaju poziadavky sluzby 2"},
           // Strih's from 20000 on (its own gap), when Jana and Eva are gone.
           {2, "od 20000 s prichadzaju poziadavky sluzby 1"},
       }) {
    EXPECT_TRUE(Named(findings, c.line, c.text)) << c.line << ": " << c.text;
  }
  // With a cycle of an hour, stretches past 3600 s lie outside it.
  std::string cycled(kSalon);
  cycled.replace(cycled.find("6:1\n"), 4, "6:1\n7:60\n");
  findings = CheckScenario(cycled);
  EXPECT_TRUE(Named(findings, 10, "lezi mimo cyklu 0 az 3600 s"));
  EXPECT_FALSE(Named(findings, 9, "lezi mimo cyklu"));
  // Without 6:1 the file is rejected, at the first schedule keyword.
  std::string steps(kSalon);
  steps.replace(steps.find("6:1\n"), 4, "6:0\n");
  EXPECT_TRUE(Named(CheckScenario(steps), 8, "zuv subor odmietne"));
}

TEST(ScheduleCheckTest, AnHourThatItsStaffCannotCarryAndAClosingWithNobodyLeft) {
  // From 3600 to 7200 a haircut every 30 s on average against Jana half
  // the hour and Eva all of it, 90 s each: 1.5 / 90 a second, half the
  // demand. At the closing time 7200 both are gone.
  const std::string text =
      "SLUZBY\n1:100:100:60:100:Strih:ks\nZDROJE2\n10:1:90:Jana\n11:1:90:Eva\n"
      "PRICHODY\n1:3600:7200:30\nSMENY\n10:0:3600\n10:5400:7200\n11:0:7200\n"
      "RIADENIE\n6:1\n4:1\n3:1\n8:1\n0:7200\n";
  std::vector<Finding> findings = CheckScenario(text);
  EXPECT_TRUE(Named(findings, 2, "v 1 hodine (prva od 3600 s) ponuknuta zataz sluzby 1 "
                                 "dosahuje 200 % pritomnych zdrojov (1.50)"));
  EXPECT_TRUE(Named(findings, 2, "o 7200 s sa zatvara (kluc 8:1), ale ziadny zdroj sluzby 1"));
  // Four fifths of the capacity (a load of exactly 100 % would be named
  // too), and Eva staying past the closing: neither.
  std::string eased = text;
  eased.replace(eased.find("1:3600:7200:30"), 14, "1:3600:7200:75");
  eased.replace(eased.find("11:0:7200"), 9, "11:0:9000");
  findings = CheckScenario(eased);
  EXPECT_FALSE(Named(findings, 2, "ponuknuta zataz"));
  EXPECT_FALSE(Named(findings, 2, "sa zatvara"));
}

TEST(ScheduleCheckTest, ACleanScheduleHasNoFindingsOfItsOwn) {
  const std::string text =
      "SLUZBY\n1:100:100:60:100:Strih:ks\nZDROJE2\n10:1:30:Jana\n11:1:30:Eva\n"
      "PRICHODY\n1:0:3600:120\n1:3600:7200:30\n1:7200:86400:0\n"
      "SMENY\nOTVARA:9:00\n10:0:3600\n10:5400:7200\n11:3000:7200\n"
      "RIADENIE\n6:1\n4:1\n7:1440\n0:28800\n3:1\n";
  for (const Finding& finding : CheckScenario(text)) {
    ADD_FAILURE() << finding.line << ": " << finding.text;
  }
}

}  // namespace
}  // namespace zuv
