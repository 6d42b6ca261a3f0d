// Rounding half away from zero to a signed 32-bit integer, and the low 16
// bits that the engine keeps.
#include "model/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zuv {
namespace {

TEST(RoundHalfAwayTest, Table) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {12.5, 13},
      {-12.5, -13},
      {12.49, 12},
      {-12.49, -12},
      {0.5, 1},
      {-0.5, -1},
      {0.49999999999999994, 0},  // the double just below one half
      {-0.49999999999999994, 0},
      {2.5000000000000004, 3},
      {122.5, 123},             // 120 + 2.5: a speed resource's end time
      {4503599627370495.5, std::nullopt},
      {2147483646.5, 2147483647},
      {2147483647.0, 2147483647},
      {std::nextafter(2147483647.5, 0.0), 2147483647},
      {2147483647.5, std::nullopt},  // would round to 2^31
      {-2147483648.0, -2147483648},
      {std::nextafter(-2147483648.5, 0.0), -2147483648},
      {-2147483648.5, std::nullopt},  // would round to -2^31 - 1
      {1e300, std::nullopt},
      {-1e300, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfAway(c.value), c.expected) << c.value;
  }
}

TEST(RoundHalfAwayTest, LowSixteenBits) {
  EXPECT_EQ(RoundHalfAwayLow16(65535.4), 65535);
  EXPECT_EQ(RoundHalfAwayLow16(65535.5), 0);
  EXPECT_EQ(RoundHalfAwayLow16(70000.0), 4464);
  EXPECT_EQ(RoundHalfAwayLow16(-1.0), 65535);
  EXPECT_EQ(RoundHalfAwayLow16(1e300), 0);  // out of range: 0
}

}  // namespace
}  // namespace zuv
