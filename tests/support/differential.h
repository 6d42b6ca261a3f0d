// What the differential tests share: a seeded die, the parts of a generated
// scenario (words, integers in their several spellings, line ends), and
// running one case through the program and through the plain reference
// model on the fake platform, comparing everything that each of them wrote.
#ifndef ZUV_TESTS_SUPPORT_DIFFERENTIAL_H_
#define ZUV_TESTS_SUPPORT_DIFFERENTIAL_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "reference/reference_model.h"
#include "shell/program.h"
#include "support/fake_platform.h"

namespace zuv::testing {

// Draws from a fixed seed, so that every generated case can be made again.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}

  int Below(int n) {
    return static_cast<int>(engine_() % static_cast<unsigned>(n));
  }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  T Pick(std::initializer_list<T> choices) {
    return choices.begin()[Below(static_cast<int>(choices.size()))];
  }

 private:
  std::mt19937_64 engine_;
};

// One generated run: the scenario file, standard input, the time of day.
struct Case {
  std::string scenario;
  std::string input;
  TimeOfDay time;
};

// A name of up to `maxLength` characters, blanks and digits among them.
inline std::string Word(Dice& dice, int maxLength) {
  static const char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ KLMNOPQRSTUVWXYZ0123456789.-_";
  std::string word;
  int length = dice.Between(0, maxLength);
  for (int i = 0; i < length; ++i) {
    word += kLetters[dice.Below(sizeof kLetters - 1)];
  }
  return word;
}

// An integer field, sometimes written in one of the other accepted forms.
inline std::string Integer(Dice& dice, int value) {
  switch (dice.Below(20)) {
    case 0:
      return "+" + std::to_string(value);
    case 1: {
      std::ostringstream hex;
      hex << "$" << std::hex << std::uppercase << value;
      return hex.str();
    }
    case 2:
      return " " + std::to_string(value);
    default:
      return std::to_string(value);
  }
}

// The lines of a file, with one of the accepted line ends, the last line
// sometimes without one.
inline std::string Join(Dice& dice, const std::vector<std::string>& lines) {
  std::string end = dice.Pick<const char*>({"\r\n", "\r\n", "\n", "\r"});
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || dice.Chance(80)) text += end;
  }
  return text;
}

inline TimeOfDay Time(Dice& dice) {
  return {dice.Between(0, 23), dice.Between(0, 59), dice.Between(0, 59),
          dice.Between(0, 99)};
}

// Where two texts first differ, with some context of each.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::size_t from = at > 200 ? at - 200 : 0;
  std::ostringstream text;
  text << "first difference at byte " << at << "\n--- program:\n"
       << a.substr(from, at - from + 200) << "\n--- reference:\n"
       << b.substr(from, at - from + 200) << "\n";
  return text.str();
}

struct Outcome {
  int status;
  std::string output;
  std::map<std::string, std::string> files;
};

inline Outcome RunCase(const Case& c, bool reference, FakePlatform::Op failOp,
                int failAt) {
  FakePlatform platform;
  platform.files["s.inp"] = c.scenario;
  platform.input = c.input;
  platform.time = c.time;
  platform.readPiece = 97;  // lines cut at odd places
  if (failAt > 0) platform.FailAt(failOp, failAt, kDiskFull);
  std::vector<std::string> arguments = {"s.inp", "e.out"};
  int status = reference ? reference::RunReference(arguments, platform)
                         : RunProgram(arguments, platform);
  return {status, platform.output, platform.files};
}

inline void ExpectSame(const Case& c, std::uint64_t seed,
                FakePlatform::Op failOp = FakePlatform::Op::kCount,
                int failAt = 0) {
  Outcome program = RunCase(c, false, failOp, failAt);
  Outcome model = RunCase(c, true, failOp, failAt);
  SCOPED_TRACE("case seed " + std::to_string(seed) + "\n--- scenario:\n" +
               c.scenario + "\n--- input:\n" + c.input);
  EXPECT_EQ(program.status, model.status);
  if (program.output != model.output) {
    ADD_FAILURE() << "standard output: "
                  << FirstDifference(program.output, model.output);
  }
  EXPECT_EQ(program.files.size(), model.files.size());
  for (const auto& [name, text] : model.files) {
    auto found = program.files.find(name);
    if (found == program.files.end()) {
      ADD_FAILURE() << "the program wrote no " << name;
    } else if (found->second != text) {
      ADD_FAILURE() << name << ": " << FirstDifference(found->second, text);
    }
  }
}

// A full disk or a broken standard output at some write, for each seed of
// [first, last]: a batch case (`batch(seed)`) fails at one of its first
// file writes, a console session (`session(seed)`) at one of its first
// writes to standard output; both stop at the same point with the same
// report and the same bytes written before it.
template <class Batch, class Session>
void ExpectWriteFailuresSame(std::uint64_t first, std::uint64_t last,
                             Batch batch, Session session) {
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    Dice dice(seed);
    bool console = dice.Chance(50);
    Case c = console ? session(seed) : batch(seed);
    ExpectSame(
        c, seed,
        console ? FakePlatform::Op::kOutputWrite : FakePlatform::Op::kFileWrite,
        dice.Between(1, console ? 40 : 2));
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace zuv::testing

#endif  // ZUV_TESTS_SUPPORT_DIFFERENTIAL_H_
