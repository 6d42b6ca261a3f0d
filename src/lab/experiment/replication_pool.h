// Replications on several threads, their figures handed back one by one in
// replication order, so that whatever is computed from them is the same for
// every thread count and every timing.
#ifndef ZUV_LAB_REPLICATION_POOL_H_
#define ZUV_LAB_REPLICATION_POOL_H_

#include <cstddef>
#include <cstdint>
#include <functional>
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
// to `consume` in job order. At most a few results per thread wait for
// their turn. An exception thrown by a job or by `consume` stops the pool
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

}  // namespace zuv::lab

#endif  // ZUV_LAB_REPLICATION_POOL_H_
