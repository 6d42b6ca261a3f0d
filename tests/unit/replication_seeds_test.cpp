// The seeds of replications: a bijection of 0..65535 for every base seed,
// starting at the base seed, with no trace of the neighbouring seeds that
// the generator turns into shifted copies of one run.
#include "lab/replication_seeds.h"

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
  std::vector<bool> in_one(kSeedCount, false);
  for (std::size_t i = 0; i < 1000; ++i) in_one[one(i)] = true;
  int shared = 0;
  for (std::size_t i = 0; i < 1000; ++i) shared += in_one[two(i)] ? 1 : 0;
  EXPECT_GE(shared, 4);
  EXPECT_LE(shared, 32);
}

}  // namespace
}  // namespace zuv::lab
