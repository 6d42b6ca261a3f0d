// The usage and version texts, and the command lines that do not ask for
// them.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/program.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;

// Splits at CR LF; fails the test on a line end of any other form.
std::vector<std::string> Lines(const std::string& text) {
  // Text that ends in CR LF adds no empty last entry: "a\r\nb\r\n" gives {"a", "b"}, and empty
  // text gives no lines at all.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line has no CR LF: " << text.substr(at);
      break;
    }
    std::string line = text.substr(at, end - at);
    // The search stops only at a full CR LF pair, so a lone CR or LF stays inside the piece and is
    // caught here: "a\nb\r\n" yields the single line "a\nb", which fails.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

TEST(HelpTest, HelpAndLongHelpWriteTheSameUsageText) {
  std::string first;
  for (const char* flag : {"-h", "--help"}) {
    SCOPED_TRACE(flag);
    FakePlatform platform;
    // A scenario is in place, so the zero counts below come from the flag and not from a lack of
    // input.
    platform.files["zuv.inp"] = "RIADENIE\r\n0:0\r\n";
    EXPECT_EQ(RunProgram({flag}, platform), 0);
    // Nothing is read or created: no scenario is run.
    EXPECT_EQ(platform.Count(FakePlatform::Op::kOpen), 0);
    EXPECT_EQ(platform.Count(FakePlatform::Op::kCreate), 0);

    std::vector<std::string> lines = Lines(platform.output);
    // Must be fatal, since lines[0] is read next and empty output would leave the vector empty.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Pouzitie: zuv ", 0), 0u) << lines[0];
    std::string all;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 79u) << line;
      for (char c : line) {
        // The range also rejects tabs, and bytes above 127 fail it whether char is signed or not.
        EXPECT_TRUE(c >= 32 && c < 127) << "not plain ASCII: " << line;
      }
      // Joining with a line feed means that a needed text such as "man zuv" is found only when it
      // stands unbroken on one line.
      all += line + "\n";
    }
    for (const char* needed : {"zuv.inp", "zuv.out", "INTERAKT", "--help",
                               "--version", "man zuv"}) {
      EXPECT_NE(all.find(needed), std::string::npos) << needed;
    }
    // The "-h" pass stores its output, and the "--help" pass must then match it byte for byte.
    if (first.empty()) first = platform.output;
    EXPECT_EQ(platform.output, first);
  }
}

TEST(HelpTest, VersionIsNameAndProjectVersion) {
  FakePlatform platform;
  EXPECT_EQ(RunProgram({"--version"}, platform), 0);
  EXPECT_EQ(platform.output, std::string("zuv ") + ZUV_VERSION + "\r\n");
  EXPECT_EQ(platform.Count(FakePlatform::Op::kOpen), 0);
}

// Anything but a lone flag is a command line of file names.
TEST(HelpTest, OtherCommandLinesNameTheScenarioFile) {
  // Flags match exactly: another case, a missing dash, a trailing space or a second argument makes
  // the first argument a file name.
  const std::vector<std::vector<std::string>> cases = {
      {"-h", "zaznam.out"}, {"--help", "zaznam.out"}, {"--version", "x"},
      {"-H"},  {"-help"},  {"--HELP"},  {"-v"},  {"--version "},  {"h"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    FakePlatform platform;
    // The fake platform holds no files, so the open fails with error 2, and the report shows which
    // argument was taken as the scenario.
    EXPECT_EQ(RunProgram(arguments, platform), 2);
    EXPECT_EQ(platform.output,
              "Chyba 2: subor sa neda otvorit: " + arguments[0] + "\r\n");
  }
}

TEST(HelpTest, ScenarioFileNamedLikeTheFlagRunsWithASecondArgument) {
  FakePlatform platform;
  // With a target of 0 and no arrivals, the log holds just the end-of-run report.
  platform.files["-h"] = "SLUZBY\r\n1:100:100:0:100:A:m\r\nRIADENIE\r\n0:0\r\n";
  EXPECT_EQ(RunProgram({"-h", "log"}, platform), 0);
  EXPECT_EQ(platform.output, "");
  EXPECT_EQ(platform.files["log"],
            "TRZBA: 0.00\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n");
}

TEST(HelpTest, ALostWriteOfTheTextIsReported) {
  struct Case {
    const char* flag;
    int code;
  };
  for (Case c : {Case{"-h", kDiskFull}, Case{"--version", EIO}}) {
    SCOPED_TRACE(c.flag);
    FakePlatform platform;
    platform.FailAt(FakePlatform::Op::kOutputWrite, 1, c.code);
    EXPECT_EQ(RunProgram({c.flag}, platform), c.code);
  }
}

}  // namespace
}  // namespace zuv
