// Micro-benchmarks of the parts every step leans on: number formatting, the
// action list's insertion and removal by due time, starting a request on
// the first free resource of its service, a step beside a resource that
// takes no work, a dispatch across many services' queues, and customers who
// give up from the middle of a long queue.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/run_control.h"
#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "platform/platform.h"
#include "platform/text_output.h"

namespace zuv {
namespace {

class NullStream final : public OutputStream {
 public:
  int Write(const char*, std::size_t size) override {
    written += size;
    return 0;
  }
  int Close() override { return 0; }
  std::size_t written = 0;
};

void BM_FormatReal(benchmark::State& state) {
  const double values[] = {0.0,    0.125,     2.5,       30.0,       1234.5,
                           17.52,  3384.7649, 65535.0,   1e-3,       -0.004,
                           1e15,   123456.78, 98765.432, 0.05,       6553.5};
  char text[kMaxRealText];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatReal(values[i], text));
    i = (i + 1) % std::size(values);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatReal);

void BM_TextOutputInteger(benchmark::State& state) {
  NullStream sink;
  TextOutput out(sink, "", TextOutput::Flushing::kWhenFull);
  std::uint16_t value = 0;
  for (auto _ : state) {
    out.Integer(value, 5);
    value = static_cast<std::uint16_t>(value + 7919);
  }
  out.Flush();
  benchmark::DoNotOptimize(sink.written);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOutputInteger);

void BM_TextOutputStartLine(benchmark::State& state) {
  // The shape of one start line: texts, an integer and two reals.
  NullStream sink;
  TextOutput out(sink, "", TextOutput::Flushing::kWhenFull);
  std::uint16_t now = 0;
  for (auto _ : state) {
    out.Text("ZAC cas: ").Integer(now);
    out.Text("\tsluzba: ").Text("Strihanie");
    out.Text("\tobsluha: ").Text("Jana");
    out.Text("\tmn.: ").Real(now / 100.0).Text("ks");
    out.Text("\tcena: ").Real(now / 10000.0 * 1800.0);
    out.EndLine();
    ++now;
  }
  out.Flush();
  benchmark::DoNotOptimize(sink.written);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextOutputStartLine);

// The hold model of an event list: N actions in progress; each iteration
// completes the earliest (PopDue at its due time) and starts a new one due
// a random work time later, then asks once more, as a step does until
// nothing is due. The work times spread over `work` seconds; `long` percent
// of them are long work, 65536 seconds to 2^31 seconds, which the list
// keeps apart until the elapsed time comes near. The cost per iteration
// must not grow with N, with or without long work.
void BM_InsertSortedPopDue(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto work = static_cast<std::uint64_t>(state.range(1));
  const auto longPercent = static_cast<std::uint64_t>(state.range(2));
  std::mt19937_64 random(42);
  auto workTime = [&]() -> Elapsed {
    if (random() % 100 < longPercent) {
      return 65536 + static_cast<Elapsed>(random() % ((1u << 31) - 65536));
    }
    return 1 + static_cast<Elapsed>(random() % work);
  };
  auto make = [](Elapsed due) {
    return std::make_unique<Action>(nullptr, static_cast<ClockValue>(due),
                                    due);
  };
  ActionList list;
  Elapsed now = 0;
  for (std::size_t i = 0; i < n; ++i) list.InsertSorted(make(workTime()));
  std::vector<Elapsed> works(1 << 16);
  for (Elapsed& w : works) w = workTime();
  std::size_t next = 0;
  for (auto _ : state) {
    now = As<Action>(list.First())->due();
    std::unique_ptr<Action> done = list.PopDue(now);
    benchmark::DoNotOptimize(done.get());
    list.InsertSorted(make(now + works[next]));
    next = (next + 1) & 0xFFFF;
    if (As<Action>(list.First())->due() > now) {
      benchmark::DoNotOptimize(list.PopDue(now));
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertSortedPopDue)
    ->ArgsProduct({{16, 256, 4096, 65536}, {100, 30000}, {0, 10}});

// A world with one service (quantities from `least` to 100) and two
// resources: a speed resource so slow that it takes only a quantity of 0
// (any more would end beyond the 32-bit range), and a duration resource
// busy with work that outlasts any benchmark. Returns the service.
const Service* SlowAndBusy(World& world, std::uint16_t least) {
  auto owned = std::make_unique<Service>(1, least, 100, 0, 1800, "Rezanie", "m");
  const Service* service = owned.get();
  world.services->Append(std::move(owned));
  world.resources->Append(
      std::make_unique<SpeedResource>(1, service, "Pomala", 1e-60));
  auto busy = std::make_unique<DurationResource>(2, service, "Dlha", 65535);
  Resource* busyRaw = busy.get();
  world.resources->Append(std::move(busy));
  world.actions->InsertSorted(busyRaw->TryStart(
      Request(service, 100), 0, Elapsed{1} << 40, nullptr));
  return service;
}

// One step of a world whose service has N requests waiting and a speed
// resource that refuses every quantity the service can have (its end
// times lie beyond the 32-bit range), beside a duration resource busy with
// work that outlasts the benchmark. Neither takes a request, and the step
// must cost the same whatever N.
void BM_StepWithARefusingResource(benchmark::State& state) {
  const auto waiting = static_cast<std::size_t>(state.range(0));
  World world;
  const Service* service = SlowAndBusy(world, 100);
  for (std::size_t i = 0; i < waiting; ++i) {
    world.queue->Append(Request(service, 100));
  }
  RunControl control;
  control.stepLength = 10;
  control.actionBudget = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.Step(control));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepWithARefusingResource)->Arg(100)->Arg(10000)->Arg(1000000);

// The same with a free speed resource that takes the service's small
// quantities but not the N waiting requests' larger one: those wait outside
// the service's chain, and the step costs the same whatever N.
void BM_StepWithAPartlyRefusingResource(benchmark::State& state) {
  const auto waiting = static_cast<std::size_t>(state.range(0));
  World world;
  auto owned = std::make_unique<Service>(1, 100, 200, 0, 1800, "Rezanie", "m");
  const Service* service = owned.get();
  world.services->Append(std::move(owned));
  // 100 / speed fits in 32 bits, 200 / speed does not.
  world.resources->Append(
      std::make_unique<SpeedResource>(1, service, "Pomala", 150.0 / 2147483648.0));
  RunControl control;
  control.stepLength = 10;
  control.actionBudget = 0;
  world.Step(control);  // the first step learns what the resources can take
  for (std::size_t i = 0; i < waiting; ++i) {
    world.queue->Append(Request(service, 200));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.Step(control));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepWithAPartlyRefusingResource)->Arg(100)->Arg(10000)->Arg(1000000);

// A free speed resource that takes only quantity 0 (any more would end
// beyond the 32-bit range) beside a duration resource busy for good, with
// N requests of quantity 100 waiting for the busy one; each iteration adds
// a request of quantity 0 and takes a step, which starts and completes it.
// The N requests lie in a band that no free resource takes: the step costs
// the same whatever N.
void BM_StepWithAResourceForSmallQuantities(benchmark::State& state) {
  const auto waiting = static_cast<std::size_t>(state.range(0));
  World world;
  const Service* service = SlowAndBusy(world, 0);
  RunControl control;
  control.stepLength = 10;
  control.actionBudget = 0;
  world.Step(control);  // the first step learns what the resources can take
  for (std::size_t i = 0; i < waiting; ++i) {
    world.queue->Append(Request(service, 100));
  }
  for (auto _ : state) {
    world.queue->Append(Request(service, 0));
    benchmark::DoNotOptimize(world.Step(control));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepWithAResourceForSmallQuantities)->Arg(100)->Arg(10000)->Arg(1000000);

// S services, each with W requests waiting and one duration resource whose
// work ends within the step; each iteration brings one request of each
// service and takes a step, which starts the earliest request of each, in
// arrival order across the services, and completes it. The time per start
// grows with S only as the dispatch's heap does, and not with W.
void BM_DispatchAcrossServices(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto waiting = static_cast<std::size_t>(state.range(1));
  World world;
  std::vector<const Service*> services;
  for (std::size_t s = 0; s < count; ++s) {
    auto owned = std::make_unique<Service>(static_cast<std::uint8_t>(s), 100,
                                           100, 0, 1800, "Sluzba", "ks");
    services.push_back(owned.get());
    world.services->Append(std::move(owned));
    world.resources->Append(std::make_unique<DurationResource>(
        static_cast<std::uint8_t>(s), services.back(), "Zdroj", 5));
  }
  RunControl control;
  control.stepLength = 10;
  control.actionBudget = 0;
  world.Step(control);  // the first step learns what the resources can take
  for (std::size_t i = 0; i < waiting; ++i) {
    for (const Service* service : services) {
      world.queue->Append(Request(service, 100));
    }
  }
  for (auto _ : state) {
    for (const Service* service : services) {
      world.queue->Append(Request(service, 100));
    }
    benchmark::DoNotOptimize(world.Step(control));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_DispatchAcrossServices)->ArgsProduct({{1, 10, 250}, {100, 10000}});

// R resources of one service, all busy but one at a random place; each
// iteration starts a request on the free one, then frees another.
void BM_TryStartAny(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  Service service(1, 100, 100, 10, 1800, "Strihanie", "ks");
  Request request(&service, 100);
  ResourceList resources;
  for (std::size_t i = 0; i < count; ++i) {
    resources.Append(std::make_unique<DurationResource>(
        static_cast<std::uint8_t>(i), &service, "Kadernicka", 1500));
  }
  NullStream sink;
  TextOutput log(sink, "", TextOutput::Flushing::kWhenFull);
  std::vector<std::unique_ptr<Action>> busy(count);
  for (std::size_t i = 0; i < count; ++i) {
    busy[i] = resources.TryStartAny(request, 0, 0, &log);
  }
  std::mt19937 random(7);
  std::size_t freed = random() % count;
  busy[freed]->Release();
  for (auto _ : state) {
    std::unique_ptr<Action> action = resources.TryStartAny(request, 0, 0, &log);
    benchmark::DoNotOptimize(action.get());
    busy[freed] = std::move(action);
    freed = random() % count;
    busy[freed]->Release();
  }
  log.Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryStartAny)->Arg(16)->Arg(256)->Arg(4096)->Arg(16384);

// The same over many services: a request finds its service's resources
// among R resources of 250 services.
void BM_TryStartAnyWide(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  constexpr int kServices = 250;
  ServiceList list;
  std::vector<Service*> services;
  for (int s = 0; s < kServices; ++s) {
    auto service = std::make_unique<Service>(
        static_cast<std::uint8_t>(s), 100, 100, 10, 1800, "Sluzba", "ks");
    services.push_back(service.get());
    list.Append(std::move(service));
  }
  ResourceList resources;
  for (std::size_t i = 0; i < count; ++i) {
    resources.Append(std::make_unique<DurationResource>(
        static_cast<std::uint8_t>(i), services[i % kServices], "Zdroj",
        1500));
  }
  NullStream sink;
  TextOutput log(sink, "", TextOutput::Flushing::kWhenFull);
  std::mt19937 random(7);
  for (auto _ : state) {
    Request request(services[random() % kServices], 100);
    if (auto action = resources.TryStartAny(request, 0, 0, &log)) {
      action->Release();
    }
  }
  log.Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryStartAnyWide)->Arg(1000)->Arg(5000)->Arg(20000);

// Customers who give up: one service with W requests waiting and one
// duration resource whose work ends within the step; each iteration brings
// two requests, one request from the middle of the queue gives up (found by
// its key, as a deadline names it) and a step starts the earliest. The
// time per iteration does not grow with W: a departure leaves its place
// behind, and the dispatch passes over those only where it looks.
void BM_GiveUpFromTheMiddle(benchmark::State& state) {
  const auto waiting = static_cast<std::size_t>(state.range(0));
  World world;
  auto owned = std::make_unique<Service>(1, 100, 100, 0, 1800, "Sluzba", "ks");
  const Service* service = owned.get();
  world.services->Append(std::move(owned));
  world.resources->Append(std::make_unique<DurationResource>(1, service, "Zdroj", 5));
  RunControl control;
  control.stepLength = 10;
  control.actionBudget = 0;
  world.Step(control);
  for (std::size_t i = 0; i < waiting; ++i) world.queue->Append(Request(service, 100));
  RequestBand& band = *world.queue->BandHolding(*service, 100);
  std::mt19937_64 random(1);
  for (auto _ : state) {
    world.queue->Append(Request(service, 100));
    world.queue->Append(Request(service, 100));
    std::size_t at = band.WaitingFrom(1 + random() % (band.size() - 1));
    if (at < band.size()) {
      std::optional<std::size_t> found = band.Find(band.KeyAt(at), band.TicketAt(at));
      world.queue->Depart(band, *found);
    }
    benchmark::DoNotOptimize(world.Step(control));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GiveUpFromTheMiddle)->Arg(1000)->Arg(100000)->Arg(1000000);

}  // namespace
}  // namespace zuv

BENCHMARK_MAIN();
