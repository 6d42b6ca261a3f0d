// Fuzz target: a whole run on the fake platform, driven by a fuzzed scenario
// and fuzzed console input, with an optional injected failure.
//
// Input: one byte of flags, then the scenario text up to the first NUL
// byte, then standard input.
//   bit 0     put "INTERAKT" before the scenario, so the console drives it
//   bit 1     make one operation fail: the kind is bits 2..4 (taken modulo
//             the number of kinds), the count the byte after the flags
//   bit 5     the injected failure is a full disk, else an I/O error
//   bit 6     hand out reads in pieces of 3 bytes
// The run loop is the program's own (Control, then Step when it says so),
// bounded by a number of steps and of arrivals so that every input ends.
// A run that reaches the step bound while only its budget can end it, with
// no counted completion in the last quarter of its steps, no counted work
// in progress that will become due, and no notice that it can never end, is
// reported as a finding: either the endless-run test missed a run that can
// never end, or the run is one that spends its budget this slowly, which is
// worth a look too.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/clock.h"
#include "platform/fatal.h"
#include "shell/simulation.h"
#include "support/fake_platform.h"

namespace {

using zuv::testing::FakePlatform;

constexpr long kMaxSteps = 20000;
constexpr double kMaxArrivals = 50000;

// An upper bound of the requests that the next step can bring.
double ArrivalBound(zuv::Simulation& simulation) {
  double bound = 0;
  for (zuv::ListItem* item = simulation.world.services->First(); item != nullptr;
       item = simulation.world.services->Next()) {
    auto* service = zuv::As<zuv::Service>(item);
    if (service->meanGap() == 0) continue;
    bound += static_cast<double>(simulation.control.stepLength) / service->meanGap() + 2;
  }
  return bound;
}

// Whether counted work is in progress that will become due.
bool CountedWorkWillBeDue(zuv::Simulation& simulation) {
  if (simulation.control.stepLength == 0) return false;
  for (zuv::ListItem* item = simulation.world.actions->First(); item != nullptr;
       item = simulation.world.actions->Next()) {
    const zuv::Service* service =
        zuv::As<zuv::Action>(item)->resource()->GetService();
    if (simulation.control.countedServices.Contains(service->code())) return true;
  }
  return false;
}

// Whether only the budget keeps the run going: the time target is reached,
// or the clock stands still.
bool OnlyBudgetLeft(zuv::Simulation& simulation) {
  if (simulation.control.actionBudget == 0) return false;
  auto next = zuv::ClockPlus(simulation.world.clock, simulation.control.stepLength);
  return simulation.control.stepLength == 0 ||
         !zuv::NotBefore(simulation.control.timeTarget, zuv::ClockPlus(next, 1));
}

bool EndsLines(const std::string& text) {
  return text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2,
                                                           "\r\n") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::size_t at = 1;
  FakePlatform platform;
  const bool inject = (flags & 2) != 0;
  const int code = (flags & 32) != 0 ? zuv::kDiskFull : EIO;
  if (inject) {
    if (size < 2) return 0;
    auto op = static_cast<FakePlatform::Op>(
        ((flags >> 2) & 7) % static_cast<int>(FakePlatform::Op::kCount));
    platform.FailAt(op, 1 + data[1], code);
    at = 2;
  }
  if ((flags & 64) != 0) platform.readPiece = 3;

  std::string rest(reinterpret_cast<const char*>(data) + at, size - at);
  std::size_t nul = rest.find('\0');
  std::string scenario = rest.substr(0, nul);
  if (nul != std::string::npos) platform.input = rest.substr(nul + 1);
  if ((flags & 1) != 0) scenario = "INTERAKT\r\n" + scenario;
  platform.files["s.inp"] = scenario;

  const std::string scenarioName = "s.inp";
  const std::string logName = "log.out";
  zuv::Simulation simulation(platform);
  bool ended = false;  // by the run itself, not by the bound
  try {
    simulation.Init(scenarioName, logName);
    long steps = 0;
    double arrivals = 0;
    long lastCounted = 0;  // the step of the last counted completion
    long lastNotice = -1;  // the last step before the endless-run notice
    while (steps < kMaxSteps && arrivals < kMaxArrivals) {
      zuv::Simulation::Next next = simulation.Control();
      if (next == zuv::Simulation::Next::kEnd) {
        ended = true;
        break;
      }
      if (platform.output.find("Ciel simulacie sa neda dosiahnut") !=
          std::string::npos) {
        lastNotice = steps;
      }
      platform.output.clear();  // keeps long interactive runs small
      if (next == zuv::Simulation::Next::kStep) {
        arrivals += ArrivalBound(simulation);
        std::uint16_t budget = simulation.control.actionBudget;
        simulation.Step();
        ++steps;
        if (simulation.control.actionBudget < budget) lastCounted = steps;
      }
    }
    if (steps >= kMaxSteps && OnlyBudgetLeft(simulation) &&
        steps - lastCounted > kMaxSteps / 4 &&
        steps - lastNotice > kMaxSteps / 4 &&
        !CountedWorkWillBeDue(simulation)) {
      std::fprintf(stderr,
                   "run_fuzzer: %ld steps with a budget of %u left and no "
                   "counted completion since step %ld, and the endless-run "
                   "test did not fire\n",
                   steps, static_cast<unsigned>(simulation.control.actionBudget),
                   lastCounted);
      std::abort();
    }
    simulation.Done();
  } catch (const zuv::ScenarioRejected&) {
    if (platform.files.count(logName) != 0) std::abort();
    return 0;
  } catch (const zuv::FatalError& error) {
    // Only the injected failure may end the run, with its own number.
    if (!inject || error.code() != code) std::abort();
    simulation.SalvageOutput();
    char line[512];
    std::size_t length = zuv::FormatFatalReport(error, line, sizeof line);
    if (length < 2 || line[length - 2] != '\r' || line[length - 1] != '\n') {
      std::abort();
    }
    return 0;
  }

  auto log = platform.files.find(logName);
  if (simulation.control.interactive) {
    if (log != platform.files.end()) std::abort();  // the log is the console
  } else if (log == platform.files.end() || !EndsLines(log->second)) {
    std::abort();
  } else if (ended && log->second.find("VYKONAVA SA\r\n") == std::string::npos) {
    std::abort();  // a batch run that ended wrote its end-of-run report
  }
  return 0;
}
