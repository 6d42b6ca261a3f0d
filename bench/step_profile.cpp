// zuv_step_profile [--reference | --until SECONDS] SCENARIO EVENTLOG
//
// Runs a batch scenario in-process (with --until, the program takes steps
// until the run's elapsed time reaches SECONDS, past its own end and across
// any number of clock wraps, and then writes its end-of-run report), the program's Simulation (or, with
// --reference, the reference model) with a clock around every step, and
// prints one line of key=value figures:
//   steps          steps taken
//   step_s         wall time of all steps together, in seconds
//   first_tenth_us mean time of a step over the first tenth of the steps
//   last_tenth_us  the same over the last tenth
//   growth         last_tenth_us / first_tenth_us
//   waiting        requests still waiting at the end of the run
//   heap_bytes     heap in use at the end of the run, less that after Init
//   bytes_per_waiting  heap_bytes / waiting
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "reference/reference_model.h"
#include "shell/simulation.h"

namespace {

std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Figures {
  std::vector<double> steps;  // seconds per step
  std::size_t waiting = 0;
  std::size_t heapAtStart = 0;
  std::size_t heapAtEnd = 0;
};

double MeanMicroseconds(const std::vector<double>& steps, std::size_t from,
                        std::size_t to) {
  if (from >= to) return 0;
  double total = 0;
  for (std::size_t i = from; i < to; ++i) total += steps[i];
  return total / static_cast<double>(to - from) * 1e6;
}

void RunProgram(const std::string& scenario, const std::string& log,
                long long until, Figures& figures) {
  zuv::Simulation simulation(zuv::SystemPlatform());
  simulation.Init(scenario, log);
  figures.heapAtStart = HeapInUse();
  auto timedStep = [&] {
    auto start = std::chrono::steady_clock::now();
    simulation.Step();
    std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    figures.steps.push_back(took.count());
  };
  if (until >= 0) {
    while (simulation.world.elapsed < until) timedStep();
  } else {
    for (auto next = simulation.Control(); next != zuv::Simulation::Next::kEnd;
         next = simulation.Control()) {
      if (next == zuv::Simulation::Next::kStep) timedStep();
    }
  }
  figures.waiting = simulation.world.queue->count();
  figures.heapAtEnd = HeapInUse();
  simulation.Done();
}

int RunReference(const std::string& scenario, const std::string& log,
                 Figures& figures) {
  // The reference model has no hook after Init: its heap is counted from
  // before, which adds the few services and resources to it.
  figures.heapAtStart = HeapInUse();
  zuv::reference::RunProfile profile;
  profile.stepDone = [&](double seconds) { figures.steps.push_back(seconds); };
  profile.runEnded = [&](std::size_t waiting) {
    figures.waiting = waiting;
    figures.heapAtEnd = HeapInUse();
  };
  return zuv::reference::RunReference({scenario, log}, zuv::SystemPlatform(),
                                      &profile);
}

}  // namespace

int main(int argc, char** argv) {
  bool reference = argc > 1 && std::strcmp(argv[1], "--reference") == 0;
  long long until = -1;
  int first = reference ? 2 : 1;
  if (!reference && argc > 2 && std::strcmp(argv[1], "--until") == 0) {
    until = std::atoll(argv[2]);
    first = 3;
  }
  if (argc - first != 2 || (first == 3 && until < 0)) {
    std::fprintf(stderr,
                 "usage: zuv_step_profile [--reference | --until SECONDS] "
                 "SCENARIO EVENTLOG\n");
    return 2;
  }
  std::string scenario = argv[first];
  std::string log = argv[first + 1];

  Figures figures;
  figures.steps.reserve(1 << 16);
  if (reference) {
    int status = RunReference(scenario, log, figures);
    if (status != 0) return status;
  } else {
    try {
      RunProgram(scenario, log, until, figures);
    } catch (const zuv::FatalError& error) {
      std::fprintf(stderr, "zuv_step_profile: error %d: %s\n", error.code(),
                   error.what());
      return error.code();
    }
  }

  std::size_t n = figures.steps.size();
  std::size_t tenth = n / 10;
  double total = MeanMicroseconds(figures.steps, 0, n) * 1e-6 *
                 static_cast<double>(n);
  double head = MeanMicroseconds(figures.steps, 0, tenth);
  double tail = MeanMicroseconds(figures.steps, n - tenth, n);
  std::size_t heap = figures.heapAtEnd > figures.heapAtStart
                         ? figures.heapAtEnd - figures.heapAtStart
                         : 0;
  std::printf(
      "steps=%zu step_s=%.6f first_tenth_us=%.3f last_tenth_us=%.3f "
      "growth=%.3f waiting=%zu heap_bytes=%zu bytes_per_waiting=%.1f\n",
      n, total, head, tail, head > 0 ? tail / head : 0.0, figures.waiting,
      heap,
      figures.waiting > 0 ? static_cast<double>(heap) /
                                static_cast<double>(figures.waiting)
                          : 0.0);
  return 0;
}
