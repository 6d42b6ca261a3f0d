// Runs of different scenarios on several threads at once, each compared,
// byte for byte, with the same run made alone: runs in one process share
// nothing mutable. Built also with ThreadSanitizer (make test-thread).
//
// Usage: zuv_threaded_runs_test SCENARIO...
// Each scenario runs as a batch run (interactive ones are left out) with a
// fixed seed where it sets none, for at most kMaxSteps steps, its event log
// written to a digest in memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/text_output.h"
#include "scenario/scenario_reader.h"

namespace {

constexpr int kThreads = 6;
constexpr int kMaxSteps = 1000;

class StringInput final : public zuv::InputStream {
 public:
  explicit StringInput(const std::string& text) : text_(text) {}
  int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
    count = std::min(capacity, text_.size() - at_);
    std::copy_n(text_.data() + at_, count, buffer);
    at_ += count;
    return 0;
  }
  int Close() override { return 0; }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

// Keeps a digest of what is written (FNV-1a, 64 bits) and its length, so
// that runs with large event logs can be compared without keeping them.
class DigestStream final : public zuv::OutputStream {
 public:
  int Write(const char* data, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) {
      digest = (digest ^ static_cast<unsigned char>(data[i])) *
               0x100000001b3ull;
    }
    bytes += size;
    return 0;
  }
  int Close() override { return 0; }
  std::uint64_t digest = 0xcbf29ce484222325ull;
  std::size_t bytes = 0;
};

struct Scenario {
  std::string name;
  std::string text;
};

// The digest and length of the event log of one batch run, and how it
// ended.
std::string Run(const Scenario& scenario) {
  zuv::World world;
  zuv::RunControl control;
  StringInput input(scenario.text);
  zuv::LineReader lines(input, scenario.name,
                        zuv::LineReader::Substitute::kEndsText);
  zuv::ScenarioOutcome outcome = zuv::ReadScenario(lines, world, control);
  if (outcome.kind != zuv::ScenarioOutcome::Kind::kRead) return "rejected";
  if (!outcome.scenario.settings.seed) world.random.SetSeed(2024);
  control.countedServices = world.allServices;

  DigestStream stream;
  zuv::TextOutput log(stream, scenario.name, zuv::TextOutput::Flushing::kWhenFull);
  world.eventLog = &log;
  std::string ending = "cap";
  for (int step = 0; step < kMaxSteps; ++step) {
    zuv::RunControl::Decision decision = control.Decide(world);
    if (decision == zuv::RunControl::Decision::kStep) {
      world.Step(control);
      continue;
    }
    ending = decision == zuv::RunControl::Decision::kEndless ? "endless" : "end";
    break;
  }
  world.WriteEndOfRunReport();
  log.Flush();
  return std::to_string(stream.bytes) + " bytes, digest " +
         std::to_string(stream.digest) + ", " + ending + " at " +
         std::to_string(world.elapsed);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Scenario> scenarios;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    Scenario scenario{argv[i], {std::istreambuf_iterator<char>(file), {}}};
    if (scenario.text.find("INTERAKT") != std::string::npos) continue;
    scenarios.push_back(std::move(scenario));
  }
  if (scenarios.size() < 2) {
    std::fprintf(stderr, "at least two batch scenarios are needed\n");
    return 2;
  }

  // Alone, one after the other.
  std::vector<std::string> alone;
  for (const Scenario& scenario : scenarios) alone.push_back(Run(scenario));

  // All at once: every thread runs every scenario, each thread starting
  // with another one, so that different runs overlap.
  std::vector<std::vector<std::string>> together(
      kThreads, std::vector<std::string>(scenarios.size()));
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (std::size_t k = 0; k < scenarios.size(); ++k) {
        std::size_t i = (k + static_cast<std::size_t>(t)) % scenarios.size();
        together[static_cast<std::size_t>(t)][i] = Run(scenarios[i]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int failures = 0;
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    if (alone[i].rfind("0 bytes", 0) == 0 || alone[i] == "rejected") {
      std::fprintf(stderr, "%s: a run of almost nothing (%s)\n",
                   scenarios[i].name.c_str(), alone[i].c_str());
      ++failures;
    }
    for (int t = 0; t < kThreads; ++t) {
      if (together[static_cast<std::size_t>(t)][i] != alone[i]) {
        std::fprintf(stderr, "%s: the run on thread %d differs from the run alone\n",
                     scenarios[i].name.c_str(), t);
        ++failures;
      }
    }
    std::printf("%s: %s, the same on %d threads\n", scenarios[i].name.c_str(),
                alone[i].c_str(), kThreads);
  }
  return failures == 0 ? 0 : 1;
}
