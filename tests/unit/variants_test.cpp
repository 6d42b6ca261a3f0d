// Variants said in words: the text each edit makes of its base, which
// lines keep their bytes, and the edits refused with a reason.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/cli/arguments.h"
#include "lab/commands/variants.h"

namespace zuv::lab {
namespace {

constexpr char kSalon[] =
    "# salon\r\n"
    "1:100:100:900:1500:Strihanie:ks\r\n"
    "ZDROJE2\r\n"
    "10:1:1800:Jana\r\n"
    "11:1:1800:Eva\r\n"
    "ZDROJE1\r\n"
    "20:2:1.6667:Monika\r\n"
    "RIADENIE\r\n"
    "0:28801\r\n"
    "NAKLADY\r\n"
    "10:8.50\r\n"
    "11:8.50\r\n"
    "S 1:0.50\r\n"
    "20:9.50";  // no line end at the end

std::string Apply(const std::string& words, const std::string& base = kSalon) {
  return ApplyVariant(base, ParseVariant(words));
}

TEST(VariantsTest, EachEditMakesItsText) {
  struct Case {
    const char* words;
    const char* text;
  };
  const Case cases[] = {
      // A copy after the resource it is like, at its wage; the file's line
      // ends, and the last line gets one before anything is added.
      {"v: +resource 12 like Eva Zuzana",
       "# salon\r\n1:100:100:900:1500:Strihanie:ks\r\nZDROJE2\r\n10:1:1800:Jana\r\n"
       "11:1:1800:Eva\r\n12:1:1800:Zuzana\r\nZDROJE1\r\n20:2:1.6667:Monika\r\nRIADENIE\r\n"
       "0:28801\r\nNAKLADY\r\n10:8.50\r\n11:8.50\r\nS 1:0.50\r\n20:9.50\r\nNAKLADY\r\n12:8.50\r\n"},
      // By code, keeping the name; a speed resource stays one.
      {"v: +resource 21 like 20",
       "# salon\r\n1:100:100:900:1500:Strihanie:ks\r\nZDROJE2\r\n10:1:1800:Jana\r\n"
       "11:1:1800:Eva\r\nZDROJE1\r\n20:2:1.6667:Monika\r\n21:2:1.6667:Monika\r\nRIADENIE\r\n"
       "0:28801\r\nNAKLADY\r\n10:8.50\r\n11:8.50\r\nS 1:0.50\r\n20:9.50\r\nNAKLADY\r\n21:9.50\r\n"},
      // The resource and its wage go; the service's material stays.
      {"v: -resource Jana",
       "# salon\r\n1:100:100:900:1500:Strihanie:ks\r\nZDROJE2\r\n11:1:1800:Eva\r\nZDROJE1\r\n"
       "20:2:1.6667:Monika\r\nRIADENIE\r\n0:28801\r\nNAKLADY\r\n11:8.50\r\nS 1:0.50\r\n20:9.50"},
      // Later lines win: a wage and a control line after the others, in
      // one section each for lines in a row.
      {"v: wage 11 6.00; wage Jana 7.25; set 2:60",
       "# salon\r\n1:100:100:900:1500:Strihanie:ks\r\nZDROJE2\r\n10:1:1800:Jana\r\n"
       "11:1:1800:Eva\r\nZDROJE1\r\n20:2:1.6667:Monika\r\nRIADENIE\r\n0:28801\r\nNAKLADY\r\n"
       "10:8.50\r\n11:8.50\r\nS 1:0.50\r\n20:9.50\r\nNAKLADY\r\n11:6.00\r\n10:7.25\r\n"
       "RIADENIE\r\n2:60\r\n"},
      // A skill by name, in a section of its own at the end.
      {"v: skill Monika 1 0.0556",
       "# salon\r\n1:100:100:900:1500:Strihanie:ks\r\nZDROJE2\r\n10:1:1800:Jana\r\n"
       "11:1:1800:Eva\r\nZDROJE1\r\n20:2:1.6667:Monika\r\nRIADENIE\r\n0:28801\r\nNAKLADY\r\n"
       "10:8.50\r\n11:8.50\r\nS 1:0.50\r\n20:9.50\r\nZRUCNOSTI\r\n20:1:0.0556\r\n"},
      // Edits in their order: the one added can be removed again.
      {"v: +resource 12 like Eva Zuzana; -resource 12", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const std::string made = Apply(c.words);
    if (c.text != nullptr) {
      EXPECT_EQ(made, c.text);
    } else {
      EXPECT_EQ(made, std::string(kSalon) + "\r\nNAKLADY\r\n");
    }
  }
}

TEST(VariantsTest, LineFeedFilesAndNamesAsTheProgramKeepsThem) {
  // A name longer than the 20 characters kept is found by those 20, and a
  // file of line feeds gets line feeds.
  const std::string base = "ZDROJE2\n10:1:60:Alexandra-Novakova-Horvathova\n";
  EXPECT_EQ(Apply("v: +resource 11 like Alexandra-Novakova-H", base),
            base + "11:1:60:Alexandra-Novakova-Horvathova\n");
  EXPECT_EQ(Apply("v: -resource Alexandra-Novakova-Horvathova", base), "ZDROJE2\n");
  EXPECT_THROW(Apply("v: -resource Alexandra", base), UsageError);
}

TEST(VariantsTest, ReadsNamesAndEditsAndRefusesWhatIsWrong) {
  VariantInWords variant = ParseVariant("  styri a pol : +resource 13 like 12 Lucia Mala ;wage 13 9");
  EXPECT_EQ(variant.name, "styri a pol");
  ASSERT_EQ(variant.edits.size(), 2u);
  EXPECT_EQ(variant.edits[0].name, "Lucia Mala");
  EXPECT_EQ(variant.edits[0].code, 13);
  EXPECT_EQ(variant.edits[1].value, "9");

  const char* refused[] = {
      "+resource 13 like 12",         // no name
      ": wage 10 1.00",               // an empty name
      "v:",                           // no edit
      "v: wage 10 1.00;; wage 11 2",  // an empty edit
      "v: hire 13",                   // an unknown edit
      "v: +resource 256 like 10",     // a code out of range
      "v: +resource 13 as 10",        // not "like"
      "v: +resource 13 like 10 A:B",  // a name that would cut the fields
      "v: wage 10 -1",                // a negative wage
      "v: wage 10 8,50",              // a decimal comma
      "v: wage 10",                   // no amount
      "v: set 2",                     // no value
      "v: -resource",                 // no resource
      "v: skill 10 1",                // no value
      "v: skill 10 x 60",             // a service that is no code
      "v: skill 10 1 -5",             // a negative value
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseVariant(text), UsageError);
  }
  const char* impossible[] = {
      "v: +resource 11 like 10",     // the code is taken
      "v: +resource 12 like Zuzana",  // no such resource
      "v: -resource 99",
      "v: wage Petra 1.00",
      "v: -resource 10; wage 10 1.00",  // gone by then
      "v: skill Petra 1 60",
  };
  for (const char* text : impossible) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Apply(text), UsageError);
  }
  // Two resources of one name are told apart by their codes.
  const std::string twins = "ZDROJE2\n10:1:60:Eva\n11:1:60:Eva\n";
  EXPECT_THROW(Apply("v: -resource Eva", twins), UsageError);
  EXPECT_EQ(Apply("v: -resource 11", twins), "ZDROJE2\n10:1:60:Eva\n");
}

}  // namespace
}  // namespace zuv::lab
