// Failure paths: every open, read, create, write and close on the program's
// road is made to fail, one at a time, on the fake platform. A failure ends
// the run at once with the one-line report, on a line of its own, and the
// error number as exit status; the report goes to standard output, or to
// standard error when standard output itself failed. Nothing reaches the
// event log after it, and a scenario that fails creates no event log.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "model/request.h"
#include "model/service.h"
#include "shell/program.h"
#include "shell/simulation.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;
using Op = FakePlatform::Op;

// One arrival of quantity 1.00 every step of 10 s, whatever the draws; one
// duration resource that takes 15 s. Steps at clock 0, 10, 20 and 30; the
// run ends at clock 40 with one action in progress and two requests waiting.
constexpr char kBatch[] =
    "SLUZBY\r\n"
    "1:100:100:20:1200:S1:kg\r\n"
    "ZDROJE2\r\n"
    "5:1:15:R1\r\n"
    "RIADENIE\r\n"
    "0:50\r\n";

constexpr char kBatchLog[] =
    "ZAC cas: 10\tsluzba:  S1\tobsluha: R1\tmn.: 1.00kg\tcena: 12.00\r\n"
    "KON cas: 25\tsluzba: S1\tobsluha: R1\r\n"
    "ZAC cas: 30\tsluzba:  S1\tobsluha: R1\tmn.: 1.00kg\tcena: 12.00\r\n"
    "TRZBA: 24.00\r\n"
    "VYKONAVA SA\r\n"
    "cas: 45\tsluzba: S1\tobsluha: R1\r\n"
    "CAKA NA VYKONANIE\r\n"
    "sluzba: S1\tmn.: 1.00kg\tcena: 12.00\r\n"
    "sluzba: S1\tmn.: 1.00kg\tcena: 12.00\r\n";

// The same model in interactive mode, driven by kSession.
constexpr char kInteractive[] =
    "INTERAKT\r\n"
    "SLUZBY\r\n"
    "1:100:100:20:1200:S1:kg\r\n"
    "ZDROJE2\r\n"
    "5:1:15:R1\r\n";

constexpr char kSession[] = "v 20\nz\nf\nt\nq\n";

// What reaches standard output, one entry per write: the console shows each
// line (and each prompt) at once.
const std::vector<std::string> kSessionWrites = {
    ":",
    "ZAC cas: 10\tsluzba:  S1\tobsluha: R1\tmn.: 1.00kg\tcena: 12.00\r\n",
    "TRZBA: 12.00\r\n",
    ":",
    "ZDROJE\r\n",
    "ID   5\tsluzba:   1\tpopis: R1\tdoba:     15\tvolny: FALSE\r\n",
    ":",
    "FRONTA\r\n",
    "sluzba: S1\tmn.: 1.00kg\tcena: 12.00\r\n",
    ":",
    "20\r\n",
    ":",
};

// Only the budget keeps the run going, and nothing can ever complete.
constexpr char kEndless[] =
    "SLUZBY\r\n"
    "1:100:100:0:100:A:m\r\n"
    "RIADENIE\r\n"
    "1:5\r\n";

constexpr char kRejected[] = "RIADENIE\r\n9:1\r\n";

constexpr char kEndlessNotice[] = "Ciel simulacie sa neda dosiahnut\r\n";
constexpr char kShortReport[] =
    "TRZBA: 0.00\r\nVYKONAVA SA\r\nCAKA NA VYKONANIE\r\n";

std::string Joined(const std::vector<std::string>& pieces, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += pieces[i];
  return text;
}

struct Outcome {
  int status;
  std::string output;
  std::string error;
  bool logCreated;
  std::string log;
};

struct Failure {
  Op op;
  int nth;
  int code;
};

// Runs the program on `scenario` (as s.inp, with the event log log.out) and
// `input`, with the one failure given, if any.
Outcome RunCase(const std::string& scenario, const std::string& input,
            const Failure* failure = nullptr) {
  FakePlatform platform;
  platform.files["s.inp"] = scenario;
  platform.input = input;
  if (failure != nullptr) {
    platform.FailAt(failure->op, failure->nth, failure->code);
  }
  Outcome run;
  run.status = RunProgram({"s.inp", "log.out"}, platform);
  run.output = platform.output;
  run.error = platform.error;
  auto log = platform.files.find("log.out");
  run.logCreated = log != platform.files.end();
  run.log = run.logCreated ? log->second : std::string();
  return run;
}

Outcome RunFailing(const std::string& scenario, const std::string& input, Op op,
               int nth, int code) {
  Failure failure{op, nth, code};
  return RunCase(scenario, input, &failure);
}

TEST(FailureTest, FixturesRunToTheirEndWithoutFailures) {
  Outcome batch = RunCase(kBatch, "");
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.output, "");
  EXPECT_EQ(batch.log, kBatchLog);

  Outcome session = RunCase(kInteractive, kSession);
  EXPECT_EQ(session.status, 0);
  EXPECT_EQ(session.output, Joined(kSessionWrites, kSessionWrites.size()));
  EXPECT_FALSE(session.logCreated);

  Outcome endless = RunCase(kEndless, "");
  EXPECT_EQ(endless.status, 0);
  EXPECT_EQ(endless.output, kEndlessNotice);
  EXPECT_EQ(endless.log, kShortReport);

  Outcome rejected = RunCase(kRejected, "");
  EXPECT_EQ(rejected.status, 0);
  EXPECT_EQ(rejected.output, "Problemy so vstupnym suborom\r\n");
  EXPECT_FALSE(rejected.logCreated);
}

// Each failure on the way in: the report names the scenario file or the
// event log, no event log is created when the scenario fails, and nothing
// is written to the event log when it cannot be created.
TEST(FailureTest, OpenReadCloseAndCreateFailuresOnTheWayIn) {
  struct Case {
    const char* label;
    Op op;
    int nth;
    int code;
    const char* report;
  };
  const Case cases[] = {
      {"missing scenario", Op::kOpen, 1, ENOENT,
       "Chyba 2: subor sa neda otvorit: s.inp\r\n"},
      {"scenario without access", Op::kOpen, 1, EACCES,
       "Chyba 13: subor sa neda otvorit: s.inp\r\n"},
      {"scenario is a directory", Op::kRead, 1, EISDIR,
       "Chyba 21: chyba pri citani suboru: s.inp\r\n"},
      {"scenario read fails", Op::kRead, 1, EIO,
       "Chyba 5: chyba pri citani suboru: s.inp\r\n"},
      {"scenario read fails at its end", Op::kRead, 2, EIO,
       "Chyba 5: chyba pri citani suboru: s.inp\r\n"},
      {"scenario close fails", Op::kFileClose, 1, EIO,
       "Chyba 5: chyba pri zatvarani suboru: s.inp\r\n"},
      {"event log folder missing", Op::kCreate, 1, ENOENT,
       "Chyba 2: subor sa neda vytvorit: log.out\r\n"},
      {"event log without access", Op::kCreate, 1, EACCES,
       "Chyba 13: subor sa neda vytvorit: log.out\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Outcome run = RunFailing(kBatch, "", c.op, c.nth, c.code);
    EXPECT_EQ(run.status, c.code);
    EXPECT_EQ(run.output, c.report);
    EXPECT_FALSE(run.logCreated);
  }
}

// A scenario read in pieces of 4 bytes fails at every read in turn,
// including the last one that finds the end of the file.
TEST(FailureTest, EveryScenarioReadCanFail) {
  FakePlatform probe;
  probe.files["s.inp"] = kBatch;
  probe.readPiece = 4;
  ASSERT_EQ(RunProgram({"s.inp", "log.out"}, probe), 0);
  int reads = probe.Count(Op::kRead);
  ASSERT_EQ(reads, static_cast<int>((sizeof kBatch - 1 + 3) / 4) + 1);

  for (int nth = 1; nth <= reads; ++nth) {
    SCOPED_TRACE(nth);
    FakePlatform platform;
    platform.files["s.inp"] = kBatch;
    platform.readPiece = 4;
    platform.FailAt(Op::kRead, nth, EIO);
    EXPECT_EQ(RunProgram({"s.inp", "log.out"}, platform), EIO);
    EXPECT_EQ(platform.output, "Chyba 5: chyba pri citani suboru: s.inp\r\n");
    EXPECT_EQ(platform.files.count("log.out"), 0u);
  }
}

// The event log is complete only after its close: a failed close (or the
// flush before it) is reported, never an exit status of 0.
TEST(FailureTest, EventLogWriteOrCloseFailingAtTheEnd) {
  Outcome lost = RunFailing(kBatch, "", Op::kFileWrite, 1, EIO);
  EXPECT_EQ(lost.status, EIO);
  EXPECT_EQ(lost.output, "Chyba 5: chyba pri zapise do suboru: log.out\r\n");
  EXPECT_EQ(lost.log, "");

  Outcome full = RunFailing(kBatch, "", Op::kFileWrite, 1, kDiskFull);
  EXPECT_EQ(full.status, kDiskFull);
  EXPECT_EQ(full.output, "Chyba 101: disk je plny: log.out\r\n");
  std::string half(kBatchLog, (sizeof kBatchLog - 1) / 2);
  EXPECT_EQ(full.log, half);

  // The first close is the scenario's, the second the event log's.
  Outcome close = RunFailing(kBatch, "", Op::kFileClose, 2, EIO);
  EXPECT_EQ(close.status, EIO);
  EXPECT_EQ(close.output, "Chyba 5: chyba pri zatvarani suboru: log.out\r\n");
  EXPECT_EQ(close.log, kBatchLog);

  Outcome closeFull = RunFailing(kBatch, "", Op::kFileClose, 2, kDiskFull);
  EXPECT_EQ(closeFull.status, kDiskFull);
  EXPECT_EQ(closeFull.output, "Chyba 101: disk je plny: log.out\r\n");
}

// A long batch run writes its event log in several blocks. Failing each
// block write in turn: the log holds exactly the blocks before it (and, on a
// full disk, the part of the failed block that fitted), and nothing after.
TEST(FailureTest, MidRunEventLogWritesFail) {
  std::string scenario = kBatch;
  scenario.replace(scenario.find("0:50"), 4, "0:30000");
  Outcome whole = RunCase(scenario, "");
  ASSERT_EQ(whole.status, 0);

  FakePlatform probe;
  probe.files["s.inp"] = scenario;
  ASSERT_EQ(RunProgram({"s.inp", "log.out"}, probe), 0);
  int writes = probe.Count(Op::kFileWrite);
  ASSERT_GE(writes, 3);  // several blocks, so some fail in mid-run

  std::size_t block = whole.log.size() / static_cast<std::size_t>(writes - 1);
  for (int nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE(nth);
    Outcome lost = RunFailing(scenario, "", Op::kFileWrite, nth, EIO);
    EXPECT_EQ(lost.status, EIO);
    EXPECT_EQ(lost.output, "Chyba 5: chyba pri zapise do suboru: log.out\r\n");
    EXPECT_EQ(whole.log.compare(0, lost.log.size(), lost.log), 0);
    EXPECT_LE(lost.log.size(), static_cast<std::size_t>(nth - 1) * block);

    Outcome full = RunFailing(scenario, "", Op::kFileWrite, nth, kDiskFull);
    EXPECT_EQ(full.status, kDiskFull);
    EXPECT_EQ(full.output, "Chyba 101: disk je plny: log.out\r\n");
    EXPECT_EQ(whole.log.compare(0, full.log.size(), full.log), 0);
    EXPECT_GT(full.log.size(), lost.log.size());
    EXPECT_LT(full.log.size(), whole.log.size());
  }
}

// Batch mode writes to standard output only the rejection message and the
// notice of a run that cannot end; either write can fail, and the report
// then goes to standard error.
TEST(FailureTest, BatchConsoleWritesFail) {
  Outcome rejected = RunFailing(kRejected, "", Op::kOutputWrite, 1, EIO);
  EXPECT_EQ(rejected.status, EIO);
  EXPECT_EQ(rejected.output, "");
  EXPECT_EQ(rejected.error,
            "Chyba 5: chyba pri zapise na standardny vystup\r\n");
  EXPECT_FALSE(rejected.logCreated);

  // The notice comes before the end-of-run report, which is never written.
  Outcome endless = RunFailing(kEndless, "", Op::kOutputWrite, 1, EIO);
  EXPECT_EQ(endless.status, EIO);
  EXPECT_EQ(endless.output, "");
  EXPECT_EQ(endless.error,
            "Chyba 5: chyba pri zapise na standardny vystup\r\n");
  EXPECT_TRUE(endless.logCreated);
  EXPECT_EQ(endless.log, "");

  Outcome full = RunFailing(kEndless, "", Op::kOutputWrite, 1, kDiskFull);
  EXPECT_EQ(full.status, kDiskFull);
  EXPECT_EQ(full.output,
            std::string(kEndlessNotice, (sizeof kEndlessNotice - 1) / 2));
  EXPECT_EQ(full.error,
            "Chyba 101: chyba pri zapise na standardny vystup\r\n");
}

// A report that standard output does not take (a file's failure, reported
// where standard output has gone too) goes to standard error.
TEST(FailureTest, ReportThatStandardOutputRefusesGoesToStandardError) {
  FakePlatform platform;
  platform.files["s.inp"] = kBatch;
  platform.FailAt(Op::kFileWrite, 1, EPIPE);
  platform.FailAt(Op::kOutputWrite, 1, EPIPE);
  EXPECT_EQ(RunProgram({"s.inp", "log.out"}, platform), EPIPE);
  EXPECT_EQ(platform.output, "");
  EXPECT_EQ(platform.error, "Chyba 32: chyba pri zapise do suboru: log.out\r\n");
}

// Interactive mode: the prompt, the event-log lines, the stretch revenue and
// the replies all go to standard output, one write each. Failing the n-th
// write leaves exactly the writes before it, and the report on standard
// error.
TEST(FailureTest, EveryInteractiveWriteCanFail) {
  const std::size_t writes = kSessionWrites.size();
  for (std::size_t nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE(nth);
    Outcome lost = RunFailing(kInteractive, kSession, Op::kOutputWrite,
                          static_cast<int>(nth), EIO);
    EXPECT_EQ(lost.status, EIO);
    EXPECT_EQ(lost.output, Joined(kSessionWrites, nth - 1));
    EXPECT_EQ(lost.error, "Chyba 5: chyba pri zapise na standardny vystup\r\n");
    EXPECT_FALSE(lost.logCreated);

    Outcome full = RunFailing(kInteractive, kSession, Op::kOutputWrite,
                          static_cast<int>(nth), kDiskFull);
    const std::string& piece = kSessionWrites[nth - 1];
    EXPECT_EQ(full.status, kDiskFull);
    EXPECT_EQ(full.output, Joined(kSessionWrites, nth - 1) +
                               piece.substr(0, piece.size() / 2));
    EXPECT_EQ(full.error,
              "Chyba 101: chyba pri zapise na standardny vystup\r\n");
  }
}

// Standard input read a byte at a time: a failure at any byte of a command
// line ends the program right after that line's prompt, with the report on
// the next line.
TEST(FailureTest, EveryConsoleReadCanFail) {
  // The number of the prompt (counted from 1) at which each byte of kSession
  // is read.
  std::vector<int> promptOfByte;
  int prompt = 1;
  for (const char* at = kSession; *at != '\0'; ++at) {
    promptOfByte.push_back(prompt);
    if (*at == '\n') ++prompt;
  }
  // The writes up to and including each prompt.
  std::vector<std::size_t> writesThroughPrompt = {0};
  for (std::size_t i = 0; i < kSessionWrites.size(); ++i) {
    if (kSessionWrites[i] == ":") writesThroughPrompt.push_back(i + 1);
  }

  for (std::size_t nth = 1; nth <= promptOfByte.size(); ++nth) {
    SCOPED_TRACE(nth);
    FakePlatform platform;
    platform.files["s.inp"] = kInteractive;
    platform.input = kSession;
    platform.readPiece = 1;
    platform.FailAt(Op::kInputRead, static_cast<int>(nth), EIO);
    EXPECT_EQ(RunProgram({"s.inp"}, platform), EIO);
    std::size_t shown =
        writesThroughPrompt[static_cast<std::size_t>(promptOfByte[nth - 1])];
    EXPECT_EQ(platform.output,
              Joined(kSessionWrites, shown) +
                  "\r\nChyba 5: chyba pri citani standardneho vstupu\r\n");
    EXPECT_EQ(platform.files.count("zuv.out"), 0u);
  }
}

// The strongest form: for every kind of operation, every operation that a
// normal run attempts is made to fail in turn. Whatever fails, the run ends
// with that error's number and its report as the last line, on a line of
// its own (on standard error when standard output failed), never with 0,
// and the event log holds no more than the normal run wrote.
TEST(FailureTest, SweepOverEveryOperationOfEveryRun) {
  struct Fixture {
    const char* label;
    std::string scenario;
    const char* input;
  };
  const Fixture fixtures[] = {
      {"batch", kBatch, ""},
      {"interactive", kInteractive, kSession},
      {"endless", kEndless, ""},
      {"rejected", kRejected, ""},
      {"endless interactive", std::string("INTERAKT\r\n") + kEndless,
       "a 1\nt\nh\nq\n"},
  };
  const Op ops[] = {Op::kOpen,      Op::kCreate,     Op::kRead,
                    Op::kFileWrite, Op::kFileClose,  Op::kInputRead,
                    Op::kOutputWrite};
  int failures = 0;
  for (const Fixture& fixture : fixtures) {
    const std::string& scenario = fixture.scenario;
    FakePlatform probe;
    probe.files["s.inp"] = scenario;
    probe.input = fixture.input;
    probe.readPiece = 3;
    ASSERT_EQ(RunProgram({"s.inp", "log.out"}, probe), 0) << fixture.label;
    std::string normalLog = probe.files.count("log.out") != 0
                                ? probe.files["log.out"]
                                : std::string();
    for (Op op : ops) {
      for (int nth = 1; nth <= probe.Count(op); ++nth) {
        for (int code : {EIO, kDiskFull}) {
          SCOPED_TRACE(std::string(fixture.label) + " op " +
                       std::to_string(static_cast<int>(op)) + " #" +
                       std::to_string(nth) + " code " + std::to_string(code));
          FakePlatform platform;
          platform.files["s.inp"] = scenario;
          platform.input = fixture.input;
          platform.readPiece = 3;
          platform.FailAt(op, nth, code);
          int status = RunProgram({"s.inp", "log.out"}, platform);
          ++failures;
          EXPECT_EQ(status, code);
          std::string report = "Chyba " + std::to_string(code) + ": ";
          const std::string& reported =
              op == Op::kOutputWrite ? platform.error : platform.output;
          std::size_t last = reported.rfind(report);
          ASSERT_NE(last, std::string::npos) << reported;
          EXPECT_TRUE(last == 0 || reported[last - 1] == '\n') << reported;
          EXPECT_EQ(reported.find("\r\n", last), reported.size() - 2);
          auto log = platform.files.find("log.out");
          if (log != platform.files.end()) {
            EXPECT_EQ(normalLog.compare(0, log->second.size(), log->second), 0);
          }
          if (op == Op::kOpen || op == Op::kRead ||
              (op == Op::kFileClose && nth == 1)) {
            EXPECT_EQ(log, platform.files.end());
          }
        }
      }
    }
  }
  EXPECT_GT(failures, 100);
}

// A run that looks stuck but is not: the budget keeps it going, no action
// is in progress and the counted service gets no arrivals (its mean gap is
// 0), but a request of that service is waiting and a resource can take it.
// The run must finish that work instead of giving up.
TEST(FailureTest, WaitingRequestKeepsABudgetRunAlive) {
  FakePlatform platform;
  platform.files["s.inp"] =
      "SLUZBY\r\n1:100:100:0:1200:S1:kg\r\n"
      "ZDROJE2\r\n5:1:15:R1\r\n"
      "RIADENIE\r\n1:1\r\n";
  Simulation simulation(platform);
  std::string scenario = "s.inp";
  std::string log = "log.out";
  simulation.Init(scenario, log);
  const auto* service = As<Service>(simulation.world.services->First());
  simulation.world.queue->Append(Request(service, 100));
  simulation.Run();
  simulation.Done();
  EXPECT_EQ(platform.output, "");
  EXPECT_EQ(platform.files["log.out"],
            "ZAC cas: 0\tsluzba:  S1\tobsluha: R1\tmn.: 1.00kg\tcena: 12.00\r\n"
            "KON cas: 15\tsluzba: S1\tobsluha: R1\r\n"
            "TRZBA: 12.00\r\n"
            "VYKONAVA SA\r\n"
            "CAKA NA VYKONANIE\r\n");
}

// A clock that stands still never reaches the time target: with only the
// budget left to decide and no counted completion possible, the run ends
// with the notice instead of spinning. Batch mode with the default targets
// (1000 s and 100 actions), and an interactive advance by actions taken at
// clock 39990, where the time target 0 lies ahead.
TEST(FailureTest, StandingClockWithAnUnreachableBudgetEnds) {
  Outcome batch =
      RunCase("SLUZBY\r\n1:100:100:0:100:A:m\r\nRIADENIE\r\n2:0\r\n", "");
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.output, kEndlessNotice);
  EXPECT_EQ(batch.log, kShortReport);

  // The advance by time stops at once when the step length becomes 0; the
  // advance by actions that follows has only its budget left.
  Outcome session = RunCase("INTERAKT\r\nSLUZBY\r\n1:100:100:0:100:A:m\r\n",
                        "v 30000\nv 9990\nd 0\na 3\nt\nq\n");
  EXPECT_EQ(session.status, 0);
  EXPECT_EQ(session.output, std::string(":TRZBA: 0.00\r\n") +
                                ":TRZBA: 0.00\r\n" +
                                ":TRZBA: 0.00\r\n" + kEndlessNotice +
                                ":TRZBA: 0.00\r\n" + kEndlessNotice +
                                ":39990\r\n:");
}

}  // namespace
}  // namespace zuv
