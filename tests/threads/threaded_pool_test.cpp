// The replication pool on real threads, built also with ThreadSanitizer
// (make test-thread): blocks of jobs of uneven length come back in order,
// the results written on the workers are read whole on the calling thread,
// and a failure or a stop in the middle ends every thread.
//
// Usage: zuv_threaded_pool_test
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "lab/experiment/replication_pool.h"
#include "platform/platform.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
  }
}

// Some jobs take a while, so that later blocks finish first.
void Work(std::size_t k) {
  if (k % 37 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

int main() {
  zuv::Platform& platform = zuv::SystemPlatform();
  using Block = std::vector<std::size_t>;
  for (unsigned threads : {2u, 5u, 16u}) {
    const std::size_t count = 3001;
    std::vector<std::size_t> got;
    zuv::lab::RunBlocksInOrder<Block>(
        platform, count, 16, threads,
        [](std::size_t begin, std::size_t end, unsigned) {
          Block block;
          for (std::size_t k = begin; k < end; ++k) {
            Work(k);
            block.push_back(k);
          }
          return block;
        },
        [&](std::size_t begin, Block&& block) {
          Check(block.front() == begin, "a block comes with its first job");
          got.insert(got.end(), block.begin(), block.end());
          return true;
        });
    bool ordered = got.size() == count;
    for (std::size_t k = 0; ordered && k < count; ++k) ordered = got[k] == k;
    Check(ordered, "every job once, in order");

    // A failure in job 1000 and a consumer that stops at 2000: the first
    // comes out, after the jobs before it.
    std::size_t handed = 0;
    try {
      zuv::lab::RunJobsInOrder(
          platform, count, threads,
          [](std::size_t k, unsigned) {
            Work(k);
            if (k == 1000) throw std::runtime_error("job 1000");
            zuv::stats::RunFigures figures;
            figures.run[0] = static_cast<double>(k);
            return figures;
          },
          [&](std::size_t k, zuv::stats::RunFigures&& figures) {
            Check(figures.run[0] == static_cast<double>(k), "the job's own figures");
            ++handed;
            return k < 2000;
          });
      Check(false, "the failure comes out");
    } catch (const std::runtime_error&) {
      Check(handed == 1000, "the jobs before the failure are handed on");
    }
  }
  if (failures == 0) std::puts("ok");
  return failures == 0 ? 0 : 1;
}
