// The statistics of a run against what must hold exactly on any run, over a
// few dozen generated scenarios: Little's law on the sample path (the
// waits and the ages at the end add up to the integral of the queue
// lengths), revenues that add up, and the counts and revenues that the
// run's own event log shows.
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/experiment/scenario_run.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

using stats::ResourceIndex;
using stats::ServiceIndex;
constexpr std::size_t kArrivals = ServiceIndex("arrivals"), kStarted = ServiceIndex("started"),
                      kCompleted = ServiceIndex("completed"),
                      kWaiting = ServiceIndex("waiting_at_end"), kRevenue = ServiceIndex("revenue"),
                      kAgeMean = ServiceIndex("age_mean"), kQueueMean = ServiceIndex("queue_mean"),
                      kQueueMax = ServiceIndex("queue_max"),
                      kWaitAllMean = ServiceIndex("wait_all_mean"),
                      kNotStarted = ServiceIndex("not_started_share");
constexpr std::size_t kResStarted = ResourceIndex("started"),
                      kResCompleted = ResourceIndex("completed"),
                      kResRevenue = ResourceIndex("revenue");

struct Generated {
  std::string text;
  RunOptions options;
};

// A small random scenario: 1 to 3 services, 1 to 5 resources of both kinds
// bound to them (some services may have none), a short run by time target,
// by action budget or by a horizon. Names are unique, so that the event log
// tells them apart; prices are whole money units per unit, so that every
// price in the log is exact to the cent.
Generated Generate(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::ostringstream text;
  int services = pick(1, 3);
  text << "SLUZBY\n";
  for (int s = 0; s < services; ++s) {
    int low = pick(1, 800);
    int gap = pick(0, 9) == 0 ? 0 : pick(1, 90);
    text << s + 1 << ":" << low << ":" << low + pick(0, 500) << ":" << gap
         << ":" << 100 * pick(0, 30) << ":Sluzba " << char('A' + s) << ":ks\n";
  }
  int resources = pick(1, 5);
  std::ostringstream speed, duration;
  for (int r = 0; r < resources; ++r) {
    int service = pick(1, services);
    if (pick(0, 1) == 0) {
      speed << 10 + r << ":" << service << ":" << pick(1, 400) / 10.0
            << ":Stroj " << r << "\n";
    } else {
      duration << 10 + r << ":" << service << ":" << pick(1, 150)
               << ":Pracovnik " << r << "\n";
    }
  }
  text << "ZDROJE1\n" << speed.str() << "ZDROJE2\n" << duration.str();
  text << "RIADENIE\n2:" << pick(1, 40) << "\n3:" << pick(0, 65535) << "\n";
  Generated generated;
  switch (pick(0, 2)) {
    case 0:
      text << "0:" << pick(1, 3000) << "\n";
      break;
    case 1:
      text << "1:" << pick(1, 60) << "\n0:" << pick(1, 30000) << "\n";
      break;
    case 2:
      generated.options.until = pick(1, 5000);
      break;
  }
  generated.text = text.str();
  return generated;
}

struct Ran {
  std::unique_ptr<LoadedScenario> scenario;
  RunResult result;
  std::string log;
};

Ran RunGenerated(const Generated& generated, testing::FakePlatform& platform) {
  const std::string path = "gen.inp";
  platform.files[path] = generated.text;
  Ran ran;
  ran.scenario = LoadedScenario::Load(path, platform);
  testing::CaptureStream stream;
  TextOutput log(stream, "gen.out", TextOutput::Flushing::kWhenFull);
  ran.result = ran.scenario->RunDetailed(generated.options, &log, true);
  log.Close();
  ran.log = stream.text;
  return ran;
}

long long TenThousandths(double money) { return std::llround(money * 10000); }

// The queue's step function from the timeline's points: its integral to
// `end` and the most it holds during a stretch of positive length.
struct QueueCurve {
  double integral = 0;
  std::uint64_t most = 0;
  bool any = false;  // some stretch of positive length
};
QueueCurve Integrate(const std::vector<stats::QueuePoint>& points, double end) {
  QueueCurve curve;
  for (std::size_t p = 0; p < points.size(); ++p) {
    const double until = p + 1 < points.size() ? points[p + 1].time : end;
    EXPECT_LE(points[p].time, until);
    curve.integral += static_cast<double>(points[p].length) * (until - points[p].time);
    if (until > points[p].time) {
      curve.most = std::max(curve.most, points[p].length);
      curve.any = true;
    }
  }
  return curve;
}

// Every arrival counted: the time in queue over all arrivals is the queue
// integral over the arrivals (exactly by the step rule, whose times are
// whole seconds), those not started are those waiting at the end, and the
// longest queue is the chart's.
void ExpectEveryArrivalCounted(const stats::ServiceRow& row, const QueueCurve& curve,
                               bool poisson) {
  if (row[kArrivals] == 0) {
    EXPECT_TRUE(std::isnan(row[kWaitAllMean]));
  } else if (poisson) {
    EXPECT_NEAR(row[kWaitAllMean] * row[kArrivals], curve.integral, 1e-6 * (1 + curve.integral));
  } else {
    // Whole seconds on both sides: the mean times the arrivals rounds back
    // to the integral.
    EXPECT_EQ(std::llround(row[kWaitAllMean] * row[kArrivals]), std::llround(curve.integral));
  }
  if (row[kArrivals] > 0) {
    EXPECT_EQ(std::llround(row[kNotStarted] * row[kArrivals]), row[kWaiting]);
  }
  if (curve.any) {
    EXPECT_EQ(row[kQueueMax], static_cast<double>(curve.most));
  } else {
    EXPECT_TRUE(std::isnan(row[kQueueMax]));
  }
}

TEST(RunStatisticsTest, WaitsAndAgesAddUpToTheQueueIntegralAndRevenuesAddUp) {
  long long allWaits = 0, allAges = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Generated generated = Generate(seed);
    SCOPED_TRACE("generator seed " + std::to_string(seed) + "\n" + generated.text);
    testing::FakePlatform platform;
    Ran ran = RunGenerated(generated, platform);
    const stats::RunFigures& f = ran.result.figures;
    const stats::Timeline& timeline = ran.result.timeline;
    auto end = static_cast<Elapsed>(f.run[1]);

    long long serviceRevenue = 0;
    double serviceStarts = 0;
    for (std::size_t s = 0; s < f.services.size(); ++s) {
      const stats::ServiceRow& row = f.services[s];
      long long waits = 0;
      for (Elapsed wait : timeline.waits[s]) waits += static_cast<long long>(wait);
      ASSERT_EQ(timeline.waits[s].size(), row[kStarted]);
      long long ages = row[kWaiting] == 0 ? 0 : std::llround(row[kAgeMean] * row[kWaiting]);
      // The queue's step function, integrated from its points.
      const QueueCurve curve = Integrate(timeline.queues[s], static_cast<double>(end));
      const long long integral = std::llround(curve.integral);
      EXPECT_EQ(waits + ages, integral) << "service row " << s;
      ExpectEveryArrivalCounted(row, curve, false);
      allWaits += waits;
      allAges += ages;
      EXPECT_EQ(std::llround(row[kQueueMean] * f.run[1]), integral) << "service row " << s;
      // Nothing is cleared in a batch run.
      EXPECT_EQ(row[kArrivals], row[kStarted] + row[kWaiting]);
      serviceRevenue += TenThousandths(row[kRevenue]);
      serviceStarts += row[kStarted];
    }
    EXPECT_EQ(serviceRevenue, TenThousandths(f.run[3]));

    long long resourceRevenue = 0;
    double resourceStarts = 0;
    for (const stats::ResourceRow& row : f.resources) {
      resourceRevenue += TenThousandths(row[kResRevenue]);
      resourceStarts += row[kResStarted];
    }
    EXPECT_EQ(resourceRevenue, serviceRevenue);
    EXPECT_EQ(resourceStarts, serviceStarts);
  }
  // The generated runs do queue: both sides of the identity are exercised.
  EXPECT_GT(allWaits, 0);
  EXPECT_GT(allAges, 0);
}

// The same by Poisson arrivals, where a request counts from its own time
// inside a step: the identity to rounding, the longest queue and the chart
// alike.
TEST(RunStatisticsTest, PoissonArrivalsCountEveryArrivalToo) {
  double allQueued = 0;
  for (unsigned seed = 41; seed <= 70; ++seed) {
    Generated generated = Generate(seed);
    generated.text += "4:1\n";  // the control section is the file's last
    SCOPED_TRACE("generator seed " + std::to_string(seed) + "\n" + generated.text);
    testing::FakePlatform platform;
    Ran ran = RunGenerated(generated, platform);
    const stats::RunFigures& f = ran.result.figures;
    for (std::size_t s = 0; s < f.services.size(); ++s) {
      SCOPED_TRACE("service row " + std::to_string(s));
      const QueueCurve curve = Integrate(ran.result.timeline.queues[s], f.run[1]);
      ExpectEveryArrivalCounted(f.services[s], curve, true);
      allQueued += curve.integral;
    }
  }
  EXPECT_GT(allQueued, 0);
}

// What the event log says of each name: starts, completions, the cents of
// the prices started, the actions in progress and the requests waiting at
// the end.
struct Counted {
  int started = 0;
  int completed = 0;
  long long cents = 0;
  int inProgress = 0;
  int waiting = 0;
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// "sluzba:  Name" or "  cena: 1.50" -> "Name" or "1.50"
std::string After(const std::string& field, const std::string& label) {
  std::size_t start = field.find_first_not_of(' ');
  EXPECT_EQ(field.compare(start, label.size(), label), 0) << field;
  std::size_t at = field.find_first_not_of(' ', start + label.size());
  return at == std::string::npos ? std::string() : field.substr(at);
}

long long Cents(const std::string& field) {
  return std::llround(std::stod(After(field, "cena:")) * 100);
}

std::map<std::string, Counted> CountLog(const std::string& log) {
  std::map<std::string, Counted> counted;
  std::istringstream in(log);
  std::string line;
  enum { kSteps, kInProgress, kWaiting } part = kSteps;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "VYKONAVA SA") part = kInProgress;
    if (line == "CAKA NA VYKONANIE") part = kWaiting;
    std::vector<std::string> f = Split(line);
    if (part == kSteps && line.rfind("ZAC ", 0) == 0) {
      std::string service = After(f.at(1), "sluzba:");
      std::string resource = After(f.at(2), "obsluha:");
      long long cents = Cents(f.at(4));
      ++counted[service].started;
      ++counted[resource].started;
      counted[service].cents += cents;
      counted[resource].cents += cents;
    } else if (part == kSteps && line.rfind("KON ", 0) == 0) {
      ++counted[After(f.at(1), "sluzba:")].completed;
      ++counted[After(f.at(2), "obsluha:")].completed;
    } else if (part == kInProgress && line.rfind("cas:", 0) == 0) {
      ++counted[After(f.at(2), "obsluha:")].inProgress;
    } else if (part == kWaiting && line.rfind("sluzba:", 0) == 0) {
      ++counted[After(f.at(0), "sluzba:")].waiting;
    }
  }
  return counted;
}

TEST(RunStatisticsTest, CountsAndRevenuesAgreeWithTheEventLog) {
  for (unsigned seed = 101; seed <= 130; ++seed) {
    Generated generated = Generate(seed);
    SCOPED_TRACE("generator seed " + std::to_string(seed) + "\n" + generated.text);
    testing::FakePlatform platform;
    Ran ran = RunGenerated(generated, platform);
    const stats::RunFigures& f = ran.result.figures;
    std::map<std::string, Counted> log = CountLog(ran.log);
    const stats::ScenarioLabels& labels = ran.scenario->labels();
    for (std::size_t s = 0; s < labels.services.size(); ++s) {
      const Counted& c = log[labels.services[s].name];
      const stats::ServiceRow& row = f.services[s];
      SCOPED_TRACE(labels.services[s].name);
      EXPECT_EQ(c.started, row[kStarted]);
      EXPECT_EQ(c.completed, row[kCompleted]);
      EXPECT_EQ(c.waiting, row[kWaiting]);
      EXPECT_EQ(c.cents, std::llround(row[kRevenue] * 100));
    }
    for (std::size_t r = 0; r < labels.resources.size(); ++r) {
      const Counted& c = log[labels.resources[r].name];
      const stats::ResourceRow& row = f.resources[r];
      SCOPED_TRACE(labels.resources[r].name);
      EXPECT_EQ(c.started, row[kResStarted]);
      EXPECT_EQ(c.completed, row[kResCompleted]);
      EXPECT_EQ(c.inProgress, row[kResStarted] - row[kResCompleted]);
      EXPECT_EQ(c.cents, std::llround(row[kResRevenue] * 100));
    }
  }
}

}  // namespace
}  // namespace zuv::lab
