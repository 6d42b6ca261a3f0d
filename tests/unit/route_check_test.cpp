// What zuvlab check says of the routes and skills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/scenario_check.h"

namespace zuv {
namespace {

// Wash (1) by Jana, cut (2) by Eva, colour (3) by the speed resource
// Monika, massage (4) by nobody.
constexpr char kSalon[] =
    "SLUZBY\n1:100:100:600:500:Umyvanie:ks\n2:100:100:0:1500:Strih:ks\n"
    "3:3000:9000:0:80:Farbenie:g\n4:100:100:0:80:Masaz:ks\n"
    "ZDROJE2\n10:1:300:Jana\n11:2:1200:Eva\nZDROJE1\n20:3:1.6667:Monika\n"
    "RIADENIE\n0:7200\n3:42\n4:1\n";

// The findings of the lines from `from` on, as "line: text".
std::vector<std::string> FindingsFrom(const std::string& text, int from) {
  std::vector<std::string> out;
  // The whole text is checked, but the base scenario has findings of its own, such as the massage
  // that nobody performs. Dropping the lines before `from` keeps them out of the expected lists.
  for (const Finding& f : CheckScenario(text)) {
    if (f.line >= from) out.push_back(std::to_string(f.line) + ": " + f.text);
  }
  return out;
}

TEST(RouteCheckTest, NamesWhatTheRoutesAndSkillsCannotDo) {
  const int first = 17;  // the section's first line
  // Shares of one service are added in file order. 70 and 30 make exactly 100 and give no finding;
  // 70 and 40 make 110, so the second route gets the 30 that are left and a third gets nothing. A
  // number above 65535 keeps its low 16 bits: 200000 - 3 * 65536 = 3392, which with the 50 before
  // it makes the 3442 reported.
  const struct {
    std::string lines;
    std::vector<std::string> findings;
  } cases[] = {
      {"TRASY\n1:2:70\n1:3:30\n3:2:50\n", {}},
      {"TRASY\n1:2:70\n1:3:40\n1:4:10\n",
       {"18: podiely tras zo sluzby 1 su spolu 110 %, viac ako 100: tato trasa dostane len 30 %",
        "19: podiely tras zo sluzby 1 uz dosiahli 100 %: tato trasa sa nevyberie nikdy"}},
      {"TRASY\n9:1:50\n2:8:20\n",
       {"17: ziadna sluzba nema kod 9: riadok trasy sa nepouzije",
        "18: ziadna sluzba nema kod 8: zakaznici, ktorych posle tato trasa, odidu"}},
      // 2 and 3 send everyone to each other; 1 still lets half leave, as
      // does 4, from which a route leads out of the business.
      {"TRASY\n1:2:50\n2:3:100\n3:2:100\n4:2:50\n4:1:50\n",
       {"18: zakaznik sluzby 2 uz neodide: trasy z nej vedu po 100 % v kruhu a nikdy "
        "nekoncia, rad v nich porastie bez hranice",
        "19: zakaznik sluzby 3 uz neodide: trasy z nej vedu po 100 % v kruhu a nikdy "
        "nekoncia, rad v nich porastie bez hranice"}},
      {"TRASY\n1:x:50\n1:2:200000\n",
       {"17: pole 2 (kod dalsej sluzby) nie je cislo: 'x', cita sa ako 0",
        "17: ziadna sluzba nema kod 0: zakaznici, ktorych posle tato trasa, odidu",
        "18: pole 3 (podiel v %) 200000 je mimo 0 az 65535, cita sa ako 3392",
        "18: podiely tras zo sluzby 1 su spolu 3442 %, viac ako 100: tato trasa dostane len "
        "50 %"}},
      {"ZRUCNOSTI\n10:2:900\n", {}},
      {"ZRUCNOSTI\n30:1:5\n11:9:5\n11:2:5\n",
       {"17: ziadny zdroj nema kod 30: zrucnost sa nepouzije",
        "18: ziadna sluzba nema kod 9: zrucnost sa nepouzije",
        "19: zdroj 11 sluzbu 2 vykonava uz podla svojho riadku: zrucnost sa nepouzije"}},
      // The value is read by the resource's kind.
      {"ZRUCNOSTI\n10:3:1.5\n20:1:x\n20:4:0\n",
       {"17: pole 3 (doba) nie je cislo: '1.5', cita sa ako 0",
        "18: pole 3 (rychlost) nie je cislo: 'x', cita sa ako 0: zdroj odmietne kazdu "
        "poziadavku sluzby 1",
        "19: rychlost nie je nad 0: zdroj odmietne kazdu poziadavku sluzby 4"}},
      {"ZRUCNOSTI\n20:2:0.08\n11:3:1800\n",
       {"17: zdroj 20 je zdroj s rychlostou (ZDROJE1), zdroje sluzby 2 maju dobu (ZDROJE2): "
        "hodnota sa cita ako rychlost v stotinach jednotky za sekundu, nie ako doba",
        "18: zdroj 11 je zdroj s dobou (ZDROJE2), zdroje sluzby 3 maju rychlost (ZDROJE1): "
        "hodnota sa cita ako doba v sekundach bez ohladu na mnozstvo"}},
  };
  for (const auto& c : cases) {
    // The 6:1 row still belongs to RIADENIE, the last section of kSalon, so it must come before
    // the heading that opens each case.
    const std::string text = std::string(kSalon) + "6:1\n" + c.lines;
    // Whole lists are compared, so an extra finding or a different order fails as well.
    EXPECT_EQ(FindingsFrom(text, first), c.findings) << c.lines;
  }
}

TEST(RouteCheckTest, AServiceDoneOnlyByASkillIsServed) {
  // The lambda below looks for this exact text, so it has to follow any change of the message's
  // wording.
  const std::string served = "sluzbu 4 nevykonava ziadny zdroj: jej poziadavky budu len cakat";
  auto says = [&](const std::string& text) {
    for (const Finding& f : CheckScenario(text)) {
      if (f.text == served) return true;
    }
    return false;
  };
  // This must hold first: if the wording no longer matched, the expectation after it would pass
  // without proving anything.
  EXPECT_TRUE(says(std::string(kSalon) + "6:1\n"));
  // Jana, resource 10, gets service 4 as a skill, and the finding goes away although no resource
  // row names that service.
  EXPECT_FALSE(says(std::string(kSalon) + "6:1\nZRUCNOSTI\n10:4:600\n"));
}

TEST(RouteCheckTest, WithoutTheEventRuleTheFileIsRejected) {
  for (const char* section : {"TRASY\n1:2:70\n", "ZRUCNOSTI\n10:2:900\n"}) {
    // Counting starts at 16, the heading, because the rejection is reported there and not at a
    // row. The rows themselves are valid ones from the table above, so the single finding comes
    // from 6:0 alone.
    EXPECT_EQ(FindingsFrom(std::string(kSalon) + "6:0\n" + section, 16),
              (std::vector<std::string>{
                  "16: casti TRASY a ZRUCNOSTI sa citaju len s klucom riadenia 6:1: zuv "
                  "subor odmietne (Problemy so vstupnym suborom)"}))
        << section;
  }
}

}  // namespace
}  // namespace zuv
