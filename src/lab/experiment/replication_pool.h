// Replications on several threads, their results handed back in
// replication order, so that whatever is computed from them is the same for
// every thread count and every timing.
#ifndef ZUV_LAB_REPLICATION_POOL_H_
#define ZUV_LAB_REPLICATION_POOL_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "stats/run_figures.h"

namespace zuv {
class Platform;
}

namespace zuv::lab {

// One run from a seed on worker `worker` (0 up to the thread count); called
// from several threads at once, but never from two for one worker, so that
// a job may keep what its runs share in state of its worker's own.
using RunFunction = std::function<stats::RunFigures(std::uint16_t seed, unsigned worker)>;

// Receives the figures of the k-th job, on the calling thread, for k = 0,
// 1, 2 ... in order; returns false to stop (no later k is passed on).
using ConsumeFunction =
    std::function<bool(std::size_t k, stats::RunFigures&& figures)>;

// One job of many, by its number, on a worker as for RunFunction.
using JobFunction = std::function<stats::RunFigures(std::size_t k, unsigned worker)>;

// Runs jobs 0 .. count-1 on `threads` threads (at least one; the calling
// thread only consumes) started through `platform`, and passes each result
// to `consume` in job order. At most 16 blocks of results per thread
// wait for their turn. An exception thrown by a job or by `consume` stops the pool
// and is rethrown here, after every thread has ended; the earliest job's
// exception wins. No job starts once a stop signal is pending: the first
// job not started throws its interruption error instead. A thread that
// cannot be started is the fatal error with the platform's error number.
void RunJobsInOrder(Platform& platform, std::size_t count, unsigned threads,
                    const JobFunction& job, const ConsumeFunction& consume);

// The same, job k being a run with the k-th of `seeds`.
void RunInOrder(Platform& platform, const std::vector<std::uint16_t>& seeds,
                unsigned threads, const RunFunction& run,
                const ConsumeFunction& consume);

// Jobs in blocks: block b is the jobs b * size up to (b + 1) * size - 1 (the
// last one may be shorter), made at once by `run(begin, end, worker)` on a
// worker, and its result handed to `consume(begin, result)` on the calling
// thread, block by block in order. A worker takes a block at a time, and at
// most 16 blocks per thread are made ahead of the one handed on next.
// Failures as above: an exception from `run` or `consume` stops the pool
// and comes out here once every thread has ended, the earliest block's
// winning. Interruptions are the blocks' business.
template <typename Result>
using BlockFunction = std::function<Result(std::size_t begin, std::size_t end, unsigned worker)>;
template <typename Result>
using BlockConsumer = std::function<bool(std::size_t begin, Result&& result)>;

namespace detail {

// Blocks made ahead of the one handed on next, at most.
std::size_t BlocksInFlight(unsigned threads);

// What RunBlocksInOrder does without the result's type: `make(b, worker)`
// makes block b and keeps its result in the caller's place b mod
// BlocksInFlight(threads), `hand(b)` hands it on.
void RunBlocks(Platform& platform, std::size_t blocks, unsigned threads,
               const std::function<void(std::size_t b, unsigned worker)>& make,
               const std::function<bool(std::size_t b)>& hand);

}  // namespace detail

template <typename Result>
void RunBlocksInOrder(Platform& platform, std::size_t count, std::size_t size,
                      unsigned threads, const BlockFunction<Result>& run,
                      const BlockConsumer<Result>& consume) {
  if (size == 0) size = 1;
  const std::size_t blocks = (count + size - 1) / size;
  auto range = [&](std::size_t b) {
    std::size_t begin = b * size;
    return std::pair{begin, std::min(count, begin + size)};
  };
  // Each place is written by one worker and then read by the calling
  // thread, the pool's lock ordering the two.
  std::vector<std::optional<Result>> places(detail::BlocksInFlight(threads));
  detail::RunBlocks(
      platform, blocks, threads,
      [&](std::size_t b, unsigned worker) {
        auto [begin, end] = range(b);
        places[b % places.size()].emplace(run(begin, end, worker));
      },
      [&](std::size_t b) {
        std::optional<Result>& place = places[b % places.size()];
        Result result = std::move(*place);
        place.reset();
        return consume(range(b).first, std::move(result));
      });
}

}  // namespace zuv::lab

#endif  // ZUV_LAB_REPLICATION_POOL_H_
