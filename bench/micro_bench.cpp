// Micro-benchmarks of the parts every step leans on: number formatting, the
// action list's insertion and removal by end time, and starting a request
// on the first free resource of its service.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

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
// completes the earliest (PopDue at its end time) and starts a new one that
// ends a random work time later. The list keeps N actions, its end times
// spread over `work` seconds ahead of the clock.
void BM_InsertSortedPopDue(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto work = static_cast<unsigned>(state.range(1));
  std::mt19937 random(42);
  ActionList list;
  ClockValue now = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto end = static_cast<ClockValue>(1 + random() % work);
    list.InsertSorted(std::make_unique<Action>(nullptr, end));
  }
  std::vector<ClockValue> ends(1 << 16);
  for (ClockValue& end : ends) end = static_cast<ClockValue>(1 + random() % work);
  std::size_t next = 0;
  for (auto _ : state) {
    auto first = As<Action>(list.First());
    now = first->endTime();
    std::unique_ptr<Action> done = list.PopDue(now);
    benchmark::DoNotOptimize(done.get());
    list.InsertSorted(
        std::make_unique<Action>(nullptr, ClockPlus(now, ends[next])));
    next = (next + 1) & 0xFFFF;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertSortedPopDue)
    ->ArgsProduct({{16, 256, 4096, 65536}, {100, 30000}});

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
    resources.TryStartAny(request, 0, log, busy[i]);
  }
  std::mt19937 random(7);
  std::size_t freed = random() % count;
  busy[freed]->Release();
  for (auto _ : state) {
    std::unique_ptr<Action> action;
    bool started = resources.TryStartAny(request, 0, log, action);
    benchmark::DoNotOptimize(started);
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
  std::vector<std::unique_ptr<Service>> services;
  for (int s = 0; s < kServices; ++s) {
    services.push_back(std::make_unique<Service>(
        static_cast<std::uint8_t>(s), 100, 100, 10, 1800, "Sluzba", "ks"));
  }
  ResourceList resources;
  for (std::size_t i = 0; i < count; ++i) {
    resources.Append(std::make_unique<DurationResource>(
        static_cast<std::uint8_t>(i), services[i % kServices].get(), "Zdroj",
        1500));
  }
  NullStream sink;
  TextOutput log(sink, "", TextOutput::Flushing::kWhenFull);
  std::mt19937 random(7);
  for (auto _ : state) {
    Request request(services[random() % kServices].get(), 100);
    std::unique_ptr<Action> action;
    if (resources.TryStartAny(request, 0, log, action)) action->Release();
  }
  log.Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryStartAnyWide)->Arg(1000)->Arg(5000)->Arg(20000);

}  // namespace
}  // namespace zuv

BENCHMARK_MAIN();
