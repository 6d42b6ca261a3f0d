// The intervals over replications, tried as a modeller would: the coverage
// of replicate's interval on a one-draw scenario, the independence of its
// outcome across replications, the coverage that --precision keeps on a
// skewed and on a rare figure, a steady-state answer with a warm-up, and
// the joint confidence of the comparisons with the best.
// Every scenario is small enough that all 65536 seeds can be run, so the
// true mean is known exactly: the mean over every seed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/experiment/experiment.h"
#include "lab/output/figure_names.h"
#include "lab/program/lab_program.h"
#include "lab/output/replication_plan.h"
#include "lab/experiment/replication_pool.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/output/replication_summary.h"
#include "lab/experiment/scenario_run.h"
#include "stats/best.h"
#include "stats/summary.h"
#include "stats/truncation.h"
#include "support/fake_platform.h"

namespace zuv::lab {
namespace {

using stats::StudentTQuantile;

std::unique_ptr<LoadedScenario> Load(const std::string& text, testing::FakePlatform& platform) {
  platform.files["s.inp"] = text;
  return LoadedScenario::Load("s.inp", platform);
}

// The figures of every seed, by seed.
std::vector<stats::RunFigures> Population(const LoadedScenario& scenario, const RunSpan& span,
                                          std::size_t count = kSeedCount) {
  std::vector<std::uint16_t> seeds;
  for (std::size_t s = 0; s < count; ++s) seeds.push_back(static_cast<std::uint16_t>(s));
  std::vector<stats::RunFigures> all;
  testing::FakePlatform threads;  // the pool's threads
  std::vector<WorldCache> worlds(4);
  RunInOrder(
      threads, seeds, 4,
      [&](std::uint16_t seed, unsigned worker) {
        RunOptions options;
        options.seed = seed;
        options.worlds = &worlds[worker];
        options.until = span.until;
        options.warmup = span.warmup;
        return scenario.Run(options);
      },
      [&](std::size_t, stats::RunFigures&& f) {
        all.push_back(std::move(f));
        return true;
      });
  return all;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// One service, two steps: the first draws the count (always 1) and the
// quantity, the second starts that request; the revenue is the quantity,
// from one draw.
constexpr char kOneDraw[] =
    "SLUZBY\n"
    "1:0:10000:20:100:Jedna:ks\n"
    "ZDROJE2\n"
    "10:1:5:Jana\n"
    "RIADENIE\n"
    "0:21\n"
    "2:10\n";

TEST(Intervals, ReplicateCoversOnAOneDrawScenario) {
  testing::FakePlatform platform;
  auto scenario = Load(kOneDraw, platform);
  std::vector<stats::RunFigures> all = Population(*scenario, {});
  std::vector<double> outcome;
  for (const stats::RunFigures& f : all) outcome.push_back(f.run[3]);
  const double truth = Mean(outcome);

  // 1000 experiments of n = 20, each a sweep with its own base seed.
  int covered = 0;
  for (unsigned e = 0; e < 1000; ++e) {
    ReplicationSeeds seeds(static_cast<std::uint16_t>(e * 65 + 7));
    stats::Tally tally;
    for (std::size_t i = 0; i < 20; ++i) tally.Add(outcome[seeds(i)]);
    stats::Summary s = tally.Summarize();
    if (std::fabs(s.mean - truth) <= s.halfWidth) ++covered;
  }
  std::printf("coverage of n = 20 over 1000 experiments: %.1f %%\n", covered / 10.0);
  EXPECT_GE(covered, 930);
  EXPECT_LE(covered, 970);

  // Over replication index 0..65535 of one sweep the outcome is not
  // correlated at lags 1 to 64: independence gives a standard error of
  // 1 / 256 for each, and 4.5 of them bound 64 lags together.
  ReplicationSeeds seeds(1);
  std::vector<double> series;
  for (std::size_t i = 0; i < kSeedCount; ++i) series.push_back(outcome[seeds(i)] - truth);
  double variance = 0;
  for (double v : series) variance += v * v;
  double worst = 0;
  for (std::size_t lag = 1; lag <= 64; ++lag) {
    double sum = 0;
    for (std::size_t i = 0; i + lag < series.size(); ++i) sum += series[i] * series[i + lag];
    worst = std::max(worst, std::fabs(sum / variance));
  }
  std::printf("largest autocorrelation, lags 1 to 64: %.4f\n", worst);
  EXPECT_LT(worst, 4.5 / 256);
}

// The 95 % interval of n = 20 replications, skew-corrected where the
// sample calls for it, covers the true mean in 93 to 97 % of 1000 sweeps
// on skewed run figures and on the one-draw scenario. The truths are the
// means over all 65536 seeds, computed once (every seed run, its figure's
// values summed in order) and stored. The Poisson salon's haircut mean
// wait is skewed over runs by 2.7 and the plain t interval covers it in
// some 90 %. The M/M/1 at load 0.8 (mean work 60 s, a customer every 75 s
// on average) runs 100000 s and counts from 10000 s: its mean wait over
// runs, skewed by 1.8, is 237.59 s, 1 % below the steady 240 s of theory
// (the run starts empty, and a run's mean is a ratio), which would cost
// the intervals a point of coverage that is not theirs. At n = 20
// Cochran's rule asks for more replications on both, and the summaries say
// so.
struct SkewCase {
  const char* name;
  std::string text;
  const char* metric;
  double truth;
  bool skewed;
  RunSpan span = {};
};

std::string ExampleText(const char* name) {
  std::ifstream in(std::string(ZUV_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Intervals, SkewedFiguresKeepTheirCoverage) {
  const SkewCase cases[] = {
      {"Poisson salon, haircut mean wait", ExampleText("kadernictvo_poisson.inp"),
       "service_1_wait_mean", 321.3107690581, true},
      {"M/M/1 at load 0.8, mean wait",
       "SLUZBY\n1:100:100:75:100:A:ks\nZDROJE2\n1:1:60:R\nRIADENIE\n0:28800\n4:1\n5:1\n6:1\n",
       "service_1_wait_mean", 237.5864982955, true, {100000, 10000}},
      {"one draw, revenue", kOneDraw, "revenue", std::nan(""), false},
  };
  for (const SkewCase& c : cases) {
    testing::FakePlatform platform;
    auto scenario = Load(c.text, platform);
    ASSERT_FALSE(c.text.empty()) << c.name;
    FigureRef metric = *FindFigure(scenario->labels(), c.metric);
    std::vector<double> value(kSeedCount, std::nan(""));
    double truth = c.truth;
    if (std::isnan(truth)) {  // cheap: every seed
      std::vector<stats::RunFigures> all = Population(*scenario, {});
      stats::Tally everything;
      for (std::size_t s = 0; s < all.size(); ++s) {
        value[s] = FigureValue(all[s], metric);
        everything.Add(value[s]);
      }
      truth = everything.Summarize().mean;
    } else {
      // Only the seeds the sweeps use.
      std::vector<bool> wanted(kSeedCount);
      for (unsigned e = 0; e < 1000; ++e) {
        ReplicationSeeds seeds(static_cast<std::uint16_t>(e * 65 + 7));
        for (std::size_t i = 0; i < 20; ++i) wanted[seeds(i)] = true;
      }
      std::vector<std::uint16_t> run;
      for (std::size_t s = 0; s < kSeedCount; ++s) {
        if (wanted[s]) run.push_back(static_cast<std::uint16_t>(s));
      }
      testing::FakePlatform threads;
      std::vector<WorldCache> worlds(2);
      RunInOrder(
          threads, run, 2,
          [&](std::uint16_t seed, unsigned worker) {
            RunOptions options;
            options.seed = seed;
            options.worlds = &worlds[worker];
            options.until = c.span.until;
            options.warmup = c.span.warmup;
            return scenario->Run(options);
          },
          [&](std::size_t k, stats::RunFigures&& f) {
            value[run[k]] = FigureValue(f, metric);
            return true;
          });
    }
    int covered = 0, student = 0, corrected = 0, short_ = 0;
    for (unsigned e = 0; e < 1000; ++e) {
      ReplicationSeeds seeds(static_cast<std::uint16_t>(e * 65 + 7));
      stats::Tally tally;
      for (std::size_t i = 0; i < 20; ++i) tally.Add(value[seeds(i)]);
      const stats::Summary s = tally.Summarize();
      const double t = StudentTQuantile(0.975, 19) * s.sd / std::sqrt(20.0);
      covered += stats::Low(s) <= truth && truth <= stats::High(s) ? 1 : 0;
      student += std::fabs(s.mean - truth) <= t ? 1 : 0;
      corrected += stats::MethodOf(s) == stats::IntervalMethod::kSkewness ? 1 : 0;
      short_ += s.wanted > 20 ? 1 : 0;
      // The symmetric interval of the half-width holds the corrected one.
      ASSERT_LE(s.mean - s.halfWidth, stats::Low(s));
      ASSERT_GE(s.mean + s.halfWidth, stats::High(s));
    }
    std::printf("%s: n = 20 covers in %.1f %% of 1000 sweeps (plain t %.1f %%); corrected in "
                "%.1f %%, more replications asked for in %.1f %%\n",
                c.name, covered / 10.0, student / 10.0, corrected / 10.0, short_ / 10.0);
    EXPECT_GE(covered, 930) << c.name;
    EXPECT_LE(covered, 970) << c.name;
    if (c.skewed) {
      EXPECT_GT(covered, student) << c.name;
      EXPECT_GE(short_, 500) << c.name;
    } else {
      EXPECT_LE(corrected, 100) << c.name;
    }
  }
}

struct PrecisionCase {
  const char* name;
  const char* text;
  const char* metric;
  double percent;
};

// A busy salon whose mean wait is skewed over runs, and a service that gets
// a customer in one step of eight.
const PrecisionCase kPrecisionCases[] = {
    {"skewed waits",
     "SLUZBY\n1:100:100:900:1500:Strih:ks\nZDROJE2\n10:1:1700:Jana\n11:1:1700:Eva\n"
     "RIADENIE\n0:28801\n2:600\n",
     "service_1_wait_mean", 3},
    {"rare arrivals",
     "SLUZBY\n1:100:5000:4800:1500:Farba:g\nZDROJE2\n10:1:60:Monika\nRIADENIE\n0:7201\n2:600\n",
     "revenue", 4},
};

TEST(Intervals, PrecisionKeepsItsCoverage) {
  for (const PrecisionCase& c : kPrecisionCases) {
    testing::FakePlatform platform;
    auto scenario = Load(c.text, platform);
    std::vector<stats::RunFigures> all = Population(*scenario, {});
    FigureRef metric = *FindFigure(scenario->labels(), c.metric);
    stats::Tally everything;
    for (const stats::RunFigures& f : all) everything.Add(FigureValue(f, metric));
    const double truth = everything.Summarize().mean;

    int covered = 0;
    std::size_t replications = 0;
    int reached = 0;
    for (unsigned e = 0; e < 1000; ++e) {
      ReplicationPlan plan;
      plan.seedFrom = static_cast<std::uint16_t>(e * 65 + 3);
      plan.precisionPercent = c.percent;
      plan.metric = c.metric;
      plan.count = kLeastForPrecision;
      plan.max = 5000;
      ReplicationSummary summary("s.inp", scenario->labels(), plan);
      std::size_t i = 0;
      while (summary.Add(all[plan.Seed(i)])) ++i;
      stats::Summary s = summary.MetricSummary();
      reached += summary.precisionReached() ? 1 : 0;
      if (std::fabs(s.mean - truth) <= s.halfWidth) ++covered;
      replications += summary.count();
    }
    std::printf("%s: --precision %g%% covers in %.1f %% of 1000, %.1f replications each, reached %d\n",
                c.name, c.percent, covered / 10.0, replications / 1000.0, reached);
    EXPECT_GE(covered, 940) << c.name;
  }
}

// One service, step 1, three duration resources of 5 s: a request a second
// with probability 0.51, load 0.85. (A single resource would not do: work
// starts only at a dispatch and a step brings b or b + 1 requests, so one
// resource either never queues or is overloaded.) A run from empty starts
// below its steady queue; the warm-up helper's rule cuts where the mean
// curve flattens, and the interval of the mean wait with that warm-up
// covers the steady mean of many more replications.
constexpr char kSteady[] =
    "SLUZBY\n1:100:100:100:1500:Kopia:ks\nZDROJE2\n10:1:5:A\n11:1:5:B\n12:1:5:C\n"
    "RIADENIE\n0:10\n2:1\n";

TEST(Intervals, WarmupGivesASteadyStateAnswer) {
  testing::FakePlatform platform;
  auto scenario = Load(kSteady, platform);
  const std::int64_t until = 3000;

  // The helper's curve over 400 replications, and its suggestion.
  std::unique_ptr<Experiment> experiment = ScenarioLoader(platform)("s.inp");
  ReplicationSeeds seeds(1);
  std::vector<double> curve;
  for (std::size_t i = 0; i < 400; ++i) {
    std::vector<double> run = experiment->QueueCurve(seeds(i), until);
    curve.resize(run.size());
    for (std::size_t k = 0; k < run.size(); ++k) curve[k] += run[k] / 400;
  }
  stats::Truncation cut = stats::Mser5(curve);
  const auto warmup = static_cast<std::int64_t>(cut.observations);  // steps of 1 s
  auto meanOf = [&](std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t k = from; k < to; ++k) sum += curve[k];
    return sum / static_cast<double>(to - from);
  };
  const double steady = meanOf(curve.size() / 2, curve.size());
  std::printf("warm-up %lld s; queue: first 50 s %.3f, after the warm-up %.3f, second half %.3f\n",
              static_cast<long long>(warmup), meanOf(0, 50), cut.meanAfter, steady);
  // The start lies well below the steady level, the curve after the cut
  // at it; and the cut is no later than the first half.
  EXPECT_LT(meanOf(0, 20), 0.5 * steady);
  EXPECT_GT(warmup, 0);
  EXPECT_LT(warmup, until / 2);
  EXPECT_NEAR(cut.meanAfter, steady, 0.1 * steady);
  EXPECT_NEAR(meanOf(cut.observations, cut.observations + 200), steady, 0.15 * steady);

  // The mean wait of the steady state from 4000 replications with that
  // warm-up, and 200 intervals of n = 20 from sweeps of other base seeds.
  RunSpan span{until, warmup};
  FigureRef wait = *FindFigure(scenario->labels(), "service_1_wait_mean");
  std::vector<stats::RunFigures> many = Population(*scenario, span, 4000);
  stats::Tally reference;
  for (const stats::RunFigures& f : many) reference.Add(FigureValue(f, wait));
  const double truth = reference.Summarize().mean;
  int covered = 0;
  for (unsigned e = 0; e < 200; ++e) {
    ReplicationSeeds sweep(static_cast<std::uint16_t>(5000 + e * 301));
    stats::Tally tally;
    for (std::size_t i = 0; i < 20; ++i) {
      tally.Add(FigureValue(experiment->Run(sweep(i), span, nullptr), wait));
    }
    stats::Summary s = tally.Summarize();
    if (std::fabs(s.mean - truth) <= s.halfWidth) ++covered;
  }
  std::printf("steady mean wait %.4f s; n = 20 with the warm-up covers in %.1f %% of 200\n",
              truth, covered / 2.0);
  EXPECT_GE(covered, 180);
}

// One printer, a job of 20 s, Poisson arrivals every 30 s on average, step
// 1: the M/D/1 queue at load 2/3, started empty. In steady state a job
// waits 20 s by Pollaczek-Khinchine, lambda E[S^2] / (2 (1 - rho)), and
// half a second more for the step's grain (a job starts at the first whole
// second at or after its continuous-time start); the queue counted after
// each step's dispatch holds 2/3 of a job on average, rho^2 / (2 (1 - rho)),
// the grain's half second not being seen at whole seconds.
constexpr char kPrinter[] =
    "SLUZBY\n1:100:100:30:1500:Tlac:ks\nZDROJE2\n10:1:20:Tlaciaren\n"
    "RIADENIE\n0:10\n2:1\n4:1\n";
constexpr double kPrinterQueue = 2.0 / 3;
constexpr double kPrinterWait = 20.5;

// What zuvlab warmup writes as CSV: the mean queue curve, one value a step
// of 1 s, and the warm-up it suggests.
struct WarmupAnswer {
  std::vector<double> curve;
  std::int64_t warmup = -1;
};

WarmupAnswer SuggestWarmup(testing::FakePlatform& platform, std::int64_t until, int n,
                           int seedFrom) {
  std::vector<std::string> args{"warmup", "s.inp", "--until", std::to_string(until),
                                "-n", std::to_string(n), "--seed-from",
                                std::to_string(seedFrom), "--format", "csv", "--table", "curve"};
  platform.output.clear();
  EXPECT_EQ(RunLabProgram(args, platform), 0) << platform.error;
  WarmupAnswer answer;
  std::istringstream csv(platform.output);
  std::string line;
  std::getline(csv, line);  // the header
  while (std::getline(csv, line) && !line.empty()) {
    answer.curve.push_back(std::stod(line.substr(line.find(',') + 1)));
  }
  args.back() = "suggestion";
  platform.output.clear();
  EXPECT_EQ(RunLabProgram(args, platform), 0) << platform.error;
  std::istringstream suggestion(platform.output);
  std::getline(suggestion, line);  // the header
  std::getline(suggestion, line);
  if (line.rfind("MSER-5,", 0) == 0) answer.warmup = std::stoll(line.substr(7));
  return answer;
}

// The helper's suggestion W lies where the mean queue curve flattens: the
// curve from W on is within 3 % of the steady queue and its stretch from W
// to 2 W within 6 %, while before W it is visibly below, 90 % of the
// steady queue or less over 0 to W and 80 % or less over the first half of
// that. A cut too early fails the first two, one too late the last two.
// Each curve is the mean of 2000 replications to 20000 s.
TEST(Intervals, WarmupOfAPoissonQueueCutsWhereItsCurveFlattens) {
  testing::FakePlatform platform;
  platform.files["s.inp"] = kPrinter;
  for (int seedFrom : {1, 2, 3, 4}) {
    WarmupAnswer answer = SuggestWarmup(platform, 20000, 2000, seedFrom);
    const std::vector<double>& curve = answer.curve;
    ASSERT_EQ(curve.size(), 19999u);
    const auto w = static_cast<std::size_t>(answer.warmup);
    ASSERT_GT(w, 0u) << "seed-from " << seedFrom;
    ASSERT_LT(4 * w, curve.size()) << "seed-from " << seedFrom;
    auto meanOf = [&](std::size_t from, std::size_t to) {
      double sum = 0;
      for (std::size_t k = from; k < to; ++k) sum += curve[k];
      return sum / static_cast<double>(to - from) / kPrinterQueue;
    };
    std::printf("seed-from %d: warm-up %zu s; queue against the steady 2/3: 0 to W/2 %.3f, "
                "W/2 to W %.3f, W to 2W %.3f, W on %.4f, second half %.4f\n",
                seedFrom, w, meanOf(0, w / 2), meanOf(w / 2, w), meanOf(w, 2 * w),
                meanOf(w, curve.size()), meanOf(curve.size() / 2, curve.size()));
    EXPECT_NEAR(meanOf(curve.size() / 2, curve.size()), 1, 0.03) << seedFrom;
    EXPECT_NEAR(meanOf(w, curve.size()), 1, 0.03) << seedFrom;
    EXPECT_NEAR(meanOf(w, 2 * w), 1, 0.06) << seedFrom;
    EXPECT_LE(meanOf(0, w), 0.90) << seedFrom;
    EXPECT_LE(meanOf(0, w / 2), 0.80) << seedFrom;
  }
}

// With the default suggestion as the warm-up and runs to 20000 s, the 95 %
// interval of the mean wait from n = 20 replications of a sweep covers the
// mean of every seed in 1000 sweeps with other base seeds about as often as
// it claims; a little less at worst, as a run's mean wait is skewed to the
// right (a skewness of about 1), which costs a t interval of 20 a point or
// so of coverage. A run's mean wait is a ratio (the waits over the number of jobs)
// from a finite stretch, and the jobs still waiting at the end are not in
// it; both bias it low by an amount of order 1 / (until - warmup): under 1 %
// at 20000 s, and within the interval of 8192 seeds at 80000 s.
TEST(Intervals, PoissonQueueWithAWarmupCoversItsSteadyMeanWait) {
  testing::FakePlatform platform;
  auto scenario = Load(kPrinter, platform);
  const std::int64_t until = 20000;
  const std::int64_t warmup = SuggestWarmup(platform, until, 2000, 1).warmup;
  ASSERT_GT(warmup, 0);
  FigureRef wait = *FindFigure(scenario->labels(), "service_1_wait_mean");
  std::vector<stats::RunFigures> all = Population(*scenario, {until, warmup});
  std::vector<double> outcome;
  stats::Tally everything;
  for (const stats::RunFigures& f : all) {
    outcome.push_back(FigureValue(f, wait));
    everything.Add(outcome.back());
  }
  const stats::Summary truth = everything.Summarize();

  int covered = 0;
  for (unsigned e = 0; e < 1000; ++e) {
    ReplicationSeeds seeds(static_cast<std::uint16_t>(e * 65 + 11));
    stats::Tally tally;
    for (std::size_t i = 0; i < 20; ++i) tally.Add(outcome[seeds(i)]);
    stats::Summary s = tally.Summarize();
    if (std::fabs(s.mean - truth.mean) <= s.halfWidth) ++covered;
  }
  std::printf("warm-up %lld s: mean wait of every seed %.4f +- %.4f s (M/D/1 %.1f); "
              "n = 20 covers it in %.1f %% of 1000\n",
              static_cast<long long>(warmup), truth.mean, truth.halfWidth, kPrinterWait,
              covered / 10.0);
  EXPECT_GE(covered, 920);
  EXPECT_LE(covered, 970);
  EXPECT_LT(truth.mean, kPrinterWait);
  EXPECT_GT(truth.mean, 0.99 * kPrinterWait);

  stats::Tally longer;
  for (const stats::RunFigures& f : Population(*scenario, {4 * until, warmup}, 8192)) {
    longer.Add(FigureValue(f, wait));
  }
  const stats::Summary far = longer.Summarize();
  std::printf("to %lld s: mean wait of 8192 seeds %.4f +- %.4f s\n",
              static_cast<long long>(4 * until), far.mean, far.halfWidth);
  EXPECT_NEAR(far.mean, kPrinterWait, far.halfWidth);
}

// Three salons of two hairdressers with Poisson customers and drawn work,
// which differ only in the hairdressers' mean times: two close, one
// faster. The comparisons with the best of 20 replications on common
// random numbers must hold all three together in at least 95 % of the
// sweeps, and so name the truly best salon.
TEST(Intervals, ComparisonsWithTheBestHoldTogether) {
  const char* pairs[] = {"1000:Jana\n11:1:1000", "1000:Jana\n11:1:1050", "900:Jana\n11:1:1000"};
  std::vector<std::vector<double>> population;  // per salon, by seed
  std::vector<double> truth;
  for (const char* times : pairs) {
    testing::FakePlatform platform;
    auto scenario = Load(std::string("SLUZBY\n1:100:100:600:1500:Strih:ks\nZDROJE2\n10:1:") +
                             times + ":Eva\nRIADENIE\n0:7201\n2:60\n4:1\n5:1\n",
                         platform);
    FigureRef wait = *FindFigure(scenario->labels(), "service_1_wait_mean");
    std::vector<double>& values = population.emplace_back();
    stats::Tally all;
    for (const stats::RunFigures& f : Population(*scenario, {})) {
      values.push_back(FigureValue(f, wait));
      all.Add(values.back());
    }
    truth.push_back(all.Summarize().mean);
  }
  const std::size_t k = truth.size();
  int covered = 0, named = 0;
  const std::size_t best = static_cast<std::size_t>(
      std::min_element(truth.begin(), truth.end()) - truth.begin());
  for (unsigned e = 0; e < 1000; ++e) {
    ReplicationSeeds seeds(static_cast<std::uint16_t>(e * 65 + 3));
    std::vector<std::vector<double>> sample(k);
    for (std::size_t i = 0; i < 20; ++i) {
      for (std::size_t j = 0; j < k; ++j) sample[j].push_back(population[j][seeds(i)]);
    }
    stats::BestComparison c = stats::CompareWithBest(sample, false);
    bool all = true;
    for (std::size_t j = 0; j < k; ++j) {
      double others = std::numeric_limits<double>::infinity();
      for (std::size_t l = 0; l < k; ++l) {
        if (l != j) others = std::min(others, truth[l]);
      }
      all = all && c.low[j] <= truth[j] - others && truth[j] - others <= c.high[j];
    }
    covered += all ? 1 : 0;
    named += c.canBeBest[best] ? 1 : 0;
  }
  std::printf("mean waits %.1f, %.1f, %.1f s; comparisons with the best hold together in "
              "%.1f %% of 1000 sweeps, name the best in %.1f %%\n",
              truth[0], truth[1], truth[2], covered / 10.0, named / 10.0);
  // "At least 95 %": with the bounds of skewed differences corrected.
  EXPECT_GE(covered, 950);
  EXPECT_GE(named, 940);
}

}  // namespace
}  // namespace zuv::lab
