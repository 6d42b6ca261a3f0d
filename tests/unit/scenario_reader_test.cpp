// The scenario file: lines, sections, fields and control settings, read
// through Simulation::Init on the fake platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/run_control.h"
#include "engine/world.h"
#include "model/resource.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"
#include "model/service.h"
#include "shell/program.h"
#include "shell/simulation.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;
using Lines = std::vector<std::string>;

// A simulation built from one scenario text.
struct Loaded {
  // The body runs after the members are built, so it can still fill the platform that simulation
  // already refers to; Init comes last because it reads what the lines before it set. The default
  // piece of 1 MiB is longer than the texts here, so it does not split them.
  explicit Loaded(const std::string& text, std::size_t readPiece = 1 << 20) {
    platform.files[scenarioName] = text;
    // The seed comes from this time when the text has no line with key 3; kTimeOfDaySeed has to
    // match it.
    platform.time = TimeOfDay{10, 30, 15, 50};
    platform.readPiece = readPiece;
    simulation.Init(scenarioName, eventLogName);
  }

  // Next() takes no argument, so the list itself holds the position of the walk: finish one walk
  // of a list before starting another on it. The pointers belong to the simulation and are valid
  // while this Loaded lives.
  std::vector<const Service*> Services() {
    std::vector<const Service*> found;
    ServiceList& list = *simulation.world.services;
    for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
      found.push_back(As<Service>(item));
    }
    return found;
  }

  // Services as "code:low:high:gap:price:name:unit", then resources as
  // "S code service speed name" or "D code service duration name", where the
  // service is "#" and its place in the service list, or "-" for none.
  Lines Describe() {
    Lines lines;
    // Copied out once, so that a resource's service can be looked up by index below without
    // walking the service list again.
    std::vector<const Service*> services = Services();
    for (const Service* s : services) {
      std::ostringstream line;
      // The braces turn the 8-bit code into an int; streamed as it is, it would print as a
      // character.
      line << int{s->code()} << ':' << s->lowQuantity() << ':'
           << s->highQuantity() << ':' << s->meanGap() << ':' << s->price()
           << ':' << s->name() << ':' << s->unit();
      lines.push_back(line.str());
    }
    ResourceList& list = *simulation.world.resources;
    for (ListItem* item = list.First(); item != nullptr; item = list.Next()) {
      const auto* resource = As<Resource>(item);
      std::ostringstream line;
      // The cast gives null for a resource that is not a SpeedResource, and that null selects the
      // "D" form and the duration below.
      const auto* speed = dynamic_cast<const SpeedResource*>(resource);
      line << (speed != nullptr ? "S " : "D ") << int{resource->GetCode()}
           << ' ';
      std::string place = "-";
      for (std::size_t i = 0; i < services.size(); ++i) {
        // Compares addresses, not codes, so two services of the same code stay distinct: in the
        // case with "first" and "second", both of code 1, the expected #0 proves that the first
        // was taken. A resource without a service matches nothing and keeps "-".
        if (services[i] == resource->GetService()) {
          place = "#";
          place += std::to_string(i);
        }
      }
      line << place << ' ';
      if (speed != nullptr) {
        // Default stream formatting drops needless digits, so the field "1e2" is expected as 100
        // and "5." as 5.
        line << speed->speed();
      } else {
        line << dynamic_cast<const DurationResource*>(resource)->duration();
      }
      line << ' ' << resource->GetName();
      lines.push_back(line.str());
    }
    return lines;
  }

  std::string scenarioName = "s.inp";
  std::string eventLogName = "s.out";
  // Must stay declared before simulation, which is built with a reference to it; members are built
  // in this order and destroyed in reverse.
  FakePlatform platform;
  Simulation simulation{platform};
};

// The expected lines follow Describe: services first, then resources, whatever their order in the
// text.
struct RecordCase {
  const char* what;
  std::string text;
  Lines expected;
};

TEST(ScenarioReaderTest, RecordLines) {
  // Puts the next character at place 255, the last one read. With "7" appended the code is 7; with
  // "07" the 0 takes place 255, the 7 is lost and the code is 0.
  const std::string digits254(254, '0');
  // "9:1:2:3:4:" has 10 characters, so these 245 fill the line to 255. The ":kg" after them is cut
  // off, which is why the unit is expected empty, and the name is then cut to 20.
  const std::string x245(245, 'x');
  // Numbers wrap to the width of their field: code 300 becomes 300 - 256 = 44, quantity 70000
  // becomes 70000 - 65536 = 4464, and -1 becomes 65535. A $ starts a hexadecimal number, so $1F is
  // 31. An integer field that is not wholly a number, such as "1.5" or "1 " with a blank behind
  // it, gives 0, while a blank in front does no harm.
  const RecordCase cases[] = {
      {"without keywords every line is a service",
       "1:2:3:4:5:n:u\r\n7",
       {"1:2:3:4:5:n:u", "7:0:0:0:0::"}},
      {"comments start with # in the first column only",
       "#9:1\r\n #9\r\n1",
       {"0:0:0:0:0::", "1:0:0:0:0::"}},
      {"keywords are exact, else records of the current section",
       "SLUZBY \r\nsluzby\r\nZDROJE1 \r\nINTERAKT \r\nSLUZBY",
       {"0:0:0:0:0::", "0:0:0:0:0::", "0:0:0:0:0::", "0:0:0:0:0::"}},
      {"fields are cut at every colon",
       "5::7\r\n1:2:3:\r\n1:2:3:4:5:name:unit:extra:9\r\n 1 :2",
       {"5:0:7:0:0::", "1:2:3:0:0::", "1:2:3:4:5:name:unit", "0:2:0:0:0::"}},
      {"integers keep the low bits of their destination",
       "300:-1:70000:+7:$1F:n:u\r\n-1:1.5:1e2:$10000:-$1",
       {"44:65535:4464:7:31:n:u", "255:0:0:0:65535::"}},
      {"texts are cut to 20 and 5 characters, blanks included",
       "1:0:0:0:0: bcdefghijklmnopqrstuvwxy:kilogram",
       {"1:0:0:0:0: bcdefghijklmnopqrst:kilog"}},
      {"the 255th character of a line is read, the 256th is not",
       digits254 + "7\r\n" + digits254 + "07",
       {"7:0:0:0:0::", "0:0:0:0:0::"}},
      {"a longer line is cut and the next line is read normally",
       "9:1:2:3:4:" + x245 + ":kg" + std::string(42, 'y') + "\r\n8",
       {"9:1:2:3:4:xxxxxxxxxxxxxxxxxxxx:", "8:0:0:0:0::"}},
      {"an empty line is a record; a final line end starts no line",
       "\r\n1\r\n",
       {"0:0:0:0:0::", "1:0:0:0:0::"}},
      {"a resource before its service has none and keeps none",
       "ZDROJE1\r\n10:1:50:B\r\nSLUZBY\r\n1:0:0:0:0:A:m\r\nZDROJE2\r\n"
       "20:1:90:C",
       {"1:0:0:0:0:A:m", "S 10 - 50 B", "D 20 #0 90 C"}},
      {"a resource takes the first service of its code",
       "1:0:0:0:0:first:m\r\n1:0:0:0:0:second:m\r\nZDROJE1\r\n3:1:1:x\r\n"
       "ZDROJE2\r\n4:1:1:y",
       {"1:0:0:0:0:first:m", "1:0:0:0:0:second:m", "S 3 #0 1 x",
        "D 4 #0 1 y"}},
      {"speed fields are reals",
       "0:0:0:0:0:Zero:m\r\nZDROJE1\r\n1:0:1e2:a\r\n2:0:.5:b\r\n3:0:5.:c\r\n"
       "4:0:1,5:d\r\n5:0::e\r\n6:0: 2.5:f\r\n\r\n",
       {"0:0:0:0:0:Zero:m", "S 1 #0 100 a", "S 2 #0 0.5 b", "S 3 #0 5 c",
        "S 4 #0 0 d", "S 5 #0 0 e", "S 6 #0 2.5 f", "S 0 #0 0 "}},
      {"duration resources, codes reduced to 8 bits",
       "0:0:0:0:0:Zero:m\r\nZDROJE2\r\n1:0:-1:a\r\n300:256:5:n\r\n\r\n"
       "7:9:1:no such service",
       {"0:0:0:0:0:Zero:m", "D 1 #0 65535 a", "D 44 #0 5 n", "D 0 #0 0 ",
        "D 7 - 1 no such service"}},
      {"an empty resource line without a service of code 0",
       "ZDROJE1\r\n\r\nZDROJE2\r\n\r\n",
       {"S 0 - 0 ", "D 0 - 0 "}},
      {"sections open again and add to what was read",
       "SLUZBY\r\n1\r\nZDROJE2\r\n5:1:9:x\r\nSLUZBY\r\n2\r\nZDROJE2\r\n"
       "6:2:9:y",
       {"1:0:0:0:0::", "2:0:0:0:0::", "D 5 #0 9 x", "D 6 #1 9 y"}},
      {"INTERAKT leaves the section as it was",
       "ZDROJE2\r\nINTERAKT\r\n5:0:9:x\r\nZDROJE2 \r\nzdroje1",
       {"D 5 - 9 x", "D 0 - 0 ", "D 0 - 0 "}},
      {"the costs section creates nothing and ends at the next keyword",
       "1:0:0:0:0:A:m\r\nNAKLADY\r\n10:8\r\nS 1:2\r\n\r\nZDROJE2\r\n5:1:9:x",
       {"1:0:0:0:0:A:m", "D 5 #0 9 x"}},
      {"control lines create nothing",
       "RIADENIE\r\n1:5\r\n2:3\r\nZDROJE1\r\n1:1:1:r",
       {"S 1 - 1 r"}},
  };
  // Each text gets its own Loaded, so no services or settings carry over from one case to the
  // next.
  for (const auto& c : cases) {
    Loaded loaded(c.text);
    EXPECT_EQ(loaded.Describe(), c.expected) << c.what;
  }
}

// The expected values are service codes alone; an empty line shows up as "0", a line that was
// never read is absent.
struct LineEndCase {
  const char* text;
  Lines expected;
};

TEST(ScenarioReaderTest, LineEndsAndTheEndOfText) {
  // CR, LF and CR LF each end one line, but LF CR counts as two ends and so gives an empty record
  // between. Character 26 ends the whole text, not just its line. Its literal is split before a
  // digit because a hex escape takes in all hex digits that follow: "\x1a2" would be one escape.
  const LineEndCase cases[] = {
      {"1\r2\r3", {"1", "2", "3"}},
      {"1\r\n2\r\n3\r\n", {"1", "2", "3"}},
      {"1\n2\n3", {"1", "2", "3"}},
      {"1\r\n2\n3\r", {"1", "2", "3"}},
      {"1\r\n\r\n2", {"1", "0", "2"}},
      {"1\r\r2", {"1", "0", "2"}},
      {"1\n\n2", {"1", "0", "2"}},
      {"1\n\r2", {"1", "0", "2"}},  // a line feed, then a carriage return
      {"\r\n", {"0"}},
      {"", {}},
      {"1\r\n2\x1a\r\n3", {"1", "2"}},
      {"1\r\n\x1a" "2\r\n3", {"1"}},
      {"\x1a" "1", {}},
  };
  // Also with reads of one byte each, so that a CR LF pair is split.
  for (std::size_t piece : {std::size_t{1} << 20, std::size_t{1}}) {
    for (const auto& c : cases) {
      Loaded loaded(c.text, piece);
      Lines codes;
      for (const Service* s : loaded.Services()) {
        codes.push_back(std::to_string(s->code()));
      }
      // PrintToString shows the line ends and character 26 as escapes, so that a failing case can
      // be told from its neighbours.
      EXPECT_EQ(codes, c.expected)
          << ::testing::PrintToString(std::string(c.text)) << ", pieces of "
          << piece;
    }
  }
}

struct ControlCase {
  const char* text;
  std::uint16_t timeTarget;
  std::uint16_t actionBudget;
  std::uint16_t stepLength;
  std::uint32_t seed;
  bool interactive;
};

// Equals 3890 * 65536 + 2590, where 3890 is 15 * 256 + 50 (seconds and hundredths) and 2590 is 10
// * 256 + 30 (hours and minutes). Change it together with the time set in Loaded.
constexpr std::uint32_t kTimeOfDaySeed = 254937630;  // 10:30:15.50

TEST(ScenarioReaderTest, ControlLines) {
  const ControlCase cases[] = {
      {"", 1000, 100, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n0:500\r\n1:20", 0, 20, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n1:20\r\n0:500", 500, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n1 : 2", 2, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n1 :5", 5, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n 1:5", 0, 5, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\nabc:1", 1, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n256:9", 9, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n0:70000", 4464, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n2", 1000, 100, 0, kTimeOfDaySeed, false},
      {"RIADENIE\r\n2:-5", 1000, 100, 65531, kTimeOfDaySeed, false},
      {"RIADENIE\r\n259:7", 1000, 100, 10, 7, false},
      {"RIADENIE\r\n3:5\r\n3:-1", 1000, 100, 10, 65535, false},
      {"RIADENIE\r\n3:0", 1000, 100, 10, 0, false},
      {"RIADENIE\r\n1:5\r\n", 0, 5, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n1:5\r\n\r\n", 0, 0, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n#5:1\r\n1:3", 0, 3, 10, kTimeOfDaySeed, false},
      {"RIADENIE\r\n2:5\r\nSLUZBY\r\n1:7", 1000, 100, 5, kTimeOfDaySeed, false},
      {"RIADENIE\r\n0:500\r\n1:7\r\n2:5\r\n3:9\r\nINTERAKT", 0, 0, 5, 9, true},
      {"INTERAKT\r\nRIADENIE\r\n0:500", 0, 0, 10, kTimeOfDaySeed, true},
      {"INTERAKT \r\nRIADENIE\r\n1:7", 0, 7, 10, kTimeOfDaySeed, false},
      {"interakt", 1000, 100, 10, kTimeOfDaySeed, false},
  };
  for (const auto& c : cases) {
    Loaded loaded(c.text);
    const Simulation& s = loaded.simulation;
    std::string text = ::testing::PrintToString(std::string(c.text));
    EXPECT_EQ(s.control.timeTarget, c.timeTarget) << text;
    EXPECT_EQ(s.control.actionBudget, c.actionBudget) << text;
    EXPECT_EQ(s.control.stepLength, c.stepLength) << text;
    EXPECT_EQ(s.world.random.seed(), c.seed) << text;
    EXPECT_EQ(s.control.interactive, c.interactive) << text;
    // Loading must not advance the simulated time.
    EXPECT_EQ(s.world.clock, 0) << text;
  }
}

TEST(ScenarioReaderTest, TheRuleKeysTakeZeroOrOne) {
  struct RuleCase {
    const char* text;
    ArrivalRule arrivals;
    WorkRule work;
    TimeRule time = TimeRule::kSteps;
  };
  const RuleCase cases[] = {
      {"RIADENIE\r\n0:50", ArrivalRule::kStep, WorkRule::kFixed},
      {"RIADENIE\r\n4:1", ArrivalRule::kPoisson, WorkRule::kFixed},
      {"RIADENIE\r\n5:1", ArrivalRule::kStep, WorkRule::kExponential},
      {"RIADENIE\r\n4:1\r\n5:1\r\n4", ArrivalRule::kStep,
       WorkRule::kExponential},
      {"RIADENIE\r\n260:1\r\n261:$1", ArrivalRule::kPoisson,
       WorkRule::kExponential},
      {"RIADENIE\r\n4:65537", ArrivalRule::kPoisson, WorkRule::kFixed},
      {"RIADENIE\r\n6:1", ArrivalRule::kStep, WorkRule::kFixed,
       TimeRule::kEvents},
      {"RIADENIE\r\n6:1\r\n4:1\r\n262:0", ArrivalRule::kPoisson,
       WorkRule::kFixed, TimeRule::kSteps},
  };
  for (const auto& c : cases) {
    Loaded loaded(c.text);
    EXPECT_EQ(loaded.simulation.control.arrivals, c.arrivals) << c.text;
    EXPECT_EQ(loaded.simulation.control.work, c.work) << c.text;
    EXPECT_EQ(loaded.simulation.control.time, c.time) << c.text;
  }
}

TEST(ScenarioReaderTest, ControlKeyOutsideZeroToEightOrRuleOutsideZeroOneRejectsTheFile) {
  const char* texts[] = {
      "RIADENIE\r\n5:100",
      "RIADENIE\r\n4:2",
      "RIADENIE\r\n4:-1",
      "RIADENIE\r\n6:2",
      "RIADENIE\r\n6:-1",
      "RIADENIE\r\n9",
      "RIADENIE\r\n8:2",
      "RIADENIE\r\n255:1",
      "RIADENIE\r\n-1:0",
      "RIADENIE\r\n265:0",
      ("SLUZBY\r\n1:100:100:10:100:A:m\r\nZDROJE2\r\n1:1:5:R\r\nRIADENIE\r\n"
       "1:5\r\n9:9\r\n2:3"),
      "INTERAKT\r\nRIADENIE\r\n5:7",
  };
  for (const char* text : texts) {
    FakePlatform platform;
    platform.files["zuv.inp"] = text;
    EXPECT_EQ(RunProgram({}, platform), 0) << text;
    EXPECT_EQ(platform.output, "Problemy so vstupnym suborom\r\n") << text;
    EXPECT_EQ(platform.files.size(), 1u) << text << ": no event log";
  }
}

// What the costs section keeps: money per hour by resource code, money per
// unit by service code ("S" and the code, blanks between them allowed), the
// later line of a code winning; numbers as the other sections read them,
// and a cost below 0 or above 2500000 read as 0.
TEST(ScenarioReaderTest, TheCostsSectionKeepsCostsByCode) {
  const std::string text =
      "NAKLADY\r\n10:8.50\r\nS 1:0.40\r\nS2:1e1\r\n11:1,5\r\n266:3\r\n10:9\r\n"
      "S 1:-2\r\n12\r\n13:2500000\r\n14:2500000.01\r\n15:12345678901234567890\r\n"
      "RIADENIE\r\n2:5";
  MemoryInput input(text);
  LineReader lines(input, "s.inp", LineReader::Substitute::kEndsText);
  World world;
  RunControl control;
  ScenarioOutcome outcome = ReadScenario(lines, world, control);
  ASSERT_EQ(outcome.kind, ScenarioOutcome::Kind::kRead);
  // 266 is code 10, as every code keeps 8 bits; 10:9 comes after it.
  EXPECT_EQ(outcome.scenario.costs.perHour,
            (std::map<std::uint8_t, double>{
                {10, 9}, {11, 0}, {12, 0}, {13, 2500000}, {14, 0}, {15, 0}}));
  EXPECT_EQ(outcome.scenario.costs.perUnit, (std::map<std::uint8_t, double>{{1, 0}, {2, 10}}));
  EXPECT_EQ(control.stepLength, 5);
}

}  // namespace
}  // namespace zuv
