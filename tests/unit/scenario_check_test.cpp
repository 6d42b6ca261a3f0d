// CheckScenario over a clean scenario and one mistake at a time: each
// mistake is named at its line.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenario/scenario_check.h"

namespace zuv {
namespace {

// Step 100 s against a mean gap of 10 s: the half arrival that each step
// adds is 5 %, below what the check names.
const std::vector<std::string> kClean = {
    "SLUZBY",                     // 1
    "1:100:100:10:1500:Strih:ks",  // 2
    "ZDROJE1",                    // 3
    "20:1:5:Stroj",               // 4
    "ZDROJE2",                    // 5
    "10:1:25:Jana",               // 6
    "RIADENIE",                   // 7
    "0:1000",                     // 8
    "2:100",                      // 9
    "3:7",                        // 10
};

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Replaced(int line, const std::string& with) {
  std::vector<std::string> lines = kClean;
  lines[static_cast<std::size_t>(line - 1)] = with;
  return Join(lines);
}

std::string Inserted(int before, const std::string& line) {
  std::vector<std::string> lines = kClean;
  lines.insert(lines.begin() + (before - 1), line);
  return Join(lines);
}

std::string Edited(const std::vector<std::pair<int, std::string>>& edits) {
  std::vector<std::string> lines = kClean;
  for (const auto& [line, with] : edits) lines[static_cast<std::size_t>(line - 1)] = with;
  return Join(lines);
}

std::string Removed(int line) {
  std::vector<std::string> lines = kClean;
  lines.erase(lines.begin() + (line - 1));
  return Join(lines);
}

std::string Dump(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) out += std::to_string(f.line) + ": " + f.text + "\n";
  return out;
}

// A costs section anywhere, for every resource and service, in either form
// of the material line, says nothing.
TEST(ScenarioCheckTest, ACleanCostsSectionHasNoFindings) {
  std::vector<std::string> lines = kClean;
  lines.insert(lines.begin() + 6, {"NAKLADY", "10:8.50", "S1:0.40", "ZDROJE2"});
  lines.insert(lines.end(), {"NAKLADY", "20:1.5e1"});
  EXPECT_EQ(Dump(CheckScenario(Join(lines))), "");
}

TEST(ScenarioCheckTest, ACleanScenarioHasNoFindings) {
  for (const std::string& text :
       {Join(kClean),
        Join(kClean) + "\x1a",        // an old end-of-file mark
        Join(kClean) + "\x1a\r\n",
        Replaced(4, "20:1:1.5:Stroj"),  // a decimal point
        Replaced(2, "1:100:100:10:1500:Strih\xe1:ks"),  // Latin-1, as zuv reads it
        Inserted(2, "# a comment"),
        // The largest values that fit, of a code and of a number.
        Edited({{2, "255:100:65535:10:65535:Strih:ks"}, {4, "255:255:5:Stroj"},
                {6, "10:255:25:Jana"}, {10, "3:65535"}})}) {
    EXPECT_EQ(Dump(CheckScenario(text)), "") << text;
  }
}

struct Mistake {
  const char* what;
  std::string text;
  int line;          // 0: the file as a whole
  const char* says;  // part of the finding's text
  const char* never = nullptr;  // part of a text that no finding may hold
};

TEST(ScenarioCheckTest, EachMistakeIsNamedAtItsLine) {
  const std::string longName(300, 'x');
  const Mistake mistakes[] = {
      {"decimal comma", Replaced(4, "20:1:1,5:Stroj"), 4, "desatinna ciarka"},
      {"trailing blank", Replaced(2, "1:100:100:10 :1500:Strih:ks"), 2, "medzera na konci"},
      {"letter", Replaced(2, "1:100:1OO:10:1500:Strih:ks"), 2,
       "pole 3 (mnozstvo do) nie je cislo: '1OO', cita sa ako 0"},
      {"missing field", Replaced(6, "10:1"), 6, "pole 3 (doba) chyba"},
      {"code above 255", Replaced(2, "257:100:100:10:1500:Strih:ks"), 2,
       "257 je mimo 0 az 255, cita sa ako 1"},
      {"number above 65535", Replaced(2, "1:100:70000:10:1500:Strih:ks"), 2,
       "70000 je mimo 0 az 65535, cita sa ako 4464"},
      {"negative number", Replaced(6, "10:1:-5:Jana"), 6, "-5 je mimo 0 az 65535, cita sa ako 65531"},
      {"duplicate service code", Inserted(3, "1:100:100:10:1000:Druhy:ks"), 3,
       "kod sluzby 1 uz ma riadok 2"},
      {"duplicate resource code", Replaced(6, "20:1:25:Jana"), 6, "kod zdroja 20 sa opakuje"},
      {"resource of no service above", Replaced(6, "10:5:25:Jana"), 6,
       "zdroj sa viaze na sluzbu 5, ktora nad nim nie je"},
      {"resource of a service below", Inserted(1, "ZDROJE2\n10:1:25:Jana"), 2,
       "zdroj sa viaze na sluzbu 1, ktora nad nim nie je"},
      {"speed 0", Replaced(4, "20:1:0:Stroj"), 4, "rychlost nie je nad 0"},
      {"negative speed", Replaced(4, "20:1:-2:Stroj"), 4, "rychlost nie je nad 0"},
      {"speed out of range", Replaced(4, "20:1:0.00000001:Stroj"), 4,
       "cas prace vybehne z rozsahu: zdroj odmietne kazdu"},
      // The only resource takes the smallest quantities: the service is served.
      {"speed too small for large quantities",
       Edited({{2, "1:100:60000:10:1500:Strih:ks"}, {4, "20:1:0.00001:Stroj"}, {6, "# -"}}), 4,
       "vacsie mnozstva (do ", "nevykonava ziadny zdroj"},
      {"long work time", Replaced(6, "10:1:40000:Jana"), 6, "cas prace do 40000 s je 32767"},
      {"work time 32767", Replaced(6, "10:1:32767:Jana"), 6, "32767 s alebo viac"},
      {"time target 36000", Replaced(8, "0:36000"), 8, "ciel casu 36000 je 32767 alebo viac"},
      {"step length 40000", Replaced(9, "2:40000"), 9, "dlzka kroku 40000 je 32767"},
      {"empty line among services", Inserted(3, ""), 3, "prazdny riadok sa cita ako zaznam"},
      {"empty line in the control section", Join(kClean) + "\n", 11,
       "prazdny riadok v casti RIADENIE sa cita ako 0:0"},
      {"keyword in lower case", Replaced(5, "Zdroje2"), 5, "nie je klucove slovo ZDROJE2"},
      {"keyword with a blank", Replaced(7, "RIADENIE "), 7, "nie je klucove slovo RIADENIE"},
      {"service no resource serves", Inserted(3, "2:100:100:10:1000:Farba:g"), 3,
       "sluzbu 2 nevykonava ziadny zdroj"},
      {"arrivals distorted by the step", Replaced(9, "2:10"), 2,
       "pri dlzke kroku 10 s pride v priemere o 50 % viac"},
      {"no seed", Removed(10), 0, "ziadny riadok 3:N so semienkom"},
      {"line over 255 characters", Replaced(2, "1:100:100:10:1500:" + longName + ":ks"), 2,
       "dlhsi ako 255 znakov"},
      {"text after a character 26", Join(kClean) + "\x1a" + "3:9\n", 11,
       "znak 26 ukoncuje text"},
      {"unknown control key", Inserted(10, "9:1"), 10, "neznamy kluc riadenia 9"},
      {"rule key above 1", Inserted(10, "5:2"), 10,
       "kluc riadenia 5 ma hodnotu 2, nie 0 ani 1: zuv subor odmietne"},
      {"UTF-8 in a name", Replaced(2, "1:100:100:10:1500:Strih\xc3\xa1:ks"), 2,
       "pole 6 (nazov) je napisane v UTF-8 (napr. bajty C3 A1 su jeden znak)"},
      {"UTF-8 in a unit", Replaced(2, "1:100:100:10:1500:Strih:\xe2\x82\xac"), 2,
       "pole 7 (jednotka) je napisane v UTF-8 (napr. bajty E2 82 AC"},
      {"the cut splits a character", Replaced(6, "10:1:25:Jana567890123456789\xc3\xa1"), 6,
       "pole 4 (nazov) sa skracuje na 20 bajtov a rez rozdeli znak UTF-8 (bajty C3 A1)"},
      // The costs section, lines 11 on.
      {"cost of an unknown resource", Join(kClean) + "NAKLADY\n30:9.50\n", 12,
       "ziadny zdroj nema kod 30: jeho naklady sa nezapocitaju"},
      {"material of an unknown service", Join(kClean) + "NAKLADY\nS 2:0.50\n", 12,
       "ziadna sluzba nema kod 2: naklady na material sa nezapocitaju"},
      {"negative cost", Join(kClean) + "NAKLADY\n10:-8\n", 12,
       "naklady za hodinu '-8' su zaporne (zisk by ich pripocital, namiesto aby ich odpocital), "
       "citaju sa ako 0"},
      {"a cost beyond exact sums", Join(kClean) + "NAKLADY\n10:12345678901234567890\n", 12,
       "naklady za hodinu '12345678901234567890' su nad 2500000 (dalej by sa nescitali presne), "
       "citaju sa ako 0"},
      {"a material beyond exact sums", Join(kClean) + "NAKLADY\nS 1:2500000.01\n", 12,
       "naklady na jednotku '2500000.01' su nad 2500000"},
      {"a resource's cost twice", Join(kClean) + "NAKLADY\n10:8\n20:1\n10:9\n", 14,
       "naklady zdroja 10 uz ma riadok 12: plati tento neskorsi"},
      {"a decimal comma in a cost", Join(kClean) + "NAKLADY\nS 1:0,40\n", 12,
       "pole 2 (naklady na jednotku) nie je cislo: '0,40' (desatinna ciarka?"},
      {"a cost without its amount", Join(kClean) + "NAKLADY\n10\n", 12,
       "pole 2 (naklady za hodinu) chyba, cita sa ako 0"},
      {"a cost's code not a number", Join(kClean) + "NAKLADY\nJana:8\n", 12,
       "pole 1 (kod zdroja) nie je cislo: 'Jana'"},
      {"a byte-order mark", "\xef\xbb\xbf" + Join(kClean), 1,
       "subor zacina bajtmi EF BB BF (znacka poradia bajtov, ktoru pise UTF-8): zuv ich cita "
       "ako text prveho pola: riadok preto nie je klucove slovo SLUZBY, ale zaznam s nulami"},
  };
  for (const Mistake& m : mistakes) {
    std::vector<Finding> findings = CheckScenario(m.text);
    bool found = false;
    for (const Finding& f : findings) {
      found = found || (f.line == m.line && f.text.find(m.says) != std::string::npos);
    }
    EXPECT_TRUE(found) << m.what << ": no finding at line " << m.line << " saying '"
                       << m.says << "'; findings:\n" << Dump(findings);
    if (m.never) {
      EXPECT_EQ(Dump(findings).find(m.never), std::string::npos)
          << m.what << ": a finding says '" << m.never << "':\n" << Dump(findings);
    }
  }
}

// The findings of a line read otherwise than written are the ones that
// change what a run means (every command that runs the file warns of them);
// a file read as written, however unusual, changes nothing.
TEST(ScenarioCheckTest, FindingsThatChangeTheRunAreMarked) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
    bool changesRun;
  };
  const Case cases[] = {
      {"a decimal comma in a wage", Join(kClean) + "NAKLADY\n10:8,50\n", "desatinna ciarka", true},
      {"a letter O in a price", Replaced(2, "1:100:100:10:15O0:Strih:ks"),
       "pole 5 (cena) nie je cislo: '15O0', cita sa ako 0", true},
      {"a blank line after the control lines", Join(kClean) + "\n",
       "prazdny riadok v casti RIADENIE sa cita ako 0:0", true},
      {"a code that wraps", Replaced(6, "266:1:25:Jana"), "266 je mimo 0 az 255", true},
      {"a keyword in lower case", Replaced(5, "Zdroje2"), "nie je klucove slovo", true},
      {"a cost beyond exact sums", Join(kClean) + "NAKLADY\n10:1e30\n", "su nad 2500000", true},
      {"a cost of no resource", Join(kClean) + "NAKLADY\n30:9\n", "ziadny zdroj nema kod 30", true},
      {"no seed", Removed(10), "ziadny riadok 3:N", false},
      {"UTF-8 in a name", Replaced(2, "1:100:100:10:1500:Strih\xc3\xa1:ks"), "v UTF-8", false},
      {"a service no resource serves", Inserted(3, "2:100:100:10:1000:Farba:g"),
       "nevykonava ziadny zdroj", false},
      {"a cost given twice", Join(kClean) + "NAKLADY\n10:8\n10:9\n", "plati tento neskorsi", false},
      {"a service no resource serves, a blank line last",
       Inserted(3, "2:100:100:10:1000:Farba:g") + "\n", "sluzbu 2 nevykonava ziadny zdroj", false},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const Finding& f : CheckScenario(c.text)) {
      if (f.text.find(c.says) == std::string::npos) continue;
      found = true;
      EXPECT_EQ(f.changesRun, c.changesRun) << c.what << ": " << f.text;
    }
    EXPECT_TRUE(found) << c.what << ": no finding says '" << c.says << "'";
  }
}

// A long file is checked with a look now and then, which may stop it: a
// stop signal is answered within a few thousand lines.
TEST(ScenarioCheckTest, LooksNowAndThenAndStopsWhenTold) {
  std::string text = "SLUZBY\n";
  for (int k = 0; k < 20000; ++k) text += "0:0:0:0:0:Nic:ks\n";
  int looks = 0;
  EXPECT_FALSE(CheckScenario(text, {}, {}, {}, [&looks] { ++looks; }).empty());
  EXPECT_GE(looks, 4);
  // Now and then, not at every line: the look is off the per-line path.
  EXPECT_LE(looks, 20);
  struct Stop {};
  int lines = 0;
  EXPECT_THROW(CheckScenario(text, {}, {}, {}, [&lines] {
                 lines += 4096;
                 throw Stop{};
               }),
               Stop);
  EXPECT_EQ(lines, 4096);
}

// zuvlab reads names in UTF-8 when the whole file is UTF-8, else byte by
// byte as zuv does; check says which, where a name shows it.
TEST(ScenarioCheckTest, SaysHowTheNamesAreRead) {
  const std::string utf8 = Replaced(2, "1:100:100:10:1500:Strih\xc3\xa1:ks");
  const std::string mixed =
      Edited({{2, "1:100:100:10:1500:Strih\xc3\xa1:ks"}, {6, "10:1:25:Jan\xe1"}});
  auto whole = [](const std::string& text) {
    std::string out;
    for (const Finding& f : CheckScenario(text)) {
      if (f.line == 0) out += f.text + "\n";
    }
    return out;
  };
  EXPECT_EQ(whole(utf8),
            "cely subor je platne UTF-8: zuvlab cita nazvy a jednotky v UTF-8 (zuv kazdy bajt ako "
            "znak Latin-1)\n");
  EXPECT_EQ(whole(mixed),
            "subor nie je cely platne UTF-8: zuvlab cita nazvy a jednotky ako zuv, kazdy bajt ako "
            "znak Latin-1\n");
  EXPECT_EQ(whole(Replaced(6, "10:1:25:Jan\xe1")), "");
}

// With Poisson arrivals the step's distortion is gone; what is named
// instead is a step long against the work (20 s for the machine's 1.00
// piece at 5 hundredths a second) and a load beyond what the resources
// carry with the step's grain.
TEST(ScenarioCheckTest, PoissonArrivalsNameLongStepsAndLoadsBeyondCapacity) {
  auto poisson = [](const std::string& text) { return text + "4:1\n"; };
  // Step 1 s: the machine takes 20 s and Jana 25 s, 0.09 requests a second
  // against the 0.1 that arrive.
  std::string stepOne = poisson(Replaced(9, "2:1"));
  // A customer every 100 s at step 1 s: nothing to name.
  std::vector<std::string> calm = kClean;
  calm[1] = "1:100:100:100:1500:Strih:ks";
  calm[8] = "2:1";
  struct Case {
    std::string text;
    std::optional<ArrivalRule> arrivals;
    std::optional<WorkRule> work;
    const char* says;  // the findings, as Dump writes them
  } cases[] = {
      {poisson(Join(kClean)), {}, {},
       "2: dlzka kroku 100 s je dlha oproti casu prace (20 s): cakania nesu az "
       "krok oneskorenia, zvolte krok najviac desatinu casu prace\n"
       "2: ponuknuta zataz sluzby 1 (prichody za sekundu x priemerna praca) je "
       "500 % kapacity jej zdrojov: rad porastie bez hranice\n"},
      {Join(kClean), ArrivalRule::kPoisson, {},
       "2: dlzka kroku 100 s je dlha oproti casu prace (20 s): cakania nesu az "
       "krok oneskorenia, zvolte krok najviac desatinu casu prace\n"
       "2: ponuknuta zataz sluzby 1 (prichody za sekundu x priemerna praca) je "
       "500 % kapacity jej zdrojov: rad porastie bez hranice\n"},
      {poisson(Join(kClean)), ArrivalRule::kStep, {}, ""},
      {stepOne, {}, {},
       "2: ponuknuta zataz sluzby 1 (prichody za sekundu x priemerna praca) je "
       "111 % kapacity jej zdrojov: rad porastie bez hranice\n"},
      // Exponential work: Jana's mean stays 25 s, but a start waits for the
      // step after the work: 1 / (1 - e^(-1/25)) = 25.5 s a request.
      {stepOne, {}, WorkRule::kExponential,
       "2: ponuknuta zataz sluzby 1 (prichody za sekundu x priemerna praca) je "
       "112 % kapacity jej zdrojov: rad porastie bez hranice\n"},
      {poisson(Join(calm)), {}, {}, ""},
      {poisson(Replaced(9, "2:0")), {}, {},
       "2: pri dlzke kroku 0 nepride pri Poissonovych prichodoch ziadna "
       "poziadavka\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dump(CheckScenario(c.text, c.arrivals, c.work)), c.says) << c.text;
  }
}

// A cut of a name after a whole character, or of a name in Latin-1, splits
// nothing.
TEST(ScenarioCheckTest, ACutBetweenCharactersIsNotNamed) {
  for (const std::string& name : {std::string("Jana56789012345678\xc3\xa1X"),
                                  std::string("Jana567890123456789\xe1\xe1")}) {
    for (const Finding& f : CheckScenario(Replaced(6, "10:1:25:" + name))) {
      EXPECT_EQ(f.text.find("rez rozdeli"), std::string::npos) << f.text;
    }
  }
}

// A byte-order mark is what is wrong with the first line: the line's
// other findings (its fields are not numbers) would only mislead.
TEST(ScenarioCheckTest, AByteOrderMarkIsTheFirstLinesOnlyFinding) {
  int atLineOne = 0;
  for (const Finding& f : CheckScenario("\xef\xbb\xbf" + Join(kClean))) {
    atLineOne += f.line == 1 && f.text.find("nevykonava") == std::string::npos;
  }
  EXPECT_EQ(atLineOne, 1);
}

// Past an unknown control key zuv reads nothing more: neither are later
// lines checked nor is a missing seed named.
TEST(ScenarioCheckTest, NothingIsCheckedAfterTheRejectedLine) {
  std::vector<std::string> lines = kClean;
  lines.erase(lines.begin() + 9);  // no seed
  lines.push_back("9:1");
  lines.push_back("0:36000");
  EXPECT_EQ(Dump(CheckScenario(Join(lines))),
            "10: neznamy kluc riadenia 9: zuv subor odmietne (Problemy so vstupnym "
            "suborom)\n");
}

}  // namespace
}  // namespace zuv
