#include "lab/experiment/replication_pool.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/fatal.h"
#include "platform/platform.h"

namespace zuv::lab {
namespace detail {

// Enough that the workers go on for some milliseconds while the thread
// that hands the blocks on waits for a core, as it does on a busy machine.
std::size_t BlocksInFlight(unsigned threads) { return 16 * std::max(threads, 1u); }

void RunBlocks(Platform& platform, std::size_t blocks, unsigned threads,
               const std::function<void(std::size_t b, unsigned worker)>& make,
               const std::function<bool(std::size_t b)>& hand) {
  if (threads <= 1 || blocks <= 1) {
    for (std::size_t b = 0; b < blocks; ++b) {
      make(b, 0);
      if (!hand(b)) return;
    }
    return;
  }
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, blocks));
  const std::size_t window = BlocksInFlight(threads);

  struct State {
    bool made = false;
    std::exception_ptr error;
  };
  std::mutex mutex;
  std::condition_variable room;   // a worker may take another block
  std::condition_variable ready;  // the next block to hand on has come
  std::vector<State> states(window);  // of block b at b mod window
  std::size_t nextToTake = 0;         // the next block a worker makes
  std::size_t handed = 0;             // blocks handed on
  bool stop = false;
  // A worker's failure outside its blocks: blocks it had taken will never
  // come in.
  std::exception_ptr broken;

  auto work = [&](unsigned worker) noexcept {
    try {
      std::unique_lock lock(mutex);
      for (;;) {
        room.wait(lock, [&] {
          return stop || nextToTake >= blocks || nextToTake < handed + window;
        });
        if (stop || nextToTake >= blocks) return;
        const std::size_t b = nextToTake++;
        lock.unlock();
        std::exception_ptr error;
        try {
          make(b, worker);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
        State& state = states[b % window];
        state.made = true;
        state.error = error;
        if (b == handed) ready.notify_one();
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
    std::unique_lock lock(mutex);
    while (handed < blocks) {
      ready.wait(lock, [&] { return states[handed % window].made || broken; });
      // Every block made in a row is handed on outside the lock.
      const std::size_t first = handed;
      std::size_t last = first;
      while (last < blocks && last < first + window && states[last % window].made &&
             !states[last % window].error) {
        ++last;
      }
      if (last == first) {
        std::exception_ptr failure = states[first % window].made ? states[first % window].error
                                                                 : broken;
        std::rethrow_exception(failure);
      }
      lock.unlock();
      bool more = true;
      std::size_t b = first;
      while (b < last && more) more = hand(b++);
      lock.lock();
      for (std::size_t k = first; k < b; ++k) states[k % window] = State{};
      handed = b;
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

}  // namespace detail

namespace {

// The figures of a block of jobs, and the failure that cut it short.
struct Figures {
  std::vector<stats::RunFigures> figures;
  std::exception_ptr error;
};

}  // namespace

void RunJobsInOrder(Platform& platform, std::size_t count, unsigned threads,
                    const JobFunction& run, const ConsumeFunction& consume) {
  // Blocks of consecutive jobs take the lock once per block, not per job:
  // short replications would otherwise spend their time waiting for it.
  // Alone, a thread hands each result on as it comes.
  const std::size_t size =
      threads <= 1 ? 1 : std::clamp<std::size_t>(count / (std::size_t{threads} * 32), 1, 64);
  RunBlocksInOrder<Figures>(
      platform, count, size, threads,
      [&](std::size_t begin, std::size_t end, unsigned worker) {
        Figures out;
        out.figures.reserve(end - begin);
        for (std::size_t k = begin; k < end; ++k) {
          try {
            ThrowIfInterrupted(platform);
            out.figures.push_back(run(k, worker));
          } catch (...) {
            // The later jobs of the block are not made.
            out.error = std::current_exception();
            break;
          }
        }
        return out;
      },
      [&](std::size_t begin, Figures&& block) {
        for (std::size_t i = 0; i < block.figures.size(); ++i) {
          if (!consume(begin + i, std::move(block.figures[i]))) return false;
        }
        if (block.error) std::rethrow_exception(block.error);
        return true;
      });
}

void RunInOrder(Platform& platform, const std::vector<std::uint16_t>& seeds,
                unsigned threads, const RunFunction& run,
                const ConsumeFunction& consume) {
  RunJobsInOrder(
      platform, seeds.size(), threads, [&](std::size_t k, unsigned worker) { return run(seeds[k], worker); },
      consume);
}

}  // namespace zuv::lab
