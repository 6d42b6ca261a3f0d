// Simulation::Init: the state after reading, the code sets and the event log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/program.h"
#include "shell/simulation.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;

// Asks the set about every code from 0 to 255, so the result is ascending and free of duplicates
// and can be compared with a literal list. The counter is an int because a std::uint8_t would wrap
// from 255 to 0 and never end the loop.
std::vector<int> Members(const CodeSet& set) {
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code) {
    if (set.Contains(static_cast<std::uint8_t>(code))) codes.push_back(code);
  }
  return codes;
}

class SimulationInitTest : public ::testing::Test {
 protected:
  void Init(const std::string& text) {
    // The scenario must be in the fake file table before Init runs, since Init gets only the two
    // names.
    platform.files[scenarioName] = text;
    simulation.Init(scenarioName, eventLogName);
  }

  std::string scenarioName = "s.inp";
  std::string eventLogName = "s.out";
  // Declared before the simulation, which is constructed from it; members are built in the order
  // of declaration and destroyed in reverse.
  FakePlatform platform;
  Simulation simulation{platform};
};

TEST_F(SimulationInitTest, EmptyFileKeepsTheDefaultsAndCreatesTheEventLog) {
  // With old content in place, the check for an empty file below shows that Init replaces the log
  // instead of appending to it.
  platform.files[eventLogName] = "an old event log";
  Init("");
  EXPECT_TRUE(simulation.world.services->IsEmpty());
  EXPECT_TRUE(simulation.world.resources->IsEmpty());
  EXPECT_TRUE(simulation.world.queue->IsEmpty());
  EXPECT_TRUE(simulation.world.actions->IsEmpty());
  EXPECT_TRUE(simulation.world.allServices.IsEmpty());
  EXPECT_TRUE(simulation.world.allResources.IsEmpty());
  EXPECT_TRUE(simulation.control.countedServices.IsEmpty());
  EXPECT_TRUE(simulation.consoleState.countedResources.IsEmpty());
  EXPECT_EQ(simulation.control.timeTarget, 1000);
  EXPECT_EQ(simulation.control.actionBudget, 100);
  EXPECT_EQ(simulation.control.stepLength, 10);
  EXPECT_FALSE(simulation.control.interactive);
  EXPECT_EQ(simulation.world.revenue, 0.0);
  EXPECT_NE(simulation.world.eventLog, &simulation.console);
  EXPECT_EQ(platform.files[eventLogName], "");
  simulation.Done();
  EXPECT_EQ(platform.files[eventLogName], "");
  EXPECT_EQ(platform.output, "");
}

TEST_F(SimulationInitTest, CodeSetsHoldEachDeclaredCodeOnce) {
  Init(
      "1:100:100:10:100:A:m\r\n"
      "1:100:100:10:100:B:m\r\n"
      "3:100:100:10:100:C:m\r\n"
      "ZDROJE1\r\n7:1:50:R\r\n"
      "ZDROJE2\r\n7:3:5:S\r\n9:42:5:T\r\n");
  // Code 1 is declared by both A and B, and code 7 under both resource headings, yet each appears
  // once.
  EXPECT_EQ(Members(simulation.world.allServices), (std::vector<int>{1, 3}));
  EXPECT_EQ(Members(simulation.world.allResources), (std::vector<int>{7, 9}));
  EXPECT_EQ(simulation.control.countedServices, simulation.world.allServices);
  EXPECT_EQ(simulation.consoleState.countedResources, simulation.world.allResources);
  // The list, unlike the set, keeps both services with code 1: A, B and C make three.
  int services = 0;
  for (ListItem* item = simulation.world.services->First(); item != nullptr;
       item = simulation.world.services->Next()) {
    ++services;
  }
  EXPECT_EQ(services, 3);
}

TEST_F(SimulationInitTest, InteractiveClearsTheTargetsAndLogsToTheConsole) {
  // 0:500 comes before INTERAKT and 1:30 after it, and neither leaves a target behind; the step
  // length 7 from 2:7 survives.
  Init("RIADENIE\r\n0:500\r\n2:7\r\nINTERAKT\r\nRIADENIE\r\n1:30\r\n");
  EXPECT_TRUE(simulation.control.interactive);
  EXPECT_EQ(simulation.control.timeTarget, 0);
  EXPECT_EQ(simulation.control.actionBudget, 0);
  EXPECT_EQ(simulation.control.stepLength, 7);
  EXPECT_EQ(simulation.world.eventLog, &simulation.console);
  EXPECT_EQ(platform.files.count(eventLogName), 0u);
}

TEST(SimulationInitProgramTest, InteractiveRunCreatesNoEventLogFile) {
  FakePlatform platform;
  platform.files["s.inp"] = "1:100:100:0:100:A:m\r\nINTERAKT";
  platform.input = "s\nq\n";
  EXPECT_EQ(RunProgram({"s.inp", "s.out"}, platform), 0);
  // The first colon is the prompt that reads s, the last one the prompt that reads q, which prints
  // nothing more.
  EXPECT_EQ(platform.output,
            ":SLUZBY\r\n"
            "ID:   1\tpopis: A\trozsah: 100-100\tpriem. medzicas: 0\r\n:");
  EXPECT_EQ(platform.files.count("s.out"), 0u);
}

}  // namespace
}  // namespace zuv
