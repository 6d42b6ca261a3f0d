// Arrivals as a Poisson process per service and drawn work sizes (control
// keys 4 and 5): a service's customers depend on the seed, its place and
// its own settings alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/customer_stream.h"
#include "engine/observer.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "model/action.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "platform/memory_input.h"
#include "platform/text_input.h"
#include "scenario/scenario_reader.h"
#include "stats/run_statistics.h"

namespace zuv {
namespace {

struct Customer {
  std::size_t service;
  double arrival;
  std::uint16_t quantity;
  float size;
  bool operator==(const Customer&) const = default;
};

struct Start {
  double arrival;
  Elapsed start;
  Elapsed work;  // due - start
  float size;
  bool isDuration;
};

// Keeps every arrival, in the order the queue receives them, and every
// start.
class Recorder final : public RunObserver {
 public:
  void OnArrival(const Request& request, double at) override {
    customers.push_back({request.service()->index(), request.arrival(),
                         request.quantity(), request.workSize()});
    joined.push_back(static_cast<Elapsed>(at));
  }
  void OnStart(const Request& request, const Action& action,
               double at) override {
    const auto elapsed = static_cast<Elapsed>(at);
    starts.push_back(
        {request.arrival(), elapsed, action.due() - elapsed,
         request.workSize(),
         dynamic_cast<const DurationResource*>(action.resource()) != nullptr});
  }
  std::vector<Customer> customers;
  std::vector<Elapsed> joined;  // the step end at which each arrived
  std::vector<Start> starts;
};

// Reads `text` into `world` and `control`; it must be a scenario zuv reads.
void Read(const std::string& text, World& world, RunControl& control) {
  MemoryInput input(text);
  LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
  ScenarioOutcome outcome = ReadScenario(lines, world, control);
  EXPECT_EQ(outcome.kind, ScenarioOutcome::Kind::kRead) << text;
}

// Reads `text`, runs it with `seed` for steps while they end before
// `until`, and returns what it saw.
Recorder RunFor(const std::string& text, std::uint16_t seed, Elapsed until) {
  World world;
  RunControl control;
  Read(text, world, control);
  world.random.SetSeed(seed);
  Recorder recorder;
  world.observer = &recorder;
  while (world.elapsed + control.stepLength < until) world.Step(control);
  return recorder;
}

// Three services, their resources and a step length; `control` adds lines.
std::string Salon(const std::string& step, const std::string& haircutGap,
                  const std::string& extra) {
  return "SLUZBY\n"
         "1:100:100:" + haircutGap + ":1500:Strih:ks\n"
         "2:3000:9000:700:80:Farbenie:g\n"
         "3:100:400:1500:300:Umyvanie:ks\n"
         "ZDROJE2\n10:1:1800:Jana\n30:3:300:Eva\n"
         "ZDROJE1\n20:2:1.6667:Monika\n" + extra +
         "RIADENIE\n2:" + step + "\n4:1\n5:1\n";
}

std::vector<Customer> Of(const std::vector<Customer>& all, std::size_t service) {
  std::vector<Customer> out;
  for (const Customer& c : all) {
    if (c.service == service) out.push_back(c);
  }
  return out;
}

TEST(PoissonArrivalsTest, TheDocumentedMixIsSplitMix64) {
  // SplitMix64's first output from state 0.
  EXPECT_EQ(Mix64(0x9e3779b97f4a7c15ull), 0xe220a8397b1dcdafull);
}

// k / 2^53 for whole k: below 1, with the last bit in use, mean 1/2.
TEST(PoissonArrivalsTest, UniformsHave53Bits) {
  CustomerStream stream(7, 0, CustomerStream::Purpose::kArrivals);
  const int n = 100000;
  double sum = 0;
  int odd = 0;
  for (int i = 0; i < n; ++i) {
    double u = stream.Uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    double k = std::ldexp(u, 53);
    ASSERT_EQ(k, std::floor(k));
    odd += std::fmod(k, 2.0) == 1.0;
    sum += u;
  }
  EXPECT_NEAR(sum / n, 0.5, 4 * std::sqrt(1.0 / 12 / n));
  EXPECT_NEAR(odd, n / 2, 4 * std::sqrt(n / 4.0));
  // Another place, another purpose or another seed: another sequence.
  for (CustomerStream other :
       {CustomerStream(7, 1, CustomerStream::Purpose::kArrivals),
        CustomerStream(7, 0, CustomerStream::Purpose::kWork),
        CustomerStream(8, 0, CustomerStream::Purpose::kArrivals)}) {
    CustomerStream again(7, 0, CustomerStream::Purpose::kArrivals);
    EXPECT_NE(other.Uniform(), again.Uniform());
  }
}

TEST(PoissonArrivalsTest, AServicesCustomersDependOnItsOwnSettingsAlone) {
  const Elapsed day = 8 * 3600;
  Recorder base = RunFor(Salon("60", "900", ""), 7, day);
  ASSERT_GT(Of(base.customers, 0).size(), 20u);
  // Steps of 1 s and of 60 s, another resource, another gap for haircuts:
  // the colouring and washing customers stay the same, times included.
  struct Variant {
    const char* what;
    std::string text;
    bool sameHaircuts;
  } variants[] = {
      {"step 1", Salon("1", "900", ""), true},
      {"a second colourist", Salon("60", "900", "21:2:1.6667:Petra\n"), true},
      {"a longer haircut gap", Salon("60", "1200", ""), false},
  };
  for (const Variant& v : variants) {
    Recorder other = RunFor(v.text, 7, day);
    // A step that does not divide the day ends the run at another time.
    Elapsed last = std::min(base.joined.back(), other.joined.back());
    for (std::size_t s = 0; s < 3; ++s) {
      if (s == 0 && !v.sameHaircuts) continue;
      std::vector<Customer> a = Of(base.customers, s), b = Of(other.customers, s);
      while (!a.empty() && a.back().arrival >= static_cast<double>(last)) a.pop_back();
      while (!b.empty() && b.back().arrival >= static_cast<double>(last)) b.pop_back();
      EXPECT_EQ(a, b) << v.what << ", service " << s;
    }
    if (!v.sameHaircuts) {
      EXPECT_NE(Of(base.customers, 0), Of(other.customers, 0)) << v.what;
    }
  }
  EXPECT_NE(RunFor(Salon("60", "900", ""), 8, day).customers, base.customers);
}

// Arrivals by the step rule with drawn work: the counts and quantities of
// every service come from the run's one random source, so another gap for
// colouring moves the haircuts' arrivals; the haircuts' work sizes, from
// their own stream, stay the same request by request.
TEST(PoissonArrivalsTest, StepRuleWorkSizesComeFromTheServicesOwnStream) {
  auto text = [](const std::string& colourGap) {
    return "SLUZBY\n1:100:100:400:1500:Strih:ks\n2:3000:9000:" + colourGap +
           ":80:Farbenie:g\nZDROJE2\n10:1:1800:Jana\n20:2:300:Monika\n"
           "RIADENIE\n2:60\n4:0\n5:1\n";
  };
  const Elapsed day = 8 * 3600;
  Recorder base = RunFor(text("700"), 7, day);
  std::vector<Customer> haircuts = Of(base.customers, 0);
  ASSERT_GT(haircuts.size(), 40u);
  ASSERT_GT(Of(base.customers, 1).size(), 20u);
  for (const char* gap : {"0", "200", "3000"}) {
    std::vector<Customer> other = Of(RunFor(text(gap), 7, day).customers, 0);
    EXPECT_NE(other, haircuts) << gap;
    const std::size_t n = std::min(other.size(), haircuts.size());
    ASSERT_GT(n, 40u) << gap;
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(other[k].size, haircuts[k].size) << "gap " << gap << ", haircut " << k;
    }
  }
  // They are the draws of the haircuts' own work stream, in order, not
  // the fixed rule's 1; the colourings' are those of theirs.
  for (std::size_t place : {0u, 1u}) {
    CustomerStream own(7, place, CustomerStream::Purpose::kWork);
    for (const Customer& c : Of(base.customers, place)) {
      EXPECT_EQ(c.size, static_cast<float>(own.Exponential())) << "service " << place;
    }
  }
}

TEST(PoissonArrivalsTest, EachStepBringsItsArrivalsInTimeOrder) {
  Recorder seen = RunFor(Salon("600", "300", ""), 3, 20 * 3600);
  ASSERT_GT(seen.customers.size(), 100u);
  for (std::size_t i = 0; i < seen.customers.size(); ++i) {
    const Customer& c = seen.customers[i];
    // Arrived within the step that brought it.
    EXPECT_LT(c.arrival, static_cast<double>(seen.joined[i]));
    EXPECT_GE(c.arrival, static_cast<double>(seen.joined[i] - 600));
    if (i > 0) {
      EXPECT_LE(seen.customers[i - 1].arrival, c.arrival);
    }
  }
}

TEST(PoissonArrivalsTest, AStepOfLengthZeroBringsNoneAndDrawsNothing) {
  // Twelve steps of 0 s between steps of 60 s change nothing.
  std::string text = Salon("60", "900", "");
  World world;
  RunControl control;
  Read(text, world, control);
  world.random.SetSeed(7);
  Recorder recorder;
  world.observer = &recorder;
  for (int i = 0; i < 480; ++i) {
    control.stepLength = 0;
    for (int k = 0; k < 12; ++k) world.Step(control);
    control.stepLength = 60;
    world.Step(control);
  }
  EXPECT_EQ(recorder.customers, RunFor(text, 7, 480 * 60 + 1).customers);
}

// A duration resource works round(duration x size); a speed resource
// quantity / speed whatever the size. Sizes average 1.
TEST(PoissonArrivalsTest, DrawnWorkSizesScaleDurationWorkOnly) {
  Recorder seen = RunFor(Salon("60", "900", ""), 11, 100 * 3600);
  double sizes = 0;
  std::size_t durations = 0;
  for (const Start& s : seen.starts) {
    if (s.isDuration) {
      ++durations;
      sizes += s.size;
    }
  }
  ASSERT_GT(durations, 300u);
  for (const Start& s : seen.starts) {
    if (!s.isDuration) continue;
    double exact = s.work / static_cast<double>(s.size);
    // 1800 or 300 s times the size, rounded.
    double duration = std::abs(exact - 1800) < std::abs(exact - 300) ? 1800 : 300;
    EXPECT_EQ(s.work, std::llround(duration * static_cast<double>(s.size)));
    EXPECT_GE(static_cast<double>(s.start), s.arrival);
  }
  // The mean of n exponential sizes lies within 4 / sqrt(n) of 1.
  EXPECT_NEAR(sizes / static_cast<double>(durations), 1.0,
              4.0 / std::sqrt(static_cast<double>(durations)));
}

// Quantities from 10 up past 65535 wrap to 0 only under the finer draws of
// Poisson arrivals, and a speed of 1e-9 takes quantity 0 alone: the
// resource starts exactly the customers of quantity 0, at once.
TEST(PoissonArrivalsTest, AResourceTakesTheQuantityOnlyTheFineDrawsGive) {
  Recorder seen = RunFor(
      "SLUZBY\n1:10:0:1:100:A:u\nZDROJE1\n5:1:1e-9:R\n"
      "RIADENIE\n2:10\n4:1\n", 3, 400000);
  std::size_t zeros = 0;
  for (const Customer& c : seen.customers) zeros += c.quantity == 0 ? 1 : 0;
  ASSERT_GT(zeros, 0u);
  EXPECT_EQ(seen.starts.size(), zeros);
  for (const Start& s : seen.starts) {
    EXPECT_EQ(s.work, 0);
    EXPECT_LT(static_cast<double>(s.start) - s.arrival, 10.0);
  }
}

// Steps that would only move the clock are taken at once: the same
// customers, starts, figures and timeline as step by step.
TEST(PoissonArrivalsTest, SkippedIdleStepsChangeNothing) {
  // Work of seconds against gaps of minutes: mostly idle, sometimes busy;
  // the same with a resource that takes only quantities up to about 200
  // and then works for ages, so that the larger requests wait in a
  // quantity band of their own for the other; and the salon, whose queues
  // wait for busy resources. Figures from a warm-up on.
  for (const std::string& text :
       {std::string("SLUZBY\n1:100:100:60:1800:A:ks\n2:50:200:90:1200:B:dl\n"
                    "ZDROJE2\n10:1:20:J\nZDROJE1\n20:2:5:M\nRIADENIE\n2:1\n4:1\n5:1\n"),
        std::string("SLUZBY\n1:100:300:60:1800:A:ks\nZDROJE1\n10:1:9.3e-8:P\n"
                    "ZDROJE2\n20:1:20:J\nRIADENIE\n2:1\n4:1\n5:1\n"),
        Salon("60", "900", "")}) {
  SCOPED_TRACE(text);
  const Elapsed until = 10 * 3600;
  struct Ran {
    Recorder recorder;
    stats::RunFigures figures;
    stats::Timeline timeline;
    std::uint64_t steps = 0;
    std::uint64_t skipped = 0;
  };
  auto run = [&](bool skip) {
    World world;
    RunControl control;
    Read(text, world, control);
    world.random.SetSeed(5);
    Ran ran;
    stats::FigureTerms terms;
    terms.warmup = 1000;
    stats::RunStatistics statistics(world, true, terms);
    struct Both final : RunObserver {
      RunObserver* a;
      RunObserver* b;
      void OnArrival(const Request& r, double e) override { a->OnArrival(r, e); b->OnArrival(r, e); }
      void OnStart(const Request& r, const Action& x, double e) override {
        a->OnStart(r, x, e);
        b->OnStart(r, x, e);
      }
      void OnCompletion(const Action& x, double e) override { a->OnCompletion(x, e); b->OnCompletion(x, e); }
      void OnStepEnd(double e) override { a->OnStepEnd(e); b->OnStepEnd(e); }
    } both;
    both.a = &ran.recorder;
    both.b = &statistics;
    world.observer = &both;
    while (world.elapsed + control.stepLength < until) {
      world.Step(control);
      ++ran.steps;
      if (skip) {
        // The steps left: while elapsed + k x step < until.
        std::uint64_t n = world.SkipIdleSteps(
            control,
            static_cast<std::uint64_t>((until - 1 - world.elapsed) / control.stepLength));
        ran.steps += n;
        ran.skipped += n;
      }
    }
    EXPECT_EQ(world.clock, static_cast<ClockValue>(world.elapsed));
    ran.figures = statistics.Figures(5, world.elapsed, ran.steps, "");
    ran.timeline = statistics.TakeTimeline(world.elapsed);
    return ran;
  };
  Ran stepped = run(false), skipped = run(true);
  EXPECT_GT(skipped.skipped, stepped.steps / 2);
  EXPECT_EQ(skipped.steps, stepped.steps);
  EXPECT_EQ(skipped.recorder.customers, stepped.recorder.customers);
  EXPECT_EQ(skipped.recorder.joined, stepped.recorder.joined);
  ASSERT_EQ(skipped.recorder.starts.size(), stepped.recorder.starts.size());
  for (std::size_t i = 0; i < stepped.recorder.starts.size(); ++i) {
    EXPECT_EQ(skipped.recorder.starts[i].start, stepped.recorder.starts[i].start);
    EXPECT_EQ(skipped.recorder.starts[i].work, stepped.recorder.starts[i].work);
  }
  // Figures without a value are NaN in both.
  auto same = [](const auto& a, const auto& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    }
    return true;
  };
  EXPECT_TRUE(same(skipped.figures.run, stepped.figures.run));
  ASSERT_EQ(skipped.figures.services.size(), stepped.figures.services.size());
  for (std::size_t s = 0; s < stepped.figures.services.size(); ++s) {
    EXPECT_TRUE(same(skipped.figures.services[s], stepped.figures.services[s])) << s;
  }
  ASSERT_EQ(skipped.figures.resources.size(), stepped.figures.resources.size());
  for (std::size_t r = 0; r < stepped.figures.resources.size(); ++r) {
    EXPECT_TRUE(same(skipped.figures.resources[r], stepped.figures.resources[r])) << r;
  }
  ASSERT_EQ(skipped.timeline.queues.size(), stepped.timeline.queues.size());
  for (std::size_t s = 0; s < stepped.timeline.queues.size(); ++s) {
    ASSERT_EQ(skipped.timeline.queues[s].size(), stepped.timeline.queues[s].size());
    for (std::size_t p = 0; p < stepped.timeline.queues[s].size(); ++p) {
      EXPECT_EQ(skipped.timeline.queues[s][p].time, stepped.timeline.queues[s][p].time);
      EXPECT_EQ(skipped.timeline.queues[s][p].length, stepped.timeline.queues[s][p].length);
    }
  }
  }
}

}  // namespace
}  // namespace zuv
