#include "lab/experiment/replication_pool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/fatal.h"
#include "platform/platform.h"

namespace zuv::lab {
namespace {

struct Slot {
  std::optional<stats::RunFigures> figures;
  std::exception_ptr error;
};

}  // namespace

void RunJobsInOrder(Platform& platform, std::size_t count, unsigned threads,
                    const JobFunction& run, const ConsumeFunction& consume) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t k = 0; k < count; ++k) {
      ThrowIfInterrupted(platform);
      if (!consume(k, run(k, 0))) return;
    }
    return;
  }
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  // Workers take runs of consecutive jobs and hand them in together, so
  // that the lock is taken once per run of jobs, not per job: short
  // replications would otherwise spend their time waiting for it.
  const std::size_t chunk = std::clamp<std::size_t>(count / (threads * 8), 1, 64);
  const std::size_t window = 4 * chunk * threads;

  std::mutex mutex;
  std::condition_variable room;   // a worker may take more jobs
  std::condition_variable ready;  // the next result to hand on has come
  std::vector<Slot> slots(count);
  std::size_t next_to_take = 0;  // the next job a worker starts
  std::size_t consumed = 0;      // results handed on
  bool stop = false;
  // A worker's failure outside its jobs (its memory, say): jobs it had
  // taken will never come in.
  std::exception_ptr broken;

  auto work = [&](unsigned worker) noexcept {
    try {
      std::vector<Slot> done;
      std::unique_lock lock(mutex);
      for (;;) {
        room.wait(lock, [&] {
          return stop || next_to_take >= count || next_to_take < consumed + window;
        });
        if (stop || next_to_take >= count) return;
        std::size_t begin = next_to_take;
        std::size_t end = std::min(count, begin + chunk);
        next_to_take = end;
        lock.unlock();
        done.assign(end - begin, Slot{});
        for (std::size_t k = begin; k < end; ++k) {
          try {
            ThrowIfInterrupted(platform);
            done[k - begin].figures = run(k, worker);
          } catch (...) {
            // The consumer stops here; the later jobs of the run are not made.
            done[k - begin].error = std::current_exception();
            break;
          }
        }
        lock.lock();
        for (std::size_t k = begin; k < end; ++k) slots[k] = std::move(done[k - begin]);
        ready.notify_one();
      }
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!broken) broken = std::current_exception();
      stop = true;
      ready.notify_all();
      room.notify_all();
    }
  };

  std::vector<std::unique_ptr<Thread>> workers;
  std::exception_ptr error;
  try {
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
      std::unique_ptr<Thread> worker;
      if (int code = platform.StartThread([&work, t] { work(t); }, worker)) {
        Fail(code, kThreadFailed);
      }
      workers.push_back(std::move(worker));
    }
    std::vector<stats::RunFigures> batch;
    std::unique_lock lock(mutex);
    while (consumed < count) {
      ready.wait(lock, [&] {
        return slots[consumed].figures || slots[consumed].error || broken;
      });
      // Everything ready in a row is handed on outside the lock.
      std::size_t first = consumed;
      batch.clear();
      for (std::size_t k = first; k < count && slots[k].figures; ++k) {
        batch.push_back(std::move(*slots[k].figures));
        slots[k].figures.reset();
      }
      if (batch.empty()) {
        std::rethrow_exception(slots[first].error ? slots[first].error : broken);
      }
      lock.unlock();
      bool more = true;
      std::size_t handed = 0;
      while (handed < batch.size() && more) {
        more = consume(first + handed, std::move(batch[handed]));
        ++handed;
      }
      lock.lock();
      consumed = first + handed;
      if (!more) break;
      room.notify_all();
    }
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  room.notify_all();
  for (std::unique_ptr<Thread>& worker : workers) worker->Join();
  if (error) std::rethrow_exception(error);
}

void RunInOrder(Platform& platform, const std::vector<std::uint16_t>& seeds,
                unsigned threads, const RunFunction& run,
                const ConsumeFunction& consume) {
  RunJobsInOrder(
      platform, seeds.size(), threads, [&](std::size_t k, unsigned worker) { return run(seeds[k], worker); },
      consume);
}

}  // namespace zuv::lab
