// Stop signals on the fake platform, which makes a signal arrive at a
// chosen step (the n-th look at the flag) or at a chosen read of standard
// input; and the form of the fatal report that ends an interrupted run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "shell/program.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;
using Op = FakePlatform::Op;

// One arrival a step of 10 s, one resource that takes 15 s: every step
// writes a line or two, up to clock 30000.
constexpr char kBatch[] =
    "SLUZBY\r\n1:100:100:20:1200:S1:kg\r\nZDROJE2\r\n5:1:15:R1\r\n"
    "RIADENIE\r\n0:30000\r\n";

constexpr char kInteractive[] =
    "INTERAKT\r\nSLUZBY\r\n1:100:100:20:1200:S1:kg\r\nZDROJE2\r\n5:1:15:R1\r\n";

struct Outcome {
  int status;
  std::string output;
  std::string error;
  std::string log;
  int closes;
};

Outcome RunWith(FakePlatform& platform, const std::string& scenario,
            const std::string& input) {
  platform.files["s.inp"] = scenario;
  platform.input = input;
  Outcome run;
  run.status = RunProgram({"s.inp", "log.out"}, platform);
  run.output = platform.output;
  run.error = platform.error;
  run.log = platform.files.count("log.out") ? platform.files["log.out"] : "";
  run.closes = platform.Count(Op::kFileClose);
  return run;
}

// The item lines of the end-of-run lists: the lines after "TRZBA", less
// the two headers.
int ListedLines(const std::string& log) {
  std::size_t at = log.find("TRZBA: ");
  int lines = 0;
  for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    ++lines;
  }
  return lines - 3;
}

// A batch run stopped after its n-th step: the event log holds the lines of
// the steps taken, whole (those of a run whose time target ends it after n
// steps), and no end-of-run report; it is closed; the report names the
// signal and the status is 128 + its number. A log written in several
// blocks is stopped in its first, middle and last block.
TEST(InterruptTest, BatchRunEndsAfterTheStepInProgress) {
  FakePlatform whole;
  Outcome normal = RunWith(whole, kBatch, "");
  ASSERT_EQ(normal.status, 0);
  // The end-of-run lists look at the flag before each of their lines.
  int steps = whole.Count(Op::kInterruptCheck) - ListedLines(normal.log);
  ASSERT_EQ(steps, 2999);
  ASSERT_GE(whole.Count(Op::kFileWrite), 3);

  struct Case {
    int signal;
    int status;
    const char* report;
  };
  const Case cases[] = {
      {kKeyboardSignal, 130, "Chyba 130: prerusenie signalom SIGINT\r\n"},
      {kTerminateSignal, 143, "Chyba 143: prerusenie signalom SIGTERM\r\n"},
      {kHangUpSignal, 129, "Chyba 129: prerusenie signalom SIGHUP\r\n"},
  };
  for (const Case& c : cases) {
    for (int step : {2, 1500, steps - 1}) {
      SCOPED_TRACE(std::to_string(c.signal) + " after step " +
                   std::to_string(step));
      std::string shorter = kBatch;
      shorter.replace(shorter.find("0:30000"), 7,
                      "0:" + std::to_string(10 * step + 1));
      FakePlatform unstopped;
      std::string expected = RunWith(unstopped, shorter, "").log;
      expected.resize(expected.find("TRZBA: "));
      ASSERT_FALSE(expected.empty());

      FakePlatform platform;
      platform.RaiseAt(Op::kInterruptCheck, step, c.signal);
      Outcome run = RunWith(platform, kBatch, "");
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.output, c.report);
      EXPECT_EQ(run.error, "");
      EXPECT_EQ(run.closes, 2);  // the scenario's and the event log's
      EXPECT_EQ(platform.Count(Op::kInterruptCheck), step);
      EXPECT_EQ(run.log, expected);
      EXPECT_EQ(normal.log.compare(0, run.log.size(), run.log), 0);
    }
  }
}

// A signal while the end-of-run report lists some 1500 waiting requests:
// the list stops before its next line, the log keeps the whole lines
// written, and the report and status are those of an interrupted step.
TEST(InterruptTest, EndOfRunListStopsBeforeItsNextLine) {
  FakePlatform whole;
  Outcome normal = RunWith(whole, kBatch, "");
  int listed = ListedLines(normal.log);
  ASSERT_GT(listed, 1000);
  int steps = whole.Count(Op::kInterruptCheck) - listed;
  std::size_t report = normal.log.find("TRZBA: ");
  for (int line : {1, 2, listed / 2, listed}) {
    SCOPED_TRACE("before listed line " + std::to_string(line));
    // The log up to the line: the revenue, the headers and the lines
    // before it.
    std::size_t end = normal.log.find("\r\n", report) + 2;
    for (int seen = 0;;) {
      std::size_t next = normal.log.find("\r\n", end) + 2;
      std::string text = normal.log.substr(end, next - end);
      bool header = text == "VYKONAVA SA\r\n" || text == "CAKA NA VYKONANIE\r\n";
      if (!header && ++seen == line) break;
      end = next;
    }
    FakePlatform platform;
    platform.RaiseAt(Op::kInterruptCheck, steps + line, kTerminateSignal);
    Outcome run = RunWith(platform, kBatch, "");
    EXPECT_EQ(run.status, 143);
    EXPECT_EQ(run.output, "Chyba 143: prerusenie signalom SIGTERM\r\n");
    EXPECT_EQ(run.closes, 2);
    EXPECT_EQ(run.log, normal.log.substr(0, end));
  }
}

// An event log whose close fails after an interruption: the failure is
// reported, not the interruption.
TEST(InterruptTest, FailedCloseOutranksTheInterruption) {
  FakePlatform platform;
  platform.RaiseAt(Op::kInterruptCheck, 3, kTerminateSignal);
  platform.FailAt(Op::kFileClose, 2, EIO);
  Outcome run = RunWith(platform, kBatch, "");
  EXPECT_EQ(run.status, EIO);
  EXPECT_EQ(run.output, "Chyba 5: chyba pri zatvarani suboru: log.out\r\n");
}

// At the console. `v 100` takes ten steps; Ctrl-C after the fourth ends the
// advance there, with the revenue of its stretch, and the prompt comes
// back; `t` shows the clock of that step. Ctrl-C after the last step of an
// advance, or during a console round without an advance, changes nothing.
TEST(InterruptTest, CtrlCEndsAConsoleAdvanceAndTheSessionGoesOn) {
  const std::string stopped =
      ":ZAC cas: 10\tsluzba:  S1\tobsluha: R1\tmn.: 1.00kg\tcena: 12.00\r\n"
      "KON cas: 25\tsluzba: S1\tobsluha: R1\r\n"
      "ZAC cas: 30\tsluzba:  S1\tobsluha: R1\tmn.: 1.00kg\tcena: 12.00\r\n"
      "TRZBA: 24.00\r\n"
      ":40\r\n"
      ":";
  FakePlatform platform;
  platform.RaiseAt(Op::kInterruptCheck, 4, kKeyboardSignal);
  Outcome run = RunWith(platform, kInteractive, "v 100\nt\nq\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, stopped);

  // Without the signal, or with it after the last step (the 2nd check) of
  // `v 10` or during the round of `t` (the 3rd), the session is the same.
  FakePlatform quiet;
  Outcome normal = RunWith(quiet, kInteractive, "v 10\nt\nv 10\nq\n");
  for (int check : {2, 3}) {
    SCOPED_TRACE(check);
    FakePlatform late;
    late.RaiseAt(Op::kInterruptCheck, check, kKeyboardSignal);
    EXPECT_EQ(RunWith(late, kInteractive, "v 10\nt\nv 10\nq\n").output,
              normal.output);
  }
}

// A signal that interrupts the wait for a command line. Ctrl-C drops what
// was read of the line (here "x", read a byte at a time), ends the prompt's
// line and shows a new prompt; the rest of the input is read on. SIGTERM and
// SIGHUP end the program, with the report on a line of its own.
TEST(InterruptTest, SignalsAtThePrompt) {
  FakePlatform platform;
  platform.readPiece = 1;
  platform.RaiseAt(Op::kInputRead, 2, kKeyboardSignal);
  Outcome run = RunWith(platform, kInteractive, "xt\nq\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, ":\r\n:0\r\n:");

  for (int signal : {kTerminateSignal, kHangUpSignal}) {
    SCOPED_TRACE(signal);
    FakePlatform stopped;
    stopped.readPiece = 1;
    stopped.RaiseAt(Op::kInputRead, 3, signal);
    Outcome end = RunWith(stopped, kInteractive, "t\nt\nq\n");
    EXPECT_EQ(end.status, 128 + signal);
    EXPECT_EQ(end.output,
              std::string(":0\r\n:\r\nChyba ") + std::to_string(128 + signal) +
                  ": prerusenie signalom SIG" +
                  (signal == kHangUpSignal ? "HUP" : "TERM") + "\r\n");
    EXPECT_FALSE(stopped.files.count("log.out"));
  }

  // SIGTERM during an advance ends the program after the step in progress.
  FakePlatform during;
  during.RaiseAt(Op::kInterruptCheck, 1, kTerminateSignal);
  Outcome end = RunWith(during, kInteractive, "v 100\nq\n");
  EXPECT_EQ(end.status, 143);
  EXPECT_EQ(end.output, ":\r\nChyba 143: prerusenie signalom SIGTERM\r\n");
}

// The end of input at the prompt: on a terminal a line end follows, so
// that the shell's prompt starts on a line of its own; a pipe gets the
// bytes alone.
TEST(InterruptTest, EndOfInputEndsTheLineOnATerminalOnly) {
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal);
    FakePlatform platform;
    platform.terminal = terminal;
    Outcome run = RunWith(platform, kInteractive, "t\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, terminal ? ":0\r\n:\r\n" : ":0\r\n:");
  }
}

// The report keeps to one line whatever the file's name holds: control
// characters become escapes, other bytes stay as they are.
TEST(InterruptTest, ReportShowsControlCharactersOfANameAsEscapes) {
  struct Case {
    std::string name;
    const char* shown;
  };
  const Case cases[] = {
      {"plain.inp", "plain.inp"},
      {"a\nb\r.inp", "a\\nb\\r.inp"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"zl\xc3\xb3 \\ 100%", "zl\xc3\xb3 \\ 100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    FatalError error(2, kOpenFailed, c.name);
    char line[64];
    EXPECT_EQ(std::string(line, FormatFatalReport(error, line, sizeof line)),
              std::string("Chyba 2: subor sa neda otvorit: ") + c.shown +
                  "\r\n");
  }
  // A long name is cut, but never inside an escape: 5 characters are left
  // for the name.
  std::string name(40, '\n');
  FatalError error(2, kOpenFailed, name);
  char line[39];
  std::string report(line, FormatFatalReport(error, line, sizeof line));
  EXPECT_EQ(report, "Chyba 2: subor sa neda otvorit: \\n\\n\r\n");
}

// An open that a stop signal cuts short (a named pipe, as the scenario or
// the event log, that no one has opened at the other end) ends the run as
// the signal does; cut short without one, it is the failure it is.
TEST(InterruptTest, AnOpenCutShortByASignalEndsAsTheSignal) {
  struct Case {
    const char* label;
    Op op;
    int signal;
    int status;
  };
  for (const Case& c : {Case{"the scenario, SIGTERM", Op::kOpen, kTerminateSignal, 143},
                        Case{"the event log, SIGHUP", Op::kCreate, kHangUpSignal, 129},
                        Case{"the scenario, no signal", Op::kOpen, 0, EINTR}}) {
    FakePlatform platform;
    platform.FailAt(c.op, 1, EINTR);
    if (c.signal != 0) platform.RaiseAt(c.op, 1, c.signal);
    Outcome run = RunWith(platform, kBatch, "");
    EXPECT_EQ(run.status, c.status) << c.label;
    EXPECT_TRUE(run.output.starts_with("Chyba " + std::to_string(c.status) + ": "))
        << c.label << ": " << run.output;
  }
}

// A request to end outranks Ctrl-C: one that comes while the run stopped
// by Ctrl-C closes its event log, or before Ctrl-C is taken, gives its own
// report and status; a Ctrl-C after it changes nothing.
TEST(InterruptTest, ARequestToEndOutranksCtrlC) {
  struct Case {
    const char* label;
    void (*arrange)(FakePlatform&);
    const char* report;
  };
  for (const Case& c : {
           Case{"SIGTERM at the log's close after Ctrl-C",
                [](FakePlatform& p) {
                  p.RaiseAt(Op::kInterruptCheck, 5, kKeyboardSignal);
                  p.RaiseAt(Op::kFileClose, 2, kTerminateSignal);
                },
                "Chyba 143: prerusenie signalom SIGTERM\r\n"},
           Case{"SIGHUP before Ctrl-C is taken",
                [](FakePlatform& p) {
                  p.RaiseAt(Op::kFileWrite, 1, kKeyboardSignal);
                  p.RaiseAt(Op::kInterruptCheck, 1, kHangUpSignal);
                },
                "Chyba 129: prerusenie signalom SIGHUP\r\n"},
           Case{"Ctrl-C before SIGTERM is taken",
                [](FakePlatform& p) {
                  p.RaiseAt(Op::kRead, 1, kTerminateSignal);
                  p.RaiseAt(Op::kInterruptCheck, 1, kKeyboardSignal);
                },
                "Chyba 143: prerusenie signalom SIGTERM\r\n"},
       }) {
    FakePlatform platform;
    c.arrange(platform);
    Outcome run = RunWith(platform, kBatch, "");
    EXPECT_EQ(run.output, c.report) << c.label;
    EXPECT_EQ(run.status, std::stoi(c.report + 6)) << c.label;
  }
}

}  // namespace
}  // namespace zuv
