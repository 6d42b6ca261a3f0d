// The seeds of replications: a bijection of 0..65535 for every base seed,
// starting at the base seed, with no trace of the neighbouring seeds that
// the generator turns into shifted copies of one run.
#include "lab/experiment/replication_seeds.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace zuv::lab {
namespace {

TEST(ReplicationSeeds, EveryBaseSeedGivesAPermutationStartingAtItself) {
  for (unsigned base : {0u, 1u, 2u, 4242u, 65535u}) {
    ReplicationSeeds seeds(static_cast<std::uint16_t>(base));
    EXPECT_EQ(seeds(0), base);
    std::vector<bool> seen(kSeedCount, false);
    for (std::size_t i = 0; i < kSeedCount; ++i) {
      std::uint16_t seed = seeds(i);
      ASSERT_FALSE(seen[seed]) << "base " << base << ": seed " << seed << " twice";
      seen[seed] = true;
    }
  }
}

TEST(ReplicationSeeds, LookLikeARandomSample) {
  ReplicationSeeds one(1);
  ReplicationSeeds two(2);
  // Neighbouring replications take seeds far apart: a step of +-1 would
  // come 2 times in 65536 pairs by chance.
  int neighbours = 0;
  for (std::size_t i = 0; i + 1 < kSeedCount; ++i) {
    if (std::abs(one(i + 1) - one(i)) == 1) ++neighbours;
  }
  EXPECT_LE(neighbours, 12);
  // Two sweeps of 1000 share as many seeds as two random subsets do:
  // 1000 x 1000 / 65536 = 15.3 on average.
  std::vector<bool> inOne(kSeedCount, false);
  for (std::size_t i = 0; i < 1000; ++i) inOne[one(i)] = true;
  int shared = 0;
  for (std::size_t i = 0; i < 1000; ++i) shared += inOne[two(i)] ? 1 : 0;
  EXPECT_GE(shared, 4);
  EXPECT_LE(shared, 32);
}

TEST(ReplicationSeeds, SweepsOfRelatedBaseSeedsShareWhatRandomSubsetsWould) {
  // Base seeds one apart, 256 apart and in the top bit: 32 pairs of sweeps
  // of 1000 each share 32 x 15.26 = 488 seeds on average for random
  // subsets, with a standard deviation of 22; a key that ignored some bits
  // of the base, or sweeps that were shifts of one another, would be far off.
  for (unsigned apart : {1u, 256u, 32768u}) {
    int shared = 0;
    for (unsigned pair = 0; pair < 32; ++pair) {
      const auto base = static_cast<std::uint16_t>(pair * 2039 + 5);
      ReplicationSeeds one(base);
      ReplicationSeeds two(static_cast<std::uint16_t>(base + apart));
      std::vector<bool> inOne(kSeedCount, false);
      for (std::size_t i = 0; i < 1000; ++i) inOne[one(i)] = true;
      for (std::size_t i = 0; i < 1000; ++i) shared += inOne[two(i)] ? 1 : 0;
    }
    EXPECT_GE(shared, 488 - 110) << apart;
    EXPECT_LE(shared, 488 + 110) << apart;
  }
}

}  // namespace
}  // namespace zuv::lab
