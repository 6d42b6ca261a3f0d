// The pool hands results back in job order whatever the threads and their
// timing, stops when asked or signalled, and passes a failure on.
#include "lab/experiment/replication_pool.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fatal.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

stats::RunFigures SlowRun(std::uint16_t seed, unsigned = 0) {
  // Later seeds finish first now and then, so that order must be restored.
  std::this_thread::sleep_for(std::chrono::microseconds((seed * 7919) % 500));
  stats::RunFigures f;
  f.run[0] = seed;
  return f;
}

TEST(ReplicationPool, ResultsComeInSeedOrderOnAnyThreadCount) {
  testing::FakePlatform platform;
  std::vector<std::uint16_t> seeds;
  for (std::uint16_t s = 100; s < 300; ++s) seeds.push_back(s);
  for (unsigned threads : {1u, 2u, 7u, 64u}) {
    std::vector<double> got;
    RunInOrder(platform, seeds, threads, SlowRun, [&](std::size_t k, stats::RunFigures&& f) {
      EXPECT_EQ(k, got.size());
      got.push_back(f.run[0]);
      return true;
    });
    ASSERT_EQ(got.size(), seeds.size()) << threads;
    for (std::size_t k = 0; k < seeds.size(); ++k) EXPECT_EQ(got[k], seeds[k]);
  }
}

TEST(ReplicationPool, StopsWhereTheConsumerSays) {
  testing::FakePlatform platform;
  std::vector<std::uint16_t> seeds(20000, 1);
  std::atomic<int> runs = 0;
  std::size_t consumed = 0;
  RunInOrder(
      platform, seeds, 4,
      [&](std::uint16_t seed, unsigned) {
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
    testing::FakePlatform platform;
    std::size_t consumed = 0;
    try {
      RunInOrder(
          platform, seeds, threads,
          [](std::uint16_t seed, unsigned) {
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

// A stop signal during job 40: no job starts after it, the results before
// the first job not made are handed on, and the interruption comes out.
TEST(ReplicationPool, AStopSignalStartsNoFurtherJob) {
  std::vector<std::uint16_t> seeds(5000, 1);
  for (unsigned threads : {1u, 4u}) {
    testing::FakePlatform platform;
    std::atomic<int> runs = 0;
    std::size_t consumed = 0;
    try {
      RunInOrder(
          platform, seeds, threads,
          [&](std::uint16_t seed, unsigned) {
            if (++runs == 40) platform.Raise(kTerminateSignal);
            return SlowRun(seed);
          },
          [&](std::size_t, stats::RunFigures&&) {
            ++consumed;
            return true;
          });
      FAIL() << "no interruption";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), 143);
    }
    // Each thread ends the job it is in; the others never start.
    EXPECT_LE(runs.load(), 40 + static_cast<int>(threads)) << threads;
    EXPECT_LT(consumed, 40u + threads) << threads;
  }
}

// The third thread cannot be had: the two started end, and the error of
// the platform comes out as the fatal report's number.
TEST(ReplicationPool, AThreadThatCannotStartIsTheFatalError) {
  testing::FakePlatform platform;
  platform.FailAt(testing::FakePlatform::Op::kThreadStart, 3, EAGAIN);
  std::vector<std::uint16_t> seeds(200, 1);
  try {
    RunInOrder(platform, seeds, 4, SlowRun,
               [](std::size_t, stats::RunFigures&&) { return true; });
    FAIL() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), EAGAIN);
    EXPECT_STREQ(error.what(), kThreadFailed);
  }
}

}  // namespace
}  // namespace zuv::lab
