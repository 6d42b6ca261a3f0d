// The program against the plain reference model: random scenarios and
// random console sessions, generated from fixed seeds, run through both on
// the fake platform; standard output, every file written and the exit
// status must agree byte for byte.
//
// The runs generated here keep step lengths, work times and distances to
// the time target below 32767 seconds and are bounded: batch runs have
// moderate targets, console sessions have finite input and advance a
// limited number of seconds. differential_wide_test.cpp goes beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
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

struct ServiceShape {
  int code;
  int maxQuantity;  // the largest quantity a request can have
  int meanGap;
};

// About how many requests arrive in `steps` steps of `step` seconds: each
// step brings stepLength / meanGap + 0.5 requests of a service on average.
double Arrivals(const std::vector<ServiceShape>& services, int step,
                int steps) {
  double count = 0;
  for (const ServiceShape& s : services) {
    if (s.meanGap > 0)
      count += steps * (static_cast<double>(step) / s.meanGap + 0.5);
  }
  return count;
}

// The most steps for which the reference, which offers every waiting request
// to every resource in each step, stays quick.
int StepsWithin(const std::vector<ServiceShape>& services, int step,
                int steps) {
  while (steps > 1 && Arrivals(services, step, steps) * steps > 1.5e5) {
    steps = steps * 3 / 4;
  }
  return steps;
}

struct Limits {
  int maxWork;    // the longest work time a resource may have, in seconds
  bool slowOnes;  // whether resources may have tiny speeds
  // Whether a resource may be so slow that it refuses every request but
  // those of quantity 0: with budgets to spend, that would make long runs.
  bool refusing;
};

// A speed field for a resource bound to services whose requests reach
// `maxQuantity`: 0 in its several spellings, a tiny speed, or a speed that
// keeps every work time below `maxWork`.
std::string Speed(Dice& dice, int maxQuantity, const Limits& limits) {
  if (dice.Chance(12))
    return dice.Pick<const char*>({"0", "-0", "", "abc", "0.0", "-5"});
  // So slow that only requests of quantity 0 get an end time in range: the
  // resource refuses the others, and the ones behind them are offered on.
  if (limits.refusing && dice.Chance(15)) {
    return dice.Pick<const char*>({"1e-12", "1E-63"});
  }
  double least = static_cast<double>(maxQuantity) / limits.maxWork;
  if (limits.slowOnes && dice.Chance(25)) {
    // The slowest speed these requests allow, in a plain or exponent form.
    double speed = std::max(least * 1.05, 0.01);
    char text[32];
    std::snprintf(text, sizeof text, dice.Chance(50) ? "%.4f" : "%.3e", speed);
    return text;
  }
  double speed = std::max(least * 1.05, 0.5) + dice.Between(0, 50000) / 100.0;
  char text[32];
  switch (dice.Below(4)) {
    case 0:
      std::snprintf(text, sizeof text, "%.0f", std::ceil(speed));
      break;
    case 1:
      std::snprintf(text, sizeof text, "%.2e", speed * 1.01);
      break;
    default:
      std::snprintf(text, sizeof text, "%.3f", speed);
      break;
  }
  return text;
}

// Services, then resources bound to them (or to no service), one line each.
// Returns the services' shapes for the control section and the console.
std::vector<ServiceShape> Model(Dice& dice, const Limits& limits,
                                bool overloaded, int leastGap,
                                std::vector<std::string>& lines,
                                std::vector<int>& resourceCodes) {
  std::vector<ServiceShape> services;
  if (dice.Chance(5)) {
    // Resources before any service are bound to none.
    lines.push_back("ZDROJE2");
    lines.push_back("7:1:10:Predcasny");
  }
  lines.push_back("SLUZBY");
  int count = dice.Between(1, 6);
  for (int i = 0; i < count; ++i) {
    int code = dice.Chance(5) ? 255 : dice.Between(0, 4);
    // Quantities 0 and 1, which the refusing resources split.
    bool tiny = dice.Chance(limits.refusing ? 40 : 10);
    int low = tiny ? 0 : dice.Between(0, 500);
    int high = low + (tiny ? 1 : dice.Pick({0, 1, 50, 400, 2000}));
    if (dice.Chance(8)) high = dice.Between(0, std::max(low - 1, 0));
    int maxQuantity = low <= high ? high : 65535;
    int gap;
    if (dice.Chance(12)) {
      gap = 0;
    } else if (overloaded || dice.Chance(15)) {
      gap = dice.Between(1, 5);
    } else {
      gap = dice.Pick({dice.Between(6, 100), dice.Between(100, 5000), 30000});
    }
    if (gap > 0) gap = std::max(gap, leastGap);
    int price = dice.Pick({0, dice.Between(1, 3000), dice.Between(0, 65535)});
    std::string line = Integer(dice, code) + ":" + Integer(dice, low) + ":" +
                       Integer(dice, high) + ":" + Integer(dice, gap) + ":" +
                       Integer(dice, price) + ":" + Word(dice, 25) + ":" +
                       Word(dice, 8);
    if (dice.Chance(5)) line += ":navyse";
    lines.push_back(line);
    services.push_back({code, maxQuantity, gap});
  }

  auto maxQuantityOf = [&](int code) {
    int most = -1;  // no service of that code
    for (const ServiceShape& s : services) {
      if (s.code == code) most = std::max(most, s.maxQuantity);
    }
    return most;
  };
  int resources = dice.Between(0, 8);
  int section = -1;
  for (int i = 0; i < resources; ++i) {
    int kind = dice.Below(2);
    if (kind != section || dice.Chance(10)) {
      lines.push_back(kind == 0 ? "ZDROJE1" : "ZDROJE2");
      section = kind;
    }
    int code = dice.Chance(30) ? dice.Between(0, 3) : dice.Between(0, 255);
    resourceCodes.push_back(code);
    int serviceCode = dice.Chance(85)
                          ? services[static_cast<std::size_t>(dice.Below(
                                         static_cast<int>(services.size())))]
                                .code
                          : dice.Between(5, 9);
    int maxQuantity = maxQuantityOf(serviceCode);
    std::string field;
    if (kind == 0) {
      field = maxQuantity < 0 ? "100" : Speed(dice, maxQuantity, limits);
    } else {
      int most = limits.maxWork;
      field = Integer(dice, dice.Pick({0, dice.Between(1, 60),
                                       dice.Between(1, most), most}));
    }
    lines.push_back(Integer(dice, code) + ":" + Integer(dice, serviceCode) +
                    ":" + field + ":" + Word(dice, 25));
  }
  return services;
}

Case BatchCase(std::uint64_t seed) {
  Dice dice(seed);
  bool overloaded = dice.Chance(30);
  int mode = dice.Below(10);
  Limits limits{dice.Pick({30, 300, 3000, 20000, 32766}), dice.Chance(40),
                mode < 6 && !overloaded};
  std::vector<std::string> lines;
  if (dice.Chance(20)) lines.push_back("# " + Word(dice, 30));
  std::vector<int> resourceCodes;
  std::vector<ServiceShape> services =
      Model(dice, limits, overloaded, 1, lines, resourceCodes);

  lines.push_back("RIADENIE");
  int step = dice.Pick({1, 7, 10, 10, 13, 60, 97, 600});
  // Enough steps to see the queue grow, few enough to keep the run short.
  int steps = StepsWithin(
      services, step, overloaded ? dice.Between(0, 150) : dice.Between(0, 300));
  if (dice.Chance(10)) {
    lines.push_back("0:500");  // replaced by the target below
  }
  bool budget = false;
  if (mode < 6) {
    int target = std::min(step * steps + dice.Between(0, step), 32000);
    lines.push_back("0:" + Integer(dice, target));
  } else if (Arrivals(services, step, 1) > 20) {
    // Budgets only where the queue grows slowly: the run's length is not
    // known in advance.
    lines.push_back("0:" + Integer(dice, std::min(step * steps, 32000)));
  } else if (mode < 9 && limits.maxWork <= 300) {
    // A budget of completions; the time target becomes 0.
    lines.push_back("1:" + Integer(dice, dice.Between(0, 25)));
    budget = true;
  } else if (limits.maxWork <= 30) {
    // The default targets: time 1000 and a budget of 100.
    budget = true;
  } else {
    lines.push_back("0:" + std::to_string(std::min(step * steps, 32000)));
  }
  if (!budget && dice.Chance(3)) {
    // The clock cannot move: the run is found to be endless at once.
    step = 0;
  }
  if (step != 10 || dice.Chance(50))
    lines.push_back("2:" + Integer(dice, step));
  if (dice.Chance(85))
    lines.push_back("3:" + Integer(dice, dice.Between(0, 65535)));
  if (dice.Chance(2)) lines.push_back("9:1");  // rejects the scenario
  if (dice.Chance(10)) lines.push_back("# konec");
  if (dice.Chance(2)) lines.push_back("");  // targets 0: no step at all

  Case c;
  c.scenario = Join(dice, lines);
  c.time = Time(dice);
  return c;
}

// A code list argument for P and R.
std::string CodeList(Dice& dice, const std::vector<int>& codes) {
  switch (dice.Below(12)) {
    case 0:
      return "";
    case 1:
      return " ";
    case 2:
      return " 1,,2";
    case 3:
      return " ,1";
    case 4:
      return " 1, 2";
    case 5:
      return dice.Pick<const char*>({" 300", " x", " 1 ", " 256"});
    case 6: {
      std::string many = " ";
      while (many.size() < 300)
        many += std::to_string(dice.Between(0, 255)) + ",";
      return many;
    }
    default: {
      std::string list = " ";
      int n = dice.Between(1, 3);
      for (int i = 0; i < n; ++i) {
        if (i > 0) list += ",";
        list += codes.empty()
                    ? "0"
                    : std::to_string(codes[static_cast<std::size_t>(
                          dice.Below(static_cast<int>(codes.size())))]);
      }
      return list;
    }
  }
}

Case InteractiveCase(std::uint64_t seed) {
  Dice dice(seed);
  // The wrapping sessions take long steps, so that the clock goes round
  // 65536 in few of them.
  bool wrapping = dice.Chance(15);
  bool overloaded = !wrapping && dice.Chance(25);
  int budgets = dice.Chance(60) ? 3 : 0;  // advances by a number of actions
  Limits limits{dice.Pick({20, 120, 500}), dice.Chance(40), budgets == 0};
  std::vector<std::string> lines;
  if (dice.Chance(50)) lines.push_back("INTERAKT");
  std::vector<int> resourceCodes;
  std::vector<ServiceShape> services =
      Model(dice, limits, overloaded, wrapping ? 500 : 1, lines, resourceCodes);
  if (lines.back() != "INTERAKT" &&
      std::find(lines.begin(), lines.end(), "INTERAKT") == lines.end()) {
    lines.push_back("INTERAKT");
  }
  int step = wrapping ? dice.Pick({3001, 7919, 10007, 8192, 10923, 16384})
                      : dice.Pick({1, 5, 10, 13, 60});
  lines.push_back("RIADENIE");
  if (dice.Chance(30))
    lines.push_back("0:" + std::to_string(dice.Between(0, 900)));
  lines.push_back("2:" + std::to_string(step));
  if (dice.Chance(90))
    lines.push_back("3:" + std::to_string(dice.Between(0, 65535)));

  std::vector<int> serviceCodes;
  for (const ServiceShape& s : services) serviceCodes.push_back(s.code);

  // Seconds the session may still advance, and how many budget advances.
  int seconds = wrapping ? 200000 : overloaded ? 1000 : 6000;
  seconds = std::min(seconds, StepsWithin(services, std::max(step, 1),
                                          seconds / std::max(step, 1)) *
                                  std::max(step, 1));
  std::vector<std::string> commands;
  int count = dice.Between(3, 30);
  if (wrapping && dice.Chance(40)) {
    // Budget 0 at clock 0: one step, and then the target 0 lies 65536 - S
    // ahead of S = 2 * stepLength, at the very edge of the clock's order for
    // the longest steps.
    commands.push_back("a");
  }
  for (int i = 0; i < count; ++i) {
    char letter = dice.Pick({'h', 'u', 'c', 'p', 'r', 'a', 'v', 'v', 'v', 't',
                             'z', 's', 'f', 'k', 'd', 'x', '?', ' ', 'b'});
    std::string command(
        1, dice.Chance(50) ? static_cast<char>(std::toupper(letter)) : letter);
    switch (letter) {
      case 'p':
        command += CodeList(dice, serviceCodes);
        break;
      case 'r':
        command += CodeList(dice, resourceCodes);
        break;
      case 'a': {
        if (step == 0 || budgets == 0) {
          command += dice.Pick<const char*>({"", " 0", "5", " x", " 5 "});
        } else {
          --budgets;
          command +=
              dice.Pick<const char*>({" 1", " 2", " 3", "", " 0", " $2"});
        }
        break;
      }
      case 'v': {
        int most = std::min(seconds, 32000 - step);
        int n = most <= 0 ? 0
                          : dice.Pick({0, dice.Between(1, std::min(most, 50)),
                                       dice.Between(0, std::min(most, 3000)),
                                       wrapping ? dice.Between(0, most) : 0});
        seconds = std::max(seconds - n - step, 0);
        switch (dice.Below(5)) {
          case 0:
            command += "x" + std::to_string(n);  // from the third character on
            break;
          case 1:
            command += "  " + std::to_string(n);
            break;
          case 2:
            command += " " + std::to_string(n) + " ";  // not a number: 0
            break;
          default:
            command += " " + std::to_string(n);
            break;
        }
        break;
      }
      case 'd': {
        if (wrapping) {
          command += dice.Pick<const char*>({" 3001", " 5003", "d"});
          if (command.back() == 'd') command.pop_back();
          step = command.size() > 2 ? std::stoi(command.substr(2)) : 0;
        } else {
          int n = dice.Pick({0, 1, 7, 10, 25});
          command += " " + std::to_string(n);
          if (dice.Chance(10)) command += " ";  // not a number: 0
          step = command.back() == ' ' ? 0 : n;
        }
        break;
      }
      case 'h':
        if (dice.Chance(20)) command += "elp";
        break;
      case 't':
        if (dice.Chance(20)) command += "ime";
        break;
      case ' ':
        if (dice.Chance(50)) command.clear();  // the empty line
        break;
      default:
        break;
    }
    commands.push_back(command);
  }
  if (dice.Chance(60))
    commands.push_back(dice.Pick<const char*>({"q", "Q", "quit"}));

  Case c;
  c.scenario = Join(dice, lines);
  std::string input;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    input += commands[i];
    if (i + 1 < commands.size() || dice.Chance(70)) {
      input += dice.Pick<const char*>({"\n", "\n", "\r\n", "\r"});
    }
  }
  c.input = input;
  c.time = Time(dice);
  return c;
}

TEST(DifferentialTest, BatchRunsMatchTheReference) {
  for (std::uint64_t seed = 1; seed <= 250; ++seed) {
    ExpectSame(BatchCase(seed), seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(DifferentialTest, ConsoleSessionsMatchTheReference) {
  for (std::uint64_t seed = 1001; seed <= 1300; ++seed) {
    ExpectSame(InteractiveCase(seed), seed);
    if (::testing::Test::HasFailure()) return;
  }
}

// A full disk or a broken standard output at some write: both stop at the
// same point with the same report and the same bytes written before it.
TEST(DifferentialTest, WriteFailuresMatchTheReference) {
  ExpectWriteFailuresSame(2001, 2060, BatchCase, InteractiveCase);
}

}  // namespace
}  // namespace zuv
