// Visits and skills: the sections' lines and where they are read, and the
// runs of customers who go on to another service and of resources that
// perform more than one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"

namespace zuv {
namespace {

ScenarioOutcome Read(const std::string& text, World& world,
                     RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  return ReadScenario(lines, world, control);
}

constexpr char kSalon[] =
    "SLUZBY\n1:100:100:120:1000:Umyvanie:ks\n2:100:100:0:1500:Strih:ks\n"
    "3:100:100:0:3000:Farba:ks\nZDROJE2\n10:1:150:Jana\n11:2:600:Eva\n"
    "12:3:900:Monika\n";

TEST(RoutesTest, TheSectionsAreReadOnlyByTheEventRule) {
  struct Case {
    std::string text;
    bool read;
    int line;  // of the rejected file: the first section's keyword
  };
  const std::string routes = "TRASY\n1:2:80\n";
  const std::string skills = "ZRUCNOSTI\n12:2:700\n";
  const std::vector<Case> cases = {
      {kSalon + routes + skills + "RIADENIE\n0:100\n6:1\n", true, 0},
      {kSalon + routes + "RIADENIE\n0:100\n", false, 9},
      {kSalon + skills + "RIADENIE\n6:0\n", false, 9},
      {kSalon + std::string("RIADENIE\n6:1\n6:0\n") + skills + routes, false,
       12},
  };
  for (const Case& c : cases) {
    World world;
    RunControl control;
    ScenarioOutcome outcome = Read(c.text, world, control);
    EXPECT_EQ(outcome.kind == ScenarioOutcome::Kind::kRead, c.read) << c.text;
    if (c.read) continue;
    EXPECT_EQ(outcome.key, 6) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
    EXPECT_TRUE(outcome.needsEvents) << c.text;
  }
}

TEST(RoutesTest, LinesAreKeptInFileOrderWithBothReadingsOfTheValue) {
  World world;
  RunControl control;
  ASSERT_EQ(Read(std::string(kSalon) +
                     "RIADENIE\n6:1\nTRASY\n1:2:80\n1:3:20\n2:1:5:x\n"
                     "ZRUCNOSTI\n12:2:700\n10:3:2.5\n11:1\n",
                 world, control)
                .kind,
            ScenarioOutcome::Kind::kRead);
  const std::vector<Route>& routes = world.routes.routes();
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[0].code, 1);
  EXPECT_EQ(routes[0].next, 2);
  EXPECT_EQ(routes[0].share, 80);
  EXPECT_EQ(routes[1].next, 3);
  EXPECT_EQ(routes[2].code, 2);
  EXPECT_EQ(routes[2].share, 5);
  const std::vector<Skill>& skills = world.routes.skills();
  ASSERT_EQ(skills.size(), 3u);
  EXPECT_EQ(skills[0].resource, 12);
  EXPECT_EQ(skills[0].service, 2);
  EXPECT_EQ(skills[0].duration, 700);
  EXPECT_EQ(skills[0].speed, 700.0);
  // A real reads as a speed; a duration takes whole numbers only.
  EXPECT_EQ(skills[1].speed, 2.5);
  EXPECT_EQ(skills[1].duration, 0);
  EXPECT_EQ(skills[2].duration, 0);
}

}  // namespace
}  // namespace zuv
