// TEMPORARY stand-in for LoadedScenario until the engine side exists:
// delete this file (and its line in CMakeLists.txt) when the real
// implementation lands. It reads the file's bytes and returns made-up
// figures that depend only on the bytes and the seed, with one service and
// one resource, so that the commands above it can be built and tried.
#include <map>
#include <mutex>

#include "lab/scenario_run.h"
#include "platform/fatal.h"
#include "platform/platform.h"

namespace zuv::lab {
namespace {

struct StubData {
  std::string path;
  std::string bytes;
  stats::ScenarioLabels labels;
};

std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<const LoadedScenario*, StubData>& Registry() {
  static std::map<const LoadedScenario*, StubData> registry;
  return registry;
}
const StubData& Data(const LoadedScenario* scenario) {
  std::lock_guard lock(Mutex());
  return Registry().at(scenario);
}

}  // namespace

std::unique_ptr<LoadedScenario> LoadedScenario::Load(const std::string& path,
                                                     Platform& platform) {
  std::unique_ptr<InputStream> stream;
  if (int code = platform.OpenForReading(path, stream)) Fail(code, kOpenFailed, path);
  StubData data{path, {}, {}};
  char buffer[4096];
  for (;;) {
    std::size_t count = 0;
    if (int code = stream->Read(buffer, sizeof buffer, count)) Fail(code, kReadFailed, path);
    if (count == 0) break;
    data.bytes.append(buffer, count);
  }
  stream->Close();
  data.labels.services.push_back({1, "Sluzba", "ks"});
  data.labels.resources.push_back({10, "Zdroj", 1});
  auto scenario = std::make_unique<LoadedScenario>();
  std::lock_guard lock(Mutex());
  Registry()[scenario.get()] = std::move(data);
  return scenario;
}

const std::string& LoadedScenario::path() const { return Data(this).path; }
const std::string& LoadedScenario::bytes() const { return Data(this).bytes; }
const stats::ScenarioLabels& LoadedScenario::labels() const { return Data(this).labels; }
bool LoadedScenario::interactive() const { return false; }
bool LoadedScenario::SameArrivals(const LoadedScenario&) const { return true; }

stats::RunFigures LoadedScenario::Run(const RunOptions& options) const {
  const StubData& data = Data(this);
  std::uint64_t x = 0xcbf29ce484222325ull;
  for (char c : data.bytes) x = (x ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  x ^= options.seed.value_or(0) * 0x9e3779b97f4a7c15ull;
  auto next = [&x] {  // splitmix64
    x += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
  };
  stats::RunFigures figures;
  double arrivals = 10 + static_cast<int>(next() * 10);
  double revenue = arrivals * 15 + next() / 3;
  figures.run = {static_cast<double>(options.seed.value_or(0)), 28800, 16, revenue};
  stats::ServiceRow service{};
  service[0] = service[1] = service[2] = arrivals;
  service[4] = revenue;
  service[5] = next() * 600;
  service[14] = arrivals / 8;
  service[15] = arrivals / 8 + next() / 10;
  figures.services.push_back(service);
  stats::ResourceRow resource{};
  resource[0] = resource[1] = arrivals;
  resource[2] = arrivals * 1800;
  resource[3] = resource[2] / 28800 / 3;
  resource[4] = revenue;
  figures.resources.push_back(resource);
  return figures;
}

}  // namespace zuv::lab
