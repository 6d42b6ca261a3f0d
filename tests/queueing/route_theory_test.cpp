// Customers who go from service to service, and a resource that serves two
// kinds of customers, against queueing theory. Jackson's theorem: in an
// open network of exponential stations, each visited Lambda_i times a
// second by the traffic equations Lambda_i = lambda_i + sum_j Lambda_j
// p_ji, station i behaves as an M/M/1 queue with that rate, so a
// customer's mean time in the network is sum_i V_i / (mu_i - Lambda_i),
// with V_i = Lambda_i / lambda its mean visits there. Non-preemptive
// priority (Cobham): with W0 = sum_k lambda_k E[S_k^2] / 2 the mean
// residual work, the kth kind waits W0 / ((1 - s_(k-1)) (1 - s_k)) on
// average, s_k the load of the kinds 1..k; with equal mean work the mean
// wait over all customers is the plain M/M/1 value (the conservation law).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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

namespace zuv {
namespace {

constexpr double kRun = 1e6;
constexpr double kWarmup = 20000;
constexpr int kReplications = 20;

// What one run did, over the customers who came first after the warm-up.
class Trips final : public RunObserver {
 public:
  explicit Trips(const World& world) : world_(&world) {}
  void OnArrival(const Request& request, Elapsed) override {
    if (First(request.trip(), request.arrival()) < kWarmup) return;
    std::size_t row = request.service()->index();
    if (visits.size() <= row) visits.resize(row + 1);
    ++visits[row];
    if (request.trip() == 0) ++customers;
  }
  void OnStart(const Request& request, const Action& action, Elapsed) override {
    if (First(request.trip(), request.arrival()) < kWarmup) return;
    std::size_t row = request.service()->index();
    if (waits.size() <= row) {
      waits.resize(row + 1);
      starts.resize(row + 1);
    }
    waits[row] += action.start() - request.arrival();
    ++starts[row];
  }
  void OnCompletion(const Action& action, Elapsed) override {
    if (!action.leaves()) return;
    double first = First(action.trip(), action.arrival());
    if (first < kWarmup) return;
    inSystem += action.at() - first;
    ++left;
  }
  std::vector<double> visits;  // by service
  std::vector<double> waits;   // their sums, by service
  std::vector<double> starts;
  double customers = 0;
  double inSystem = 0;  // the sum of the times of those who left
  double left = 0;

 private:
  double First(std::uint32_t trip, double arrival) const {
    return trip != 0 ? world_->routes.TripOf(trip).firstArrival : arrival;
  }
  const World* world_;
};

// The mean and the half-width of the 99.9 % interval of `values`, 20 of them.
struct Interval {
  double mean;
  double half;
};
Interval Of(const std::vector<double>& values) {
  constexpr double kStudent = 3.883;  // t, 19 degrees of freedom, 99.9 %
  double sum = 0;
  for (double v : values) sum += v;
  auto n = static_cast<double>(values.size());
  double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return {mean, kStudent * std::sqrt(squares / (n - 1) / n)};
}

// Runs `text` (Poisson arrivals, exponential work sizes, the event rule)
// with seeds 1 to 20, and hands each run's record to `measure`.
template <class Measure>
void Replicate(const std::string& scenario, Measure measure) {
  const std::string text = scenario + "RIADENIE\n4:1\n5:1\n6:1\n2:60\n";
  for (int seed = 1; seed <= kReplications; ++seed) {
    World world;
    RunControl control;
    MemoryInput input(text);
    LineReader lines(input, "test.inp", LineReader::Substitute::kEndsText);
    ASSERT_EQ(ReadScenario(lines, world, control).kind, ScenarioOutcome::Kind::kRead);
    world.random.SetSeed(static_cast<std::uint16_t>(seed));
    Trips trips(world);
    world.observer = &trips;
    while (world.now < kRun) world.StepEventsBefore(control, kRun);
    measure(trips);
  }
}

TEST(RouteTheoryTest, TwoStationsInSeriesAreJacksonsTandem) {
  // lambda 1/30; mean work 15 s, then 20 s: 1 / (1/15 - 1/30) + 1 /
  // (1/20 - 1/30) = 30 + 60 s in the business.
  std::vector<double> times;
  Replicate(
      "SLUZBY\n1:100:100:30:100:A:ks\n2:100:100:0:100:B:ks\n"
      "ZDROJE2\n1:1:15:R1\n2:2:20:R2\nTRASY\n1:2:100\n",
      [&](const Trips& trips) {
        // Every customer goes to both, once.
        EXPECT_EQ(trips.visits.size(), 2u);
        times.push_back(trips.inSystem / trips.left);
      });
  Interval interval = Of(times);
  EXPECT_NEAR(interval.mean, 90, interval.half);
}

TEST(RouteTheoryTest, ANetworkWithFeedbackVisitsAsTheTrafficEquationsSay) {
  // lambda 1/60 into 1; half of 1's customers go on to 2, and 3 in 10 of
  // 2's come back to 1: Lambda_1 = lambda / 0.85, Lambda_2 = 0.5 Lambda_1;
  // V_1 = 1 / 0.85, V_2 = 0.5 / 0.85. Mean work 20 s and 30 s: the loads
  // are 0.39 and 0.29, and the time in the business V_1 / (1/20 -
  // Lambda_1) + V_2 / (1/30 - Lambda_2).
  const double lambda = 1.0 / 60;
  const double first = lambda / 0.85;
  const double second = 0.5 * first;
  const double time =
      (first / lambda) / (1.0 / 20 - first) + (second / lambda) / (1.0 / 30 - second);
  std::vector<double> visits1, visits2, times;
  Replicate(
      "SLUZBY\n1:100:100:60:100:A:ks\n2:100:100:0:100:B:ks\n"
      "ZDROJE2\n1:1:20:R1\n2:2:30:R2\nTRASY\n1:2:50\n2:1:30\n",
      [&](const Trips& trips) {
        ASSERT_EQ(trips.visits.size(), 2u);
        visits1.push_back(trips.visits[0] / trips.customers);
        visits2.push_back(trips.visits[1] / trips.customers);
        times.push_back(trips.inSystem / trips.left);
      });
  for (const auto& [values, expected] :
       {std::pair{&visits1, first / lambda}, std::pair{&visits2, second / lambda},
        std::pair{&times, time}}) {
    Interval interval = Of(*values);
    EXPECT_NEAR(interval.mean, expected, interval.half) << expected;
  }
}

TEST(RouteTheoryTest, TwoKindsOnOneServerWaitAsNonPreemptivePriority) {
  // R1 serves A (1/60 a second) and, by its skill, B (1/40), both with a
  // mean work of 15 s: loads 0.25 and 0.375. W0 = (lambda_A + lambda_B) x
  // 2 x 15^2 / 2 = 9.375 s; A waits W0 / 0.75 = 12.5 s, B W0 / (0.75 x
  // 0.375) = 33.33 s, and their mean weighted by rate is the M/M/1 wait
  // rho / (mu - lambda) = 0.625 x 40 = 25 s.
  std::vector<double> waitsA, waitsB, all;
  Replicate(
      "SLUZBY\n1:100:100:60:100:A:ks\n2:100:100:40:100:B:ks\n"
      "ZDROJE2\n1:1:15:R1\nZRUCNOSTI\n1:2:15\n",
      [&](const Trips& trips) {
        ASSERT_EQ(trips.waits.size(), 2u);
        waitsA.push_back(trips.waits[0] / trips.starts[0]);
        waitsB.push_back(trips.waits[1] / trips.starts[1]);
        all.push_back((trips.waits[0] + trips.waits[1]) /
                      (trips.starts[0] + trips.starts[1]));
      });
  for (const auto& [values, expected] :
       {std::pair{&waitsA, 12.5}, std::pair{&waitsB, 9.375 / (0.75 * 0.375)},
        std::pair{&all, 25.0}}) {
    Interval interval = Of(*values);
    EXPECT_NEAR(interval.mean, expected, interval.half) << expected;
  }
}

}  // namespace
}  // namespace zuv
