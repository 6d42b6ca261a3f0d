// The number rules of scenario fields and console arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenario/parse_number.h"

namespace zuv {
namespace {

// A rejected text and a real zero both show up as expected 0, since ParseInteger's result alone
// doesn't tell them apart.
struct IntegerCase {
  const char* text;
  std::int32_t expected;
};

// Decimal texts must fit a signed 32-bit value, so 2147483648 gives 0. Hex texts are taken as a
// 32-bit pattern instead: $FFFFFFFF is -1, and $80000000 stays the lowest value even when negated.
// Leading zeros don't count towards the 32 bits.
TEST(ParseIntegerTest, WholeTextOrZero) {
  const IntegerCase cases[] = {
      {"7", 7},
      {"   7", 7},
      {"\t7", 0},  // only blanks are skipped
      {"+7", 7},
      {"-7", -7},
      {"0007", 7},
      {"0", 0},
      {"-0", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"  -$1F", -31},
      {"+$10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"-$80000000", -2147483647 - 1},
      {"$00000000FF", 255},
      {"$100000000", 0},  // 33 bits
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"7 ", 0},  // trailing blank
      {"", 0},
      {"   ", 0},
      {"+", 0},
      {"-", 0},
      {"- 7", 0},
      {"+-7", 0},
      {"$", 0},
      {"-$", 0},
      {"$G", 0},
      {"$-1", 0},
      {"1.5", 0},
      {"1e2", 0},
      {"abc", 0},
      {"12a", 0},
      {"1,2", 0},
  };
  for (const auto& c : cases) {
    // The quotes make blanks visible in a failure message, as in "7 ".
    EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
  }
}

struct RealCase {
  const char* text;
  double expected;
};

// A digit is needed on at least one side of the point, and the written exponent may run from -63
// to 63, leading zeros aside: 1e063 is read, 1e64 gives 0.
TEST(ParseRealTest, WellFormedTextsAndZeroForTheRest) {
  const RealCase cases[] = {
      {"5", 5},
      {"5.", 5},
      {".5", 0.5},
      {"5.5", 5.5},
      {"-5.5", -5.5},
      {"+.5", 0.5},
      {"   2.5", 2.5},
      {"1e2", 100},
      {"1E+2", 100},
      {"1e-2", 0.01},
      {"2.5E1", 25},
      {"1e63", 1e63},
      {"1e-63", 1e-63},
      {"1e063", 1e63},
      {"1e64", 0},
      {"1e-64", 0},
      {"1e100", 0},
      {"1e", 0},
      {"1e+", 0},
      {"1e2.", 0},
      {".", 0},
      {"-.", 0},
      {".e1", 0},
      {"e1", 0},
      {"", 0},
      {"-", 0},
      {"1,5", 0},
      {"2.5 ", 0},
      {"1.2.3", 0},
      {"$1F", 0},
      {"abc", 0},
  };
  for (const auto& c : cases) {
    // The comparison is exact, without a tolerance, so 1e-2 must give the very double that the
    // literal 0.01 does.
    EXPECT_EQ(ParseReal(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseRealTest, RoundsCorrectly) {
  // Exactly halfway between 1 and the next double: the tie goes to the even
  // neighbour 1; one more digit far to the right tips it up.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(ParseReal(half), 1.0);
  // A parser that ignored digits past some count would lose this last 1 and still return 1.0.
  EXPECT_EQ(ParseReal(half + "1"), 1.0000000000000002);
  EXPECT_EQ(ParseReal("9007199254740993"), 9007199254740992.0);  // 2^53 + 1

  // Inputs that digit-by-digit arithmetic in doubles gets wrong.
  const char* tricky[] = {
      "7.038531e-26",
      "3.08984926168550152811e-32",
      "0.1",
      "123456789012345678901234567890e-30",
      "8.98846567431158e63",
      "2.2250738585072014e-60",
      "4.9406564584124654e-63",
      "179769313486231570000000000000000000000000000000000000000000e-3",
      "0.000000000000000000000000000000000000000000000000000000000001234567",
  };
  for (const char* text : tricky) {
    // These exponents all stay within 63 either way; beyond that ParseReal gives 0 and strtod
    // could not serve as the reference.
    EXPECT_EQ(ParseReal(text), std::strtod(text, nullptr)) << text;
  }
}

TEST(ParseRealTest, ValueBeyondTheRangeOfRealsIsZero) {
  std::string digits(250, '9');  // about 1e250
  // The exponent 63 is allowed by itself, but the value, about 1e313, exceeds the largest double,
  // about 1.8e308.
  EXPECT_EQ(ParseReal(digits + "e63"), 0.0);
  EXPECT_EQ(ParseReal("-" + digits + "e63"), 0.0);
  // About 1e300 still fits, so the 250 digits alone are no reason for 0.
  EXPECT_EQ(ParseReal(digits + "e50"), std::strtod((digits + "e50").c_str(), nullptr));
}

}  // namespace
}  // namespace zuv
