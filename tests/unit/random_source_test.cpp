// The random source: its sequences are fixed to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/random_source.h"
#include "platform/platform.h"

namespace zuv {
namespace {

// Takes the source by reference, so its seed stays advanced by count draws afterwards.
std::vector<std::uint16_t> Draws(RandomSource& random, std::uint16_t n,
                                 int count) {
  std::vector<std::uint16_t> draws;
  for (int i = 0; i < count; ++i) draws.push_back(random.Random(n));
  return draws;
}

TEST(RandomSourceTest, SeedsFromZero) {
  RandomSource random;
  random.SetSeed(0);
  std::vector<std::uint32_t> seeds;
  for (int i = 0; i < 5; ++i) {
    random.NextSeed();
    seeds.push_back(random.seed());
  }
  // Each step is seed * 134775813 + 1 modulo 2^32: 0 gives 1, and 1 gives 134775814.
  EXPECT_EQ(seeds, (std::vector<std::uint32_t>{1, 134775814, 3698175007,
                                               870078620, 1172187917}));
}

TEST(RandomSourceTest, DrawSequences) {
  struct Case {
    std::uint16_t seed;
    std::uint16_t n;
    std::vector<std::uint16_t> draws;
  };
  // The draws equal seed * n / 2^32 rounded down, taken after the step: 3698175007 * 10 / 2^32 =
  // 8.61 gives 8. The whole seed counts, as its upper 16 bits alone would turn 1028 into 1027.
  const Case cases[] = {
      {0, 32767, {0, 1028, 28213, 6637, 8942}},
      {0, 10, {0, 0, 8, 2, 2, 6}},
      {12345, 32767, {12626, 9481, 2612, 18140, 20763}},
  };
  for (const auto& c : cases) {
    RandomSource random;
    random.SetSeed(c.seed);
    EXPECT_EQ(Draws(random, c.n, static_cast<int>(c.draws.size())), c.draws)
        << "seed " << c.seed << ", n " << c.n;
  }
}

TEST(RandomSourceTest, UniformFractionIsDrawOver32767) {
  RandomSource random;
  random.SetSeed(12345);
  // The same draws as for seed 12345 above, so each fraction uses up exactly one draw.
  for (int k : {12626, 9481, 2612, 18140, 20763}) {
    EXPECT_EQ(random.UniformFraction(), k / 32767.0);
  }
  random.SetSeed(0);
  EXPECT_EQ(random.UniformFraction(), 0.0);
}

TEST(RandomSourceTest, ZeroRangeGivesZeroAndStillAdvances) {
  RandomSource random;
  random.SetSeed(0);
  EXPECT_EQ(random.Random(0), 0);
  EXPECT_EQ(random.seed(), 1u);
}

TEST(RandomSourceTest, SeedFromTimeOfDay) {
  RandomSource random;
  random.SetSeed(1);
  random.SeedFromTimeOfDay(TimeOfDay{10, 30, 15, 50});
  // The last two parts form the high word, 15 * 256 + 50 = 3890, and the first two the low word,
  // 10 * 256 + 30 = 2590; 3890 * 65536 + 2590 is the seed, and the earlier 1 leaves no trace.
  EXPECT_EQ(random.seed(), 254937630u);
  EXPECT_EQ(Draws(random, 32767, 5),
            (std::vector<std::uint16_t>{11536, 5546, 14533, 3502, 29086}));
}

TEST(RandomSourceTest, SetSeedClearsTheHighBits) {
  RandomSource random;
  random.SeedFromTimeOfDay(TimeOfDay{23, 59, 59, 99});
  // Without high bits set here, the check after SetSeed would prove nothing.
  ASSERT_GT(random.seed(), 65535u);
  random.SetSeed(65535);
  EXPECT_EQ(random.seed(), 65535u);
  random.NextSeed();
  EXPECT_EQ(random.seed(), 2080144380u);
}

TEST(RandomSourceTest, NextSeedWrapsModulo2To32) {
  RandomSource random;
  // The time-of-day formula reaches every 32-bit seed; 255 in each part
  // gives the largest.
  random.SeedFromTimeOfDay(TimeOfDay{255, 255, 255, 255});
  ASSERT_EQ(random.seed(), 4294967295u);
  random.NextSeed();
  // 4294967295 is -1 modulo 2^32, so the step gives 1 - 134775813, which wraps to 4160191484.
  EXPECT_EQ(random.seed(), 4160191484u);
}

}  // namespace
}  // namespace zuv
