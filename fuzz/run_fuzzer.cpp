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
//
// The endless-run test is checked against a search of its own, which tries
// every case instead of reasoning about them: every quantity that the
// draws can give, every clock value that the run can still reach, every
// resource of every counted service (CountedCompletionCanCome), under
// either rule of arrivals and of work. A finding
// is a run where the two disagree: the notice that the run can never end
// came while a counted completion could still come, or a run reached the
// step bound with only its budget left, no counted completion able to
// come, and no notice at the next decision. A run that is merely slow (a
// budget spent one rare request at a time) is no finding.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/arrivals.h"
#include "engine/run_control.h"
#include "model/clock.h"
#include "model/fraction.h"
#include "platform/fatal.h"
#include "shell/simulation.h"
#include "support/fake_platform.h"

namespace {

using zuv::testing::FakePlatform;

constexpr long kMaxSteps = 20000;
constexpr double kMaxArrivals = 50000;
// The searches of CountedCompletionCanCome one input may make, each up to
// 65536 clock values per resource.
constexpr int kMaxSearches = 8;

[[noreturn]] void Finding(const char* what, zuv::Simulation& simulation) {
  std::fprintf(stderr, "run_fuzzer: %s (budget %u, step length %u, clock %u)\n",
               what, static_cast<unsigned>(simulation.control.actionBudget),
               static_cast<unsigned>(simulation.control.stepLength),
               static_cast<unsigned>(simulation.world.clock));
  std::abort();
}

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

// Whether only the budget keeps the run going: the time target is reached,
// or the clock stands still.
bool OnlyBudgetLeft(zuv::Simulation& simulation) {
  if (simulation.control.actionBudget == 0) return false;
  // By the event rule time moves by itself, to the target at most.
  if (simulation.control.time == zuv::TimeRule::kEvents) {
    return simulation.control.TargetReached(simulation.world.clock);
  }
  auto next = zuv::ClockPlus(simulation.world.clock, simulation.control.stepLength);
  return simulation.control.stepLength == 0 ||
         !zuv::NotBefore(simulation.control.timeTarget, zuv::ClockPlus(next, 1));
}

// Whether a completion of a counted service can still come: counted work
// in progress that can become due, or a counted service's request, waiting
// or still to come, that one of its resources can take, at a clock value
// still to come, with work that can become due. The smallest quantity and
// work size that wait or can come stand for all (below); the drawable
// quantities are found by drawing, the clock values still to come are
// tried one by one.
bool CountedCompletionCanCome(zuv::Simulation& simulation) {
  const bool events = simulation.control.time == zuv::TimeRule::kEvents;
  // By the event rule time moves whatever the step length: the clock
  // takes every value, one second after another.
  const std::uint16_t step = events ? 1 : simulation.control.stepLength;
  // What the run's sources of events can still bring about is theirs to
  // say: they are the ones the run takes its events from.
  const zuv::Agenda& agenda = simulation.world.agenda();
  const zuv::Prospect prospect = simulation.control.ProspectOf(simulation.world);
  if (agenda.CompletesWorkOf(simulation.control.countedServices, prospect)) {
    return true;
  }
  // The clock values of the dispatches still to come.
  std::vector<zuv::ClockValue> clocks;
  zuv::ClockValue clock = simulation.world.clock;
  do {
    clocks.push_back(clock);
    clock = zuv::ClockPlus(clock, step);
  } while (step > 0 && clock != simulation.world.clock);

  // What can still be offered to a service's resources: the requests that
  // wait, and those still to come. Each resource depends on the quantity
  // (a speed resource) or on the work size (a duration resource) alone,
  // and takes a smaller one whenever it takes a larger one, at least as
  // fast (the resources' own tests hold them to that), so the smallest of
  // each stands for all.
  struct Offer {
    std::uint16_t quantity;
    float size;
  };
  std::map<const zuv::Service*, Offer> waiting;
  simulation.world.queue->ForEach([&](const zuv::Request& request) {
    auto [at, added] = waiting.emplace(
        request.service(), Offer{request.quantity(), request.workSize()});
    if (!added) {
      at->second.quantity = std::min(at->second.quantity, request.quantity());
      at->second.size = std::min(at->second.size, request.workSize());
    }
  });
  const bool poisson = simulation.control.arrivals == zuv::ArrivalRule::kPoisson;
  // Exponential work sizes come as close to 0 as one likes.
  const float drawnSize =
      simulation.control.work == zuv::WorkRule::kExponential ? 1e-30f : 1.0f;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint16_t> drawn;
  // The smallest quantity that the draws can give, found by drawing: the
  // step rule's fractions one by one; for the Poisson rule's fractions in
  // [0, 1), one that rounds to each value low + k that the range reaches.
  auto smallestDrawn = [&](const zuv::Service& service) {
    auto key = std::pair(service.lowQuantity(), service.highQuantity());
    auto found = drawn.find(key);
    if (found != drawn.end()) return found->second;
    std::uint16_t lowest = 65535;
    if (!poisson) {
      for (std::uint16_t k = 0; k < zuv::kFractionSteps; ++k) {
        lowest = std::min(lowest, service.QuantityFor(zuv::FractionOf(k)));
      }
    } else {
      double span = static_cast<std::uint16_t>(service.highQuantity() -
                                               service.lowQuantity());
      lowest = service.QuantityFor(0.0);
      for (double k = 1; k < span; ++k) {
        lowest = std::min(lowest, service.QuantityFor(k / span));
      }
      if (span > 0) {
        lowest = std::min(lowest, service.QuantityFor((span - 0.25) / span));
      }
    }
    drawn.emplace(key, lowest);
    return lowest;
  };
  auto least = [&](const zuv::Service* service) -> std::optional<Offer> {
    std::optional<Offer> smallest;
    if (auto found = waiting.find(service); found != waiting.end()) {
      smallest = found->second;
    }
    // Whether requests can still come is the agenda's to say; the
    // smallest quantity they can have is found by drawing.
    if (!agenda.LeastQuantityToCome(*service, prospect)) return smallest;
    Offer coming{smallestDrawn(*service), drawnSize};
    if (!smallest) return coming;
    return Offer{std::min(smallest->quantity, coming.quantity),
                 std::min(smallest->size, coming.size)};
  };

  // Resources that behave alike are tried once: a duration resource's
  // work takes the same time at every clock, a speed resource's depends on
  // its speed alone.
  std::set<std::pair<std::uint16_t, double>> tried;
  for (zuv::ListItem* item = simulation.world.resources->First(); item != nullptr;
       item = simulation.world.resources->Next()) {
    const auto* resource = zuv::As<zuv::Resource>(item);
    const zuv::Service* service = resource->GetService();
    if (service == nullptr ||
        !simulation.control.countedServices.Contains(service->code())) {
      continue;
    }
    std::optional<Offer> offer = least(service);
    if (!offer || !agenda.MayBePresent(*resource, prospect)) continue;
    if (events) {
      // Refusals do not depend on the clock: the quantity alone decides.
      if (resource->ExactWorkTime(offer->quantity, offer->size)) return true;
      continue;
    }
    if (step == 0) {
      // Only a free resource, with work that takes no time at all.
      auto work =
          resource->SizedWorkTime(offer->quantity, offer->size, simulation.world.clock);
      if (resource->IsFree() && work && *work == 0) return true;
      continue;
    }
    const auto* speed = dynamic_cast<const zuv::SpeedResource*>(resource);
    if (speed == nullptr) {
      if (resource->SizedWorkTime(offer->quantity, offer->size, clocks.front())) {
        return true;
      }
      continue;
    }
    if (!tried.emplace(offer->quantity, speed->speed()).second) continue;
    for (zuv::ClockValue at : clocks) {
      if (resource->WorkTime(offer->quantity, at)) return true;
    }
  }
  return false;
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
    int searches = 0;
    using Decision = zuv::RunControl::Decision;
    while (steps < kMaxSteps && arrivals < kMaxArrivals) {
      // The notice, when it comes, must be right.
      if (simulation.control.Decide(simulation.world) == Decision::kEndless &&
          OnlyBudgetLeft(simulation) && searches++ < kMaxSearches &&
          CountedCompletionCanCome(simulation)) {
        Finding("the notice that the run can never end came while a counted "
                "completion can still come", simulation);
      }
      zuv::Simulation::Next next = simulation.Control();
      if (next == zuv::Simulation::Next::kEnd) {
        ended = true;
        break;
      }
      platform.output.clear();  // keeps long interactive runs small
      if (next == zuv::Simulation::Next::kStep) {
        arrivals += ArrivalBound(simulation);
        simulation.Step();
        ++steps;
      }
    }
    // At the bound, a run that can never end must be told so at the next
    // decision.
    if (!ended && OnlyBudgetLeft(simulation) &&
        simulation.control.Decide(simulation.world) != Decision::kEndless &&
        !CountedCompletionCanCome(simulation)) {
      Finding("no counted completion can come, and the endless-run test "
              "did not fire", simulation);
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
