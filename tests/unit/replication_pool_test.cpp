// The pool hands results back in job order whatever the threads and their
// timing, stops when asked, and passes a failure on.
#include "lab/replication_pool.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace zuv::lab {
namespace {

stats::RunFigures SlowRun(std::uint16_t seed) {
  // Later seeds finish first now and then, so that order must be restored.
  std::this_thread::sleep_for(std::chrono::microseconds((seed * 7919) % 500));
  stats::RunFigures f;
  f.run[0] = seed;
  return f;
}

TEST(ReplicationPool, ResultsComeInSeedOrderOnAnyThreadCount) {
  std::vector<std::uint16_t> seeds;
  for (std::uint16_t s = 100; s < 300; ++s) seeds.push_back(s);
  for (unsigned threads : {1u, 2u, 7u, 64u}) {
    std::vector<double> got;
    RunInOrder(seeds, threads, SlowRun, [&](std::size_t k, stats::RunFigures&& f) {
      EXPECT_EQ(k, got.size());
      got.push_back(f.run[0]);
      return true;
    });
    ASSERT_EQ(got.size(), seeds.size()) << threads;
    for (std::size_t k = 0; k < seeds.size(); ++k) EXPECT_EQ(got[k], seeds[k]);
  }
}

TEST(ReplicationPool, StopsWhereTheConsumerSays) {
  std::vector<std::uint16_t> seeds(20000, 1);
  std::atomic<int> runs = 0;
  std::size_t consumed = 0;
  RunInOrder(
      seeds, 4,
      [&](std::uint16_t seed) {
        ++runs;
        return SlowRun(seed);
      },
      [&](std::size_t k, stats::RunFigures&&) {
        ++consumed;
        return k < 9;
      });
  EXPECT_EQ(consumed, 10u);
  EXPECT_LT(runs.load(), 2000);  // the few started ahead, not all
}

TEST(ReplicationPool, EarliestFailureIsRethrownAfterAllThreadsEnd) {
  std::vector<std::uint16_t> seeds;
  for (std::uint16_t s = 0; s < 100; ++s) seeds.push_back(s);
  for (unsigned threads : {1u, 5u}) {
    std::size_t consumed = 0;
    try {
      RunInOrder(
          seeds, threads,
          [](std::uint16_t seed) {
            if (seed == 30 || seed == 31) throw std::runtime_error(std::to_string(seed));
            return SlowRun(seed);
          },
          [&](std::size_t, stats::RunFigures&&) {
            ++consumed;
            return true;
          });
      FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "30");
    }
    EXPECT_EQ(consumed, 30u);
  }
}

}  // namespace
}  // namespace zuv::lab
