/*
 * Runs numbered jobs on several threads and hands their results to one consumer in job order, on
 * the calling thread. Workers take the next number and leave a result or an exception in that
 * job's slot; the caller waits for the slots in turn. One mutex guards the counters, the slots and
 * the stop flag, and is released while a job or the consumer runs.
 */
#include "lab/replication_pool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace zuv::lab {
namespace {

struct Slot {
  std::optional<stats::RunFigures> figures;
  std::exception_ptr error;
};

}  // namespace

void RunJobsInOrder(std::size_t count, unsigned threads, const JobFunction& run,
                    const ConsumeFunction& consume) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t k = 0; k < count; ++k) {
      if (!consume(k, run(k))) return;
    }
    return;
  }
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  // Bounds the results waiting in memory when one job is slow: with 4 threads and job 10 next to
  // be consumed, workers may start jobs up to 25.
  const std::size_t window = 4 * static_cast<std::size_t>(threads);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Slot> slots(count);
  std::size_t next_to_take = 0;     // the next seed a worker starts
  std::size_t next_to_consume = 0;  // the next result handed on
  bool stop = false;

  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] {
        return stop || next_to_take >= count ||
               next_to_take < next_to_consume + window;
      });
      if (stop || next_to_take >= count) return;
      std::size_t k = next_to_take++;
      lock.unlock();
      Slot slot;
      // An exception leaving a thread's function would end the process, so it is stored for the
      // caller.
      try {
        slot.figures = run(k);
      } catch (...) {
        slot.error = std::current_exception();
      }
      lock.lock();
      slots[k] = std::move(slot);
      changed.notify_all();
    }
  };

  std::vector<std::thread> workers;
  std::exception_ptr error;
  try {
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
    std::unique_lock lock(mutex);
    while (next_to_consume < count) {
      std::size_t k = next_to_consume;
      changed.wait(lock, [&] { return slots[k].figures || slots[k].error; });
      // Errors surface in job order too: a later job's failure goes unseen if the consumer stops
      // before reaching it.
      if (slots[k].error) std::rethrow_exception(slots[k].error);
      stats::RunFigures figures = std::move(*slots[k].figures);
      slots[k].figures.reset();
      lock.unlock();
      bool more = consume(k, std::move(figures));
      lock.lock();
      ++next_to_consume;
      if (!more) break;
      changed.notify_all();
    }
  } catch (...) {
    error = std::current_exception();
  }
  {
    // The try block's lock is already released here. Setting stop under the mutex keeps a worker
    // from missing it between its check and its sleep.
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  // Jobs already running are finished first; the workers use this function's locals, so it must
  // not return before them.
  for (std::thread& worker : workers) worker.join();
  if (error) std::rethrow_exception(error);
}

void RunInOrder(const std::vector<std::uint16_t>& seeds, unsigned threads,
                const RunFunction& run, const ConsumeFunction& consume) {
  RunJobsInOrder(
      seeds.size(), threads, [&](std::size_t k) { return run(seeds[k]); }, consume);
}

}  // namespace zuv::lab
