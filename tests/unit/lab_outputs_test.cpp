// How a zuvlab command ends, over the fake platform: its output files and
// its report on standard output are all put in place or none is, a signal
// after they are complete changes nothing, the outputs are checked before
// the work, and the command line never takes an option for a value.
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/program/lab_program.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

using testing::FakePlatform;
using Op = FakePlatform::Op;

constexpr char kScenario[] =
    "SLUZBY\r\n1:100:300:10:1200:Strihanie:ks\r\nZDROJE2\r\n5:1:15:Pomaly\r\n"
    "RIADENIE\r\n0:600\r\n3:1\r\n";

struct Ending {
  int status;
  std::string output;
  std::map<std::string, std::string> files;
};

// Runs `args` over the scenario s.inp and the files `before`, after
// `arrange` has set up the platform.
Ending RunOver(const std::vector<std::string>& args,
               const std::map<std::string, std::string>& before,
               void (*arrange)(FakePlatform&, int closes), int closes) {
  FakePlatform platform;
  platform.files = before;
  platform.files["s.inp"] = kScenario;
  arrange(platform, closes);
  Ending ending{RunLabProgram(args, platform), platform.output, platform.files};
  ending.files.erase("s.inp");
  return ending;
}

// Every command that writes files: each of its outputs stays as it was
// when the command fails or is stopped, even at its last moment, and is
// new when it succeeds, a signal that comes after its outputs were whole
// making no difference.
TEST(LabOutputsTest, EveryOutputOrNone) {
  const std::vector<std::vector<std::string>> commands = {
      {"stats", "s.inp", "--log", "log.txt"},
      {"replicate", "s.inp", "-n", "30", "--out", "o.csv"},
      {"report", "s.inp", "-n", "3", "-o", "r.html", "--svg", "d"},
  };
  struct Case {
    const char* label;
    // `closes`: how many files a whole run closes.
    void (*arrange)(FakePlatform&, int closes);
    int status;  // 0: every output new; else every output as before
    bool onReport = false;  // at the report on standard output (report has none)
  };
  const std::vector<Case> cases = {
      {"standard output on a full disk",
       [](FakePlatform& p, int) { p.FailAt(Op::kOutputWrite, 1, kDiskFull); }, kDiskFull,
       true},
      {"standard output failing",
       [](FakePlatform& p, int) { p.FailAt(Op::kOutputWrite, 1, EPIPE); }, EPIPE, true},
      {"the last file's close failing",
       [](FakePlatform& p, int closes) { p.FailAt(Op::kFileClose, closes, EIO); }, EIO},
      {"SIGTERM at the last file's close",
       [](FakePlatform& p, int closes) { p.RaiseAt(Op::kFileClose, closes, kTerminateSignal); },
       143},
      {"SIGHUP while the report is written",
       [](FakePlatform& p, int) { p.RaiseAt(Op::kOutputWrite, 1, kHangUpSignal); }, 0, true},
      {"SIGINT at the first rename",
       [](FakePlatform& p, int) { p.RaiseAt(Op::kRename, 1, kKeyboardSignal); }, 0},
  };
  for (const std::vector<std::string>& args : commands) {
    FakePlatform quiet;
    quiet.files["s.inp"] = kScenario;
    ASSERT_EQ(RunLabProgram(args, quiet), 0) << args[0] << ": " << quiet.error;
    const int closes = quiet.Count(Op::kFileClose);
    const std::string report = quiet.output;
    std::map<std::string, std::string> made = quiet.files;
    made.erase("s.inp");
    ASSERT_GE(made.size(), args[0] == "report" ? 3u : 1u) << args[0];
    std::map<std::string, std::string> before = made;
    for (auto& [name, text] : before) text = "before " + name;

    for (const Case& c : cases) {
      if (c.onReport && report.empty()) continue;
      SCOPED_TRACE(args[0] + ": " + c.label);
      const Ending ending = RunOver(args, before, c.arrange, closes);
      EXPECT_EQ(ending.status, c.status);
      EXPECT_EQ(ending.files, c.status == 0 ? made : before);
      if (c.status == 0) {
        EXPECT_EQ(ending.output, report);
      } else if (c.status > 128) {
        EXPECT_EQ(ending.output, "");
      }
    }
  }
}

// report begins its page's file and makes the charts' directory before it
// reads the scenario, so that a page it cannot write costs no work.
TEST(LabOutputsTest, ReportChecksItsOutputsFirst) {
  struct Case {
    const char* label;
    Op op;
  };
  for (const Case& c : {Case{"the page", Op::kCreate}, Case{"the directory", Op::kDirectory}}) {
    FakePlatform platform;
    platform.files["s.inp"] = kScenario;
    platform.FailAt(c.op, 1, EACCES);
    const std::vector<std::string> args = {"report", "s.inp", "-n", "3",
                                           "-o", "r.html", "--svg", "d"};
    EXPECT_EQ(RunLabProgram(args, platform), EACCES) << c.label;
    EXPECT_EQ(platform.Count(Op::kOpen), 0) << c.label;
    EXPECT_EQ(platform.files.size(), 1u) << c.label;
  }
}

// An open cut short by a stop signal (a named pipe that no writer has
// opened yet) ends as the signal does; one cut short by no stop signal
// stays the failure it is.
TEST(LabOutputsTest, AnOpenCutShortByASignalEndsAsTheSignal) {
  for (int signal : {0, kHangUpSignal, kKeyboardSignal, kTerminateSignal}) {
    FakePlatform platform;
    platform.files["s.inp"] = kScenario;
    platform.FailAt(Op::kOpen, 1, EINTR);
    if (signal != 0) platform.RaiseAt(Op::kOpen, 1, signal);
    const int status = signal != 0 ? 128 + signal : EINTR;
    const std::vector<std::string> args = {"stats", "s.inp"};
    EXPECT_EQ(RunLabProgram(args, platform), status) << signal;
    EXPECT_TRUE(platform.error.starts_with("Chyba " + std::to_string(status) + ": "))
        << platform.error;
  }
}

// An option's value left out is not taken from the option after it; a
// value that only starts with '-' is still a value.
TEST(LabOutputsTest, AnOptionIsNeverAValue) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;  // what standard error holds
  };
  for (const Case& c : std::vector<Case>{
           {{"stats", "s.inp", "--log", "--seed"}, 2, "volbe --log chyba hodnota"},
           {{"stats", "s.inp", "--log", "--seed", "3"}, 2, "volbe --log chyba hodnota"},
           {{"stats", "s.inp", "--log", "--help"}, 2, "volbe --log chyba hodnota"},
           {{"replicate", "s.inp", "-n", "--jobs", "2"}, 2, "volbe -n chyba hodnota"},
           {{"report", "s.inp", "-o", "--svg", "d"}, 2, "volbe -o chyba hodnota"},
           {{"stats", "s.inp", "--log", "-log.txt"}, 0, ""},
       }) {
    FakePlatform platform;
    platform.files["s.inp"] = kScenario;
    EXPECT_EQ(RunLabProgram(c.args, platform), c.status) << c.error;
    if (c.status != 0) {
      EXPECT_NE(platform.error.find(c.error), std::string::npos) << platform.error;
      EXPECT_EQ(platform.files.size(), 1u) << c.error;
    } else {
      EXPECT_EQ(platform.files.count("-log.txt"), 1u);
    }
  }
}

// A tab in a name would move the columns of the text reports: it is shown
// as \t, as the other control bytes are escaped.
TEST(LabOutputsTest, ATabInANameIsShownEscaped) {
  const std::string scenario =
      "SLUZBY\r\n1:100:300:10:1200:Stri\thanie:k\ts\r\nZDROJE2\r\n5:1:15:Po\tmaly\r\n"
      "RIADENIE\r\n0:600\r\n3:1\r\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;  // each somewhere in the output
  };
  for (const Case& c : std::vector<Case>{
           {{"stats", "s\t.inp"}, {"s\\t.inp", "1 Stri\\thanie  ", "5 Po\\tmaly  "}},
           {{"replicate", "s\t.inp", "-n", "3"}, {"s\\t.inp", "Stri\\thanie (k\\ts)"}},
           {{"compare", "s\t.inp", "s\t.inp", "-n", "3"}, {"s\\t.inp", "Po\\tmaly"}},
           {{"replicate", "s\t.inp", "-n", "3\t"}, {"nie '3\\t'"}},
       }) {
    FakePlatform platform;
    platform.files["s\t.inp"] = scenario;
    RunLabProgram(c.args, platform);
    const std::string shown = platform.output + platform.error;
    EXPECT_EQ(shown.find('\t'), std::string::npos) << c.args[0] << ":\n" << shown;
    for (const std::string& part : c.shown) {
      EXPECT_NE(shown.find(part), std::string::npos) << part << " in:\n" << shown;
    }
  }
}

}  // namespace
}  // namespace zuv::lab
