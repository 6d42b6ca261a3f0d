#include "lab/experiment/scenario_run.h"

#include <algorithm>
#include <tuple>
#include <atomic>
#include <string>
#include <vector>

#include <utility>

#include "engine/batch_run.h"
#include "engine/rules.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/fatal.h"
#include "platform/memory_input.h"
#include "platform/platform.h"
#include "platform/read_file.h"
#include "platform/text_input.h"
#include "platform/utf8.h"
#include "scenario/scenario_lines.h"
#include "scenario/scenario_reader.h"
#include "stats/hourly_figures.h"
#include "stats/observer_tee.h"

namespace zuv::lab {

namespace {

// The scenario's bytes, handed to the reader in pieces of at most 64 KB: a
// pending stop signal ends the reading before the next piece with the
// interruption error, so that a long scenario is not read to its end first.
class StoppableInput final : public InputStream {
 public:
  StoppableInput(std::string_view bytes, Platform& platform)
      : input_(bytes), platform_(platform) {}

  int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
    ThrowIfInterrupted(platform_);
    return input_.Read(buffer, std::min<std::size_t>(capacity, kPiece), count);
  }
  int Close() override { return input_.Close(); }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  MemoryInput input_;
  Platform& platform_;
};

ScenarioOutcome Read(const std::string& path, const std::string& bytes,
                     Platform& platform) {
  StoppableInput input(bytes, platform);
  LineReader reader(input, path, LineReader::Substitute::kEndsText);
  return ReadScenario(reader);
}

// What of a service decides the customers its arrivals draw.
auto ArrivalsOf(const ServiceRecord& service) {
  return std::tie(service.code, service.lowQuantity, service.highQuantity, service.meanGap);
}

bool SameServiceArrivals(const std::vector<ServiceRecord>& one,
                         const std::vector<ServiceRecord>& other) {
  return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                    [](const ServiceRecord& a, const ServiceRecord& b) {
                      return ArrivalsOf(a) == ArrivalsOf(b);
                    });
}

// Ids start at 1, so the 0 of a fresh `ReadWorld` matches no loaded scenario. The counter is
// atomic so that scenarios made on different threads still get different ids.
std::atomic<std::uint64_t> nextId{1};

// A world built of a scenario, with the run control as the scenario set it.
struct ReadWorld {
  std::uint64_t scenario = 0;
  World world;
  RunControl control;
};

}  // namespace

// Holds the worlds that are not in use at the moment; a running one is out on lease. There is no
// lock, so a cache must not be used by two threads at once.
struct WorldCache::Worlds {
  static constexpr std::size_t kKept = 4;
  std::vector<std::unique_ptr<ReadWorld>> read;  // most recent last
};

WorldCache::WorldCache() : worlds_(std::make_unique<Worlds>()) {}
// Defaulted here, where `Worlds` is complete, because destroying or replacing the `unique_ptr`
// needs the full type.
WorldCache::~WorldCache() = default;
WorldCache::WorldCache(WorldCache&&) noexcept = default;
WorldCache& WorldCache::operator=(WorldCache&&) noexcept = default;

namespace {

// Takes the scenario's world from the scope, or builds it; gives it back to
// the scope, if any, when the run is over, however it ends.
class WorldLease {
 public:
  WorldLease(std::uint64_t id, const Scenario& scenario, WorldCache::Worlds* worlds)
      : worlds_(worlds) {
    if (worlds_ != nullptr) {
      auto& read = worlds_->read;
      auto found = std::find_if(read.begin(), read.end(), [&](const auto& w) {
        return w->scenario == id;
      });
      if (found != read.end()) {
        read_ = std::move(*found);
        read.erase(found);
        return;
      }
    }
    read_ = std::make_unique<ReadWorld>();
    read_->scenario = id;
    BuildWorld(scenario, read_->world, read_->control);
  }
  ~WorldLease() {
    if (worlds_ == nullptr) return;
    auto& read = worlds_->read;
    if (read.size() >= WorldCache::Worlds::kKept) read.erase(read.begin());
    try {
      read.push_back(std::move(read_));
    } catch (const std::bad_alloc&) {
    }
  }
  ReadWorld& operator*() { return *read_; }

 private:
  WorldCache::Worlds* worlds_;
  std::unique_ptr<ReadWorld> read_;
};

}  // namespace

LoadedScenario::LoadedScenario(Platform& platform, std::string path,
                               std::string bytes)
    : platform_(platform),
      id_(nextId++),
      path_(std::move(path)),
      bytes_(std::move(bytes)) {}

std::unique_ptr<LoadedScenario> LoadedScenario::Load(const std::string& path,
                                                     Platform& platform) {
  return FromText(path, ReadWholeFile(platform, path), platform);
}

std::unique_ptr<LoadedScenario> LoadedScenario::FromText(const std::string& path,
                                                         std::string bytes,
                                                         Platform& platform) {
  std::unique_ptr<LoadedScenario> scenario(
      new LoadedScenario(platform, path, std::move(bytes)));
  ScenarioOutcome outcome = Read(path, scenario->bytes_, platform);
  if (outcome.kind == ScenarioOutcome::Kind::kRejected) {
    throw ScenarioRejectedError{outcome.line, RejectionReason(outcome)};
  }
  scenario->scenario_ = std::move(outcome.scenario);
  scenario->settings_ = scenario->scenario_.settings;
  scenario->patienceLine_ = outcome.patienceLine;
  scenario->eventsOnlyLine_ = outcome.eventsOnlyLine;
  if (!scenario->scenario_.routes.empty() || !scenario->scenario_.skills.empty()) {
    scenario->routesLine_ =
        outcome.FirstKeyword({Section::kRoutes, Section::kSkills});
  }
  // Names and units in UTF-8, as every output writes them: as they are
  // when the whole file is UTF-8 (less a character that the name's cut
  // split), else each byte the Latin-1 character that zuv reads.
  const bool utf8 = IsUtf8(scenario->bytes_);
  auto label = [utf8](std::string_view bytes) {
    return utf8 ? std::string(WithoutCutSequence(bytes)) : Latin1ToUtf8(bytes);
  };
  const Scenario& read = scenario->scenario_;
  for (const ServiceRecord& service : read.services) {
    scenario->labels_.services.push_back(
        {service.code, label(service.name), label(service.unit)});
  }
  for (const ResourceRecord& resource : read.resources) {
    scenario->labels_.resources.push_back(
        {resource.code, label(resource.name), resource.bound ? resource.serviceCode : -1});
  }
  scenario->ChooseFigures({});
  return scenario;
}

std::optional<std::int64_t> LoadedScenario::OwnEnd() const {
  return EndOfSettings(ControlOf(settings_));
}

void LoadedScenario::ChooseRules(const RuleChoice& rules) {
  if (rules.arrivals) settings_.arrivals = *rules.arrivals;
  if (rules.work) settings_.work = *rules.work;
  if (rules.time) settings_.time = *rules.time;
  // Customers' patience, the schedule and the closing run by the event
  // rule alone: a run by steps would pass over them.
  if (settings_.time == TimeRule::kEvents) return;
  if (patienceLine_ != 0) {
    throw ScenarioRejectedError{patienceLine_,
                                "cast TRPEZLIVOST plati len pri kluci 6:1 (--time event)"};
  }
  if (routesLine_ != 0) {
    throw ScenarioRejectedError{
        routesLine_, "casti TRASY a ZRUCNOSTI platia len pri kluci 6:1 (--time event)"};
  }
  if (eventsOnlyLine_ != 0) {
    throw ScenarioRejectedError{eventsOnlyLine_,
                                "riadok plati len pri kluci 6:1 (--time event)"};
  }
}

// An hour of the largest cost, or a unit of the dearest material, is still
// a sum of whole parts that a double holds exactly.
static_assert(kMostCost * stats::kCostParts <= 9007199254740992.0);

DayShape LoadedScenario::Day() const {
  return {60.0 * settings_.cycleMinutes, settings_.HasDay(), settings_.opening};
}

void LoadedScenario::ChooseFigures(const FigureChoice& figures) {
  terms_.within = figures.within;
  terms_.costPerHour.clear();
  for (const stats::ResourceLabel& resource : labels_.resources) {
    auto code = static_cast<std::uint8_t>(resource.code);
    double cost = 0;
    if (auto chosen = figures.costPerHour.find(resource.code); chosen != figures.costPerHour.end()) {
      cost = chosen->second;
    } else if (auto read = scenario_.costs.perHour.find(code);
               read != scenario_.costs.perHour.end()) {
      cost = read->second;
    }
    terms_.costPerHour.push_back(cost);
  }
  terms_.materialPerUnit.clear();
  for (const stats::ServiceLabel& service : labels_.services) {
    const ScenarioCosts& costs = scenario_.costs;
    auto read = costs.perUnit.find(static_cast<std::uint8_t>(service.code));
    terms_.materialPerUnit.push_back(read != costs.perUnit.end() ? read->second : 0);
  }
}

bool LoadedScenario::SameArrivals(const LoadedScenario& other) const {
  if (std::optional<std::vector<int>> shared = SharedCustomers(other)) {
    return shared->size() == scenario_.services.size() &&
           scenario_.services.size() == other.scenario_.services.size();
  }
  return SameServiceArrivals(scenario_.services, other.scenario_.services) &&
         settings_.stepLength == other.settings_.stepLength;
}

std::optional<std::vector<int>> LoadedScenario::SharedCustomers(
    const LoadedScenario& other) const {
  bool poisson = KindOf(settings_.arrivals).OwnStreams();
  bool otherPoisson = KindOf(other.settings_.arrivals).OwnStreams();
  if (!poisson && !otherPoisson) return std::nullopt;
  std::vector<int> shared;
  // Customers are common only when one rule draws them in both.
  if (!poisson || !otherPoisson || settings_.arrivals != other.settings_.arrivals) {
    return shared;
  }
  const std::vector<ServiceRecord>& mine = scenario_.services;
  const std::vector<ServiceRecord>& theirs = other.scenario_.services;
  for (std::size_t place = 0; place < mine.size() && place < theirs.size(); ++place) {
    if (ArrivalsOf(mine[place]) == ArrivalsOf(theirs[place])) {
      shared.push_back(mine[place].code);
    }
  }
  return shared;
}

stats::RunFigures LoadedScenario::Run(const RunOptions& options) const {
  return RunDetailed(options, nullptr, false).figures;
}

std::vector<double> LoadedScenario::QueueCurve(std::uint16_t seed,
                                               std::int64_t until) const {
  RunOptions options;
  options.seed = seed;
  options.until = until;
  RunResult result = RunDetailed(options, nullptr, true);
  // Each service's queue is a list of changes; the curve samples their sum
  // at the dispatch of every step.
  const std::int64_t step = settings_.stepLength;
  // By the event rule the run's steps are its instants: the curve samples
  // the strides of the step length that end before the horizon, as the
  // step engine's steps do.
  const auto steps =
      settings_.time == TimeRule::kEvents
          ? static_cast<std::size_t>(step > 0 ? (until - 1) / step : 0)
          : static_cast<std::size_t>(result.figures.run[stats::RunIndex("steps")]);
  std::vector<double> curve(steps, 0.0);
  for (const std::vector<stats::QueuePoint>& points : result.timeline.queues) {
    std::size_t at = 0;
    std::uint64_t length = 0;
    for (std::size_t k = 0; k < steps; ++k) {
      const std::int64_t time = static_cast<std::int64_t>(k) * step;
      while (at < points.size() && points[at].time <= static_cast<double>(time)) length = points[at++].length;
      curve[k] += static_cast<double>(length);
    }
  }
  return curve;
}

RunResult LoadedScenario::RunDetailed(const RunOptions& options,
                                      TextOutput* eventLog,
                                      bool keepTimeline) const {
  WorldLease read(id_, scenario_,
                  options.worlds != nullptr ? options.worlds->worlds_.get() : nullptr);
  World& world = (*read).world;
  world.Reset();
  RunControl control = (*read).control;
  std::uint16_t seed;
  if (options.seed) {
    seed = *options.seed;
  } else if (settings_.seed) {
    seed = *settings_.seed;
  } else {
    RandomSource clock;
    clock.SeedFromTimeOfDay(platform_.CurrentTimeOfDay());
    seed = static_cast<std::uint16_t>(clock.seed() ^ clock.seed() >> 16);
  }
  world.random.SetSeed(seed);
  control.interactive = false;
  control.arrivals = settings_.arrivals;
  control.work = settings_.work;
  control.time = settings_.time;
  PrepareRun(world, control);
  world.eventLog = eventLog;
  stats::FigureTerms terms = terms_;
  terms.warmup = options.warmup;
  stats::RunStatistics statistics(world, keepTimeline, std::move(terms));
  world.observer = &statistics;
  // The records and the hourly table, when asked for, beside the
  // statistics.
  std::optional<stats::VisitRecorder> recorder;
  std::optional<stats::HourlyCollector> hourly;
  stats::ObserverTee both;
  if (options.records != nullptr || keepHours_) {
    both.Add(statistics);
    if (options.records != nullptr) {
      options.records->RunStarts(seed);
      recorder.emplace(world, *options.records);
      both.Add(*recorder);
    }
    if (keepHours_) {
      hourly.emplace(world, 60.0 * settings_.cycleMinutes);
      both.Add(*hourly);
    }
    world.observer = &both;
  }
  // A run that ends by an exception (a stop signal, say) leaves the world
  // watched and logged by nobody.
  struct Detach {
    World& world;
    ~Detach() {
      world.observer = nullptr;
      world.eventLog = nullptr;
    }
  } detach{world};

  const BatchEnd end = RunBatch(
      world, control, options.until, [this] { ThrowIfInterrupted(platform_); }, [] {});
  RunResult result;
  result.figures = statistics.Figures(seed, world.elapsed, end.steps,
                                      end.endless ? kEndlessNotice : std::string());
  if (recorder) recorder->Finish();
  if (hourly) {
    result.figures.hours = hourly->Rows(
        settings_.time == TimeRule::kEvents ? world.now : static_cast<double>(world.elapsed),
        control.closing && control.timeTarget > 0 && !options.until
            ? static_cast<double>(control.timeTarget)
            : std::numeric_limits<double>::infinity());
  }
  result.timeline = statistics.TakeTimeline(world.elapsed);
  world.observer = nullptr;
  world.eventLog = nullptr;
  world.Reset();
  return result;
}

}  // namespace zuv::lab
