// The program against the plain reference model over the whole input space:
// work of 32767 seconds and more (durations up to 65535, speeds whose work
// times reach the edge of the signed 32-bit range), speeds that refuse
// every quantity (0, negative, 1e-60, 1e-9) or make all work take no time
// (1e300), step lengths from 0 to 65535, time targets near 32767 and
// beyond, action budgets with all of these, and console sessions that set
// the step length to 0 or beyond 32767.
//
// Every run must end by itself, and soon. With a time target the generator
// counts the steps before it settles on one. A run that only its budget can
// end gets either a prompt resource, which completes its work within a few
// steps, or only resources each of which takes every quantity its service
// can have within a few steps or refuses every one: such a run spends its
// budget or is found endless. With step length 0 a resource that takes
// work of more than 0 seconds stays busy for good, which ends such runs
// too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/differential.h"

namespace zuv {
namespace {

using testing::Case;
using testing::Dice;
using testing::ExpectSame;
using testing::FakePlatform;
using testing::Integer;
using testing::Join;
using testing::Time;
using testing::Word;

// The clock order of the run targets, on 16-bit clock values.
bool NotBefore(int x, int y) {
  return static_cast<std::uint16_t>(x - y) < 32767;
}

struct Shape {
  int code;
  int gap;
  int least;  // the smallest quantity a request can have
  int most;   // the largest
};

// How a resource may work in a run whose end hangs on completions.
enum class Work {
  kAny,        // in any way: a time target or a prompt resource ends the run
  kPrompt,     // every possible quantity within `within` seconds, or none
  kAllOrNone,  // every possible quantity, in any time, or none
};

std::string Format(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Speed(Dice& dice, const Shape& service, Work work, long within) {
  std::vector<std::string> choices;
  if (dice.Chance(35)) {
    // Refuses every quantity the service can have.
    choices = {"0", "-0", "", "-5", "abc", "-1e-60"};
    if (service.least >= 1) choices.push_back("1e-60");
    if (service.least >= 3) choices.push_back("1e-9");
    if (service.least >= 21476) choices.push_back("1e-5");
  } else {
    double most = std::max(service.most, 1);
    choices = {"1e300", "1E63"};  // no time at all
    if (work == Work::kPrompt) {
      double least = most / static_cast<double>(within) * 1.01;
      choices.push_back(Format("%.6e", least));
      choices.push_back(
          Format("%.3f", std::max(least, 0.001) + dice.Between(0, 5000) / 100.0));
    } else {
      choices.push_back(Format("%.4f", 0.5 + dice.Between(0, 50000) / 100.0));
      // Work times about 32767 seconds and up to two thousand million.
      choices.push_back(Format("%.6e", most / dice.Between(30000, 70000)));
      choices.push_back(Format("%.6e", most / 2.1e9));
      if (work == Work::kAny) {
        // Takes only the smaller quantities.
        choices.push_back(dice.Pick<const char*>({"1e-9", "1e-12", "1e-60"}));
        choices.push_back(Format("%.6e", most / 3e9));
        if (service.least == service.most && service.least > 0) {
          // The rounded end time lands at the edge of the signed 32-bit
          // range: taken at some clock values and refused at later ones.
          choices.push_back(
              Format("%.17g", service.least /
                                  (2147483647.0 - dice.Between(0, 70000))));
        }
      }
    }
  }
  return choices[static_cast<std::size_t>(
      dice.Below(static_cast<int>(choices.size())))];
}

std::string Duration(Dice& dice, Work work, long within) {
  if (work == Work::kPrompt) {
    return Integer(dice, dice.Between(0, static_cast<int>(
                                             std::min(within, 65535L))));
  }
  return Integer(dice, dice.Pick({0, dice.Between(1, 60), 32766, 32767, 32768,
                                  40000, 65535, dice.Between(1, 65535)}));
}

struct Model {
  std::vector<std::string> lines;
  std::vector<Shape> services;
  std::vector<int> resourceCodes;
};

// Services (none of which gets requests more often than every `leastGap`
// seconds), then resources that work as `work` allows. A non-empty
// `promptDuration` adds a duration resource with that duration for the
// first service, which then gets requests.
Model MakeModel(Dice& dice, int leastGap, Work work, long within,
                const std::string& promptDuration) {
  Model model;
  model.lines.push_back("SLUZBY");
  int count = dice.Between(1, 5);
  for (int i = 0; i < count; ++i) {
    int code = dice.Chance(5) ? 255 : dice.Between(0, 4);
    int low = 0;
    int high = 0;
    switch (dice.Below(6)) {
      case 0:  // quantities 0 to 2
        high = dice.Between(0, 2);
        break;
      case 1:  // one quantity
        low = high = dice.Pick({dice.Between(1, 500), dice.Between(0, 65535)});
        break;
      case 2:
        low = dice.Between(0, 500);
        high = low + dice.Pick({0, 50, 2000});
        break;
      case 3:  // large quantities
        low = dice.Between(20000, 65535);
        high = dice.Between(low, 65535);
        break;
      case 4:  // high below low: quantities wrap round 65536
        low = dice.Between(1, 65535);
        high = dice.Between(0, low - 1);
        break;
      default:
        high = 65535;
        break;
    }
    int gap = 0;
    if ((i == 0 && !promptDuration.empty()) || !dice.Chance(12)) {
      gap = std::max(leastGap, dice.Pick({dice.Between(1, 100),
                                          dice.Between(100, 5000), 30000,
                                          65535}));
    }
    int price = dice.Pick({0, dice.Between(1, 3000), dice.Between(0, 65535)});
    model.lines.push_back(Integer(dice, code) + ":" + Integer(dice, low) + ":" +
                          Integer(dice, high) + ":" + Integer(dice, gap) + ":" +
                          Integer(dice, price) + ":" + Word(dice, 22) + ":" +
                          Word(dice, 6));
    model.services.push_back(
        {code, gap, low <= high ? low : 0, low <= high ? high : 65535});
  }

  int resources = dice.Between(0, 6);
  int prompt = promptDuration.empty() ? -1 : dice.Between(0, resources);
  int section = -1;
  for (int i = 0; i <= resources; ++i) {
    if (i == prompt) {
      model.lines.push_back("ZDROJE2");
      section = 1;
      int code = dice.Between(0, 255);
      model.resourceCodes.push_back(code);
      model.lines.push_back(std::to_string(code) + ":" +
                            std::to_string(model.services[0].code) + ":" +
                            promptDuration + ":Pohotovy");
    }
    if (i == resources) break;
    int kind = dice.Below(2);
    if (kind != section) {
      model.lines.push_back(kind == 0 ? "ZDROJE1" : "ZDROJE2");
      section = kind;
    }
    int code = dice.Between(0, 255);
    model.resourceCodes.push_back(code);
    int serviceCode =
        dice.Chance(85)
            ? model.services[static_cast<std::size_t>(
                                 dice.Below(static_cast<int>(count)))]
                  .code
            : dice.Between(5, 9);
    // A resource works for the first service of its code.
    const Shape* bound = nullptr;
    for (const Shape& s : model.services) {
      if (s.code == serviceCode) {
        bound = &s;
        break;
      }
    }
    std::string field;
    if (kind == 1) {
      field = Duration(dice, work, within);
    } else if (bound == nullptr) {
      field = "100";
    } else {
      field = Speed(dice, *bound, work, within);
    }
    model.lines.push_back(Integer(dice, code) + ":" +
                          Integer(dice, serviceCode) + ":" + field + ":" +
                          Word(dice, 22));
  }
  return model;
}

// About how many requests one step brings: stepLength / meanGap + 0.5 of
// each service.
double ArrivalsPerStep(const std::vector<Shape>& services, int step) {
  double count = 0;
  for (const Shape& s : services) {
    if (s.gap > 0) count += static_cast<double>(step) / s.gap + 0.5;
  }
  return count;
}

// Whether `steps` steps keep the reference, which offers every waiting
// request to every resource in each step, quick.
bool Quick(const std::vector<Shape>& services, int step, long steps) {
  return steps <= 4000 &&
         ArrivalsPerStep(services, step) * static_cast<double>(steps) *
                 static_cast<double>(steps) <=
             2e6;
}

// The steps that a run with no budget takes from `clock` towards `target`
// (-1 when more than `most`); `clock` becomes the clock after them. A batch
// run steps while the target lies ahead; a console run also stops where the
// console is offered, and an advance takes its first step in any case. A
// step length of 0 takes no more steps than that: the run is then over,
// found endless or back at the prompt.
enum class Run { kBatch, kConsole, kAdvance };

long StepsToTarget(int& clock, int step, int target, long most, Run run) {
  long steps = 0;
  int now = clock;
  if (run == Run::kAdvance) {
    now = (now + step) & 0xFFFF;
    ++steps;
  }
  if (step == 0) return steps;
  while (NotBefore(target, now + step + 1) &&
         (run == Run::kBatch || !NotBefore(now + step, target))) {
    if (++steps > most) return -1;
    now = (now + step) & 0xFFFF;
  }
  clock = now;
  return steps;
}

Case WideBatchCase(std::uint64_t seed) {
  Dice dice(seed);
  int step = dice.Pick({0, 1, 10, 60, 997, 4096, 20000, 32766, 32767, 32768,
                        40000, 65535});
  int goal = dice.Below(10);  // 0-3 a time target, 4-7 a budget, 8-9 both
  if (goal >= 8 && step < 10) goal = 4;
  // Budget runs take a number of steps that is only estimated, so their
  // requests come more seldom.
  int leastGap = std::max(1, goal < 4 ? step / 20 : step / 2);
  std::vector<std::string> control = {"RIADENIE"};
  Model model;
  if (goal < 4) {
    model = MakeModel(dice, leastGap, Work::kAny, 0, "");
    int target = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
      int candidate =
          dice.Chance(50)
              ? dice.Pick({dice.Between(0, 32766), dice.Between(32760, 32775),
                           40000, 65535, dice.Between(0, 65535)})
              : (step * dice.Between(1, 300) + dice.Between(0, step)) & 0xFFFF;
      int clock = 0;
      long steps = StepsToTarget(clock, step, candidate, 4000, Run::kBatch);
      // A target that the first decision finds reached now and then.
      if (steps == 0 && dice.Chance(80)) continue;
      if (steps >= 0 && Quick(model.services, step, steps)) {
        target = candidate;
        break;
      }
    }
    control.push_back("0:" + Integer(dice, target));
  } else {
    bool prompt = dice.Chance(60);
    long within = 3L * step;
    Work work = prompt ? Work::kAny
                : step == 0 ? Work::kAllOrNone
                            : Work::kPrompt;
    std::string promptDuration;
    if (prompt) {
      promptDuration = std::to_string(
          step == 0 ? 0 : dice.Between(0, static_cast<int>(std::min(within, 65535L))));
    }
    model = MakeModel(dice, leastGap, work, within, promptDuration);
    // The steps until the time target counts as reached, those in which
    // the budget is spent (each completion within a few steps), and, when
    // the clock may be in the upper half of its range by then, those until
    // the target counts as reached again.
    auto estimate = [&](int target, int budget) {
      int clock = 0;
      long time = StepsToTarget(clock, step, target, 4000, Run::kBatch);
      if (time < 0) return time;
      long spend = budget == 0   ? 0
                   : step == 0 ? 3L * budget + 5
                               : budget * (within / step + 4) + 5;
      long tail = 0;
      if (step >= 32767 || (time + spend) * step >= 32000) {
        tail = 32768 / std::min(step, 65536 - step) + 1;
      }
      return time + spend + tail;
    };
    int budget = dice.Between(0, 10);
    auto quick = [&](int target, int b) {
      long steps = estimate(target, b);
      return steps >= 0 && Quick(model.services, step, steps);
    };
    // Without a key 0 or 1 line the defaults hold: time 1000 and a budget
    // of 100.
    bool defaults = goal >= 8 && quick(1000, 100);
    if (!defaults) {
      // Else a time target that the first decision finds reached.
      control.push_back(quick(0, budget) ? "1:" + Integer(dice, budget)
                                         : "0:" + Integer(dice, step));
    }
  }
  control.push_back("2:" + Integer(dice, step));
  if (dice.Chance(85)) {
    control.push_back("3:" + Integer(dice, dice.Between(0, 65535)));
  }
  std::vector<std::string> lines = model.lines;
  lines.insert(lines.end(), control.begin(), control.end());
  Case c;
  c.scenario = Join(dice, lines);
  c.time = Time(dice);
  return c;
}

// A code list for P and R: all, some of `codes`, or codes that match none.
std::string Codes(Dice& dice, const std::vector<int>& codes) {
  switch (dice.Below(5)) {
    case 0:
      return "";
    case 1:
      return dice.Pick<const char*>({" 300", " x", " 1,,2"});
    default: {
      std::string list = " ";
      int n = dice.Between(1, 3);
      for (int i = 0; i < n; ++i) {
        if (i > 0) list += ",";
        list += codes.empty() ? "0"
                              : std::to_string(codes[static_cast<std::size_t>(
                                    dice.Below(static_cast<int>(codes.size())))]);
      }
      return list;
    }
  }
}

Case WideSessionCase(std::uint64_t seed) {
  Dice dice(seed);
  // Sessions that advance by budgets keep to step lengths below 32767 and
  // resources that are prompt or refuse; the others go anywhere.
  bool budgets = dice.Chance(50);
  std::vector<int> steps =
      budgets ? std::vector<int>{0, 10, 60, 997, 4096}
              : std::vector<int>{0, 1, 10, 997, 20000, 32766, 32767, 32768,
                                 40000, 65535};
  auto pickStep = [&] {
    return steps[static_cast<std::size_t>(
        dice.Below(static_cast<int>(steps.size())))];
  };
  long left = 2000;  // steps the session may still take
  int clock = 0;
  // The first prompt comes at once unless the step length is 32767 or more.
  int step = pickStep();
  long start = StepsToTarget(clock, step, 0, left, Run::kConsole);
  while (start < 0) {
    step = pickStep();
    start = StepsToTarget(clock, step, 0, left, Run::kConsole);
  }
  left -= start;
  constexpr long kWithin = 100;
  Model model = budgets ? MakeModel(dice, 204, Work::kPrompt, kWithin, "0")
                        : MakeModel(dice, 3276, Work::kAny, 0, "");
  std::vector<std::string> lines = model.lines;
  lines.insert(lines.begin() + dice.Between(0, static_cast<int>(lines.size())),
               "INTERAKT");
  lines.push_back("RIADENIE");
  if (dice.Chance(20)) lines.push_back("1:" + std::to_string(dice.Between(0, 9)));
  lines.push_back("2:" + std::to_string(step));
  if (dice.Chance(90)) {
    lines.push_back("3:" + std::to_string(dice.Between(0, 65535)));
  }

  std::vector<int> serviceCodes;
  for (const Shape& s : model.services) serviceCodes.push_back(s.code);
  bool clockKnown = true;  // an advance by a budget makes it unknown
  int target = 0;          // the time target of the last advance
  std::vector<std::string> commands;
  int count = dice.Between(3, 25);
  for (int i = 0; i < count; ++i) {
    char letter = dice.Pick({'v', 'v', 'v', 'a', 'a', 'd', 'd', 'k', 'z', 'f',
                             't', 'u', 'c', 'p', 'r'});
    std::string command(1, letter);
    switch (letter) {
      case 'v': {
        int n = dice.Pick({0, dice.Between(1, 50), dice.Between(0, 3000), 32766,
                           32767, 32768, 40000, 65535, dice.Between(0, 65535)});
        int to = (clock + n + step) & 0xFFFF;
        long taken = -1;
        if (clockKnown) {
          taken = StepsToTarget(clock, step, to, left, Run::kAdvance);
        } else if (step == 0) {
          taken = 1;
        } else if (n + step < 32767) {
          taken = n / step + 2;
        }
        if (taken < 0 || taken > left) {
          command = "t";
        } else {
          left -= taken;
          target = to;
          command += " " + std::to_string(n);
        }
        break;
      }
      case 'a': {
        int n = budgets ? dice.Between(0, 5) : 0;
        long taken = -1;
        if (n == 0 && clockKnown) {
          // Budget 0, time target 0: like an advance to clock 0.
          taken = StepsToTarget(clock, step, 0, left, Run::kAdvance);
        } else if (budgets) {
          // Each completion within a few steps, and then up to half the
          // clock's range until the target 0 counts as reached.
          taken = step == 0 ? 3L * n + 5
                            : n * (kWithin / step + 4) + 5 + 32768 / step + 1;
          clockKnown = false;
        }
        if (taken < 0 || taken > left) {
          command = "t";
        } else {
          left -= taken;
          target = 0;
          command += n == 0 ? dice.Pick<const char*>({"", " 0", " x"})
                            : " " + std::to_string(n);
        }
        break;
      }
      case 'd': {
        // A new step length can make the target lie ahead again: the run
        // steps on by itself up to it.
        int length = pickStep();
        int after = clock;
        long taken = 0;
        if (clockKnown) {
          taken = StepsToTarget(after, length, target, left, Run::kConsole);
        } else if (length > 0) {
          taken = 4096 / length + 1;  // the longest step of such sessions
        }
        if (taken < 0 || taken > left) {
          command = "t";
        } else {
          left -= taken;
          clock = after;
          step = length;
          command += " " + std::to_string(step);
        }
        break;
      }
      case 'p':
        command += Codes(dice, serviceCodes);
        break;
      case 'r':
        command += Codes(dice, model.resourceCodes);
        break;
      default:
        break;
    }
    commands.push_back(command);
  }
  if (dice.Chance(60)) commands.push_back("q");

  Case c;
  c.scenario = Join(dice, lines);
  for (const std::string& command : commands) c.input += command + "\n";
  c.time = Time(dice);
  return c;
}

// The runs that the wide generators are built around, written out.
TEST(WideDifferentialTest, NamedRunsMatchTheReference) {
  const char* const kScenarios[] = {
      // Jobs of 40000 and 20000 seconds beside short ones, with a time
      // target and with a budget.
      "SLUZBY\r\n1:100:100:1:100:S:ks\r\nZDROJE2\r\n1:1:100:A\r\n"
      "2:1:40000:B\r\n3:1:20000:C\r\nRIADENIE\r\n0:300\r\n2:10\r\n3:7\r\n",
      "SLUZBY\r\n1:100:100:1:100:S:ks\r\nZDROJE2\r\n2:1:40000:B\r\n"
      "3:1:20000:C\r\nRIADENIE\r\n1:2\r\n2:1000\r\n3:7\r\n",
      // A job of exactly 32767 seconds, and one of 65535.
      "SLUZBY\r\n1:100:100:1:100:S:ks\r\nZDROJE2\r\n2:1:32767:B\r\n"
      "3:1:65535:C\r\nRIADENIE\r\n1:2\r\n2:4096\r\n3:7\r\n",
      // Speed resources that refuse every quantity, with a budget.
      "SLUZBY\r\n1:100:100:10:100:A:m\r\nZDROJE1\r\n1:1:1e-60:R\r\n"
      "RIADENIE\r\n1:5\r\n3:1\r\n",
      "SLUZBY\r\n1:3:900:10:100:A:m\r\nZDROJE1\r\n1:1:1e-9:R\r\n2:1:-4:Q\r\n"
      "RIADENIE\r\n1:5\r\n3:1\r\n",
      // Step length 0 with a budget: work in progress that never becomes
      // due, and a speed resource that takes quantity 0 at once but sticks
      // at its first larger one.
      "SLUZBY\r\n1:100:100:10:100:A:u\r\nZDROJE2\r\n10:1:5:R\r\n"
      "RIADENIE\r\n1:5\r\n2:0\r\n",
      "SLUZBY\r\n1:0:100:10:100:A:u\r\nZDROJE1\r\n10:1:1:R\r\n"
      "RIADENIE\r\n1:5\r\n2:0\r\n3:4\r\n",
      // Step length 0 and work that takes no time: the budget is spent.
      "SLUZBY\r\n1:100:900:10:100:A:u\r\nZDROJE1\r\n10:1:1e300:R\r\n"
      "RIADENIE\r\n1:5\r\n2:0\r\n3:4\r\n",
      // A request waits that no resource can take; the next ones could be
      // taken.
      "SLUZBY\r\n1:0:1:10:100:A:u\r\nZDROJE1\r\n10:1:1e-60:R\r\n"
      "RIADENIE\r\n1:3\r\n2:10\r\n3:9\r\n",
      // Resources of one service that take quantities up to 0, up to 21 and
      // all: with the clock standing still and the last one busy for good,
      // only the smaller requests start, among ever more that wait; and
      // with a moving clock.
      "SLUZBY\r\n1:0:50:1:100:A:u\r\nZDROJE1\r\n1:1:1e-60:Z\r\n"
      "2:1:1e-8:T\r\nZDROJE2\r\n3:1:60000:B\r\nRIADENIE\r\n1:4\r\n"
      "2:0\r\n3:3\r\n",
      "SLUZBY\r\n1:0:60:1:100:A:u\r\n2:0:9:30:100:C:u\r\nZDROJE1\r\n"
      "1:1:1e-60:Z\r\n2:1:1e-8:T\r\n3:1:0.05:U\r\n4:2:1e-60:Y\r\n"
      "RIADENIE\r\n0:3000\r\n2:10\r\n3:5\r\n",
  };
  std::uint64_t n = 0;
  for (const char* scenario : kScenarios) {
    ExpectSame({scenario, "", {}}, ++n);
  }
  // The console: an advance by seconds, the step length 0, then a budget.
  ExpectSame({"INTERAKT\r\nSLUZBY\r\n1:100:100:10:100:A:u\r\nZDROJE2\r\n"
              "10:1:5:R\r\nRIADENIE\r\n3:2\r\n",
              "v 300\nd 0\na 5\nt\nd 10\na 1\nk\nq\n",
              {}},
             ++n);
  // A speed resource that takes its one quantity only at even clock values
  // (quantity / speed lies half a second short of the 32-bit limit), and a
  // step length that leaves the clock odd from then on: no completion can
  // come any more.
  ExpectSame({"INTERAKT\r\nSLUZBY\r\n1:100:100:10:100:A:u\r\nZDROJE1\r\n"
              "1:1:4.6566128761131587e-08:R\r\nRIADENIE\r\n2:3\r\n3:1\r\n",
              "v 0\nd 32766\na 1\nt\nq\n",
              {}},
             ++n);
}

TEST(WideDifferentialTest, BatchRunsMatchTheReference) {
  for (std::uint64_t seed = 3001; seed <= 3400; ++seed) {
    ExpectSame(WideBatchCase(seed), seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(WideDifferentialTest, ConsoleSessionsMatchTheReference) {
  for (std::uint64_t seed = 4001; seed <= 4300; ++seed) {
    ExpectSame(WideSessionCase(seed), seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(WideDifferentialTest, WriteFailuresMatchTheReference) {
  ExpectWriteFailuresSame(5001, 5040, WideBatchCase, WideSessionCase);
}

}  // namespace
}  // namespace zuv
