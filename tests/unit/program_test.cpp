// Whole runs of the program on the fake platform.
#include <gtest/gtest.h>

#include "shell/program.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;

TEST(ProgramTest, BatchRunToTimeTargetEndsAtClock990) {
  FakePlatform platform;
  platform.files["zuv.inp"] =
      "SLUZBY\r\n1:100:100:0:100:A:m\r\nRIADENIE\r\n0:1000\r\n";
  // With no arguments the scenario is taken from zuv.inp, so that key must be filled before the
  // call.
  EXPECT_EQ(RunProgram({}, platform), 0);
  EXPECT_EQ(platform.files["zuv.out"],
            "TRZBA: 0.00\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n");
  EXPECT_EQ(platform.output, "");
}

TEST(ProgramTest, MissingScenarioIsError2WithoutEventLog) {
  FakePlatform platform;
  EXPECT_EQ(RunProgram({"none.inp"}, platform), 2);
  EXPECT_EQ(platform.output, "Chyba 2: subor sa neda otvorit: none.inp\r\n");
  // count() leaves the map as it is, whereas operator[] would insert an empty entry and hide
  // whether the file was created.
  EXPECT_EQ(platform.files.count("zuv.out"), 0u);
}

}  // namespace
}  // namespace zuv
