// The figures of one run, as zuvlab reports them: a few for the whole run,
// one row per service and one row per resource, in the order of the
// scenario file. Every figure is a double (counts are whole numbers), so
// that replications can summarise any of them the same way. The keys below
// are the data outputs' names (CSV columns, JSON keys), in output order.
#ifndef ZUV_STATS_RUN_FIGURES_H_
#define ZUV_STATS_RUN_FIGURES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuv::stats {

inline constexpr std::array<std::string_view, 4> kRunKeys = {
    "seed", "elapsed", "steps", "revenue"};

inline constexpr std::array<std::string_view, 16> kServiceKeys = {
    "arrivals",   "started",  "completed", "waiting_at_end",
    "revenue",    "wait_mean", "wait_p50", "wait_p90",
    "wait_p95",   "wait_max", "age_mean",  "age_max",
    "queue_mean", "queue_max", "arrivals_per_hour", "gap_per_hour"};

inline constexpr std::array<std::string_view, 5> kResourceKeys = {
    "started", "completed", "busy", "utilisation", "revenue"};

// Which figures are whole numbers (written without decimals).
inline constexpr std::array<bool, 4> kRunIntegral = {true, true, true, false};
inline constexpr std::array<bool, 16> kServiceIntegral = {
    true,  true,  true,  true,  false, false, true,  true,
    true,  true,  false, true,  false, true,  false, false};
inline constexpr std::array<bool, 5> kResourceIntegral = {true, true, true,
                                                         false, false};
// Which figures may have no value (see RunStatistics): those of the waits
// and of the ages, and the means and rates over the run's span. Every other
// figure always has one.
inline constexpr std::array<bool, 16> kServiceMayBeMissing = {
    false, false, false, false, false, true,  true,  true,
    true,  true,  true,  true,  true,  false, true,  false};
inline constexpr std::array<bool, 5> kResourceMayBeMissing = {false, false, false,
                                                             true, false};

using RunRow = std::array<double, kRunKeys.size()>;
using ServiceRow = std::array<double, kServiceKeys.size()>;
using ResourceRow = std::array<double, kResourceKeys.size()>;

// What identifies a service and a resource in a report: the scenario's own
// bytes (names and units as cut by the reader).
struct ServiceLabel {
  int code = 0;
  std::string name;
  std::string unit;
};
struct ResourceLabel {
  int code = 0;
  std::string name;
  int service = -1;  // the code of its service; -1 when it serves none
};

// The rows and labels of a scenario, in file order; the same for every
// replication of one scenario.
struct ScenarioLabels {
  std::vector<ServiceLabel> services;
  std::vector<ResourceLabel> resources;
};

struct RunFigures {
  RunRow run{};
  std::string notice;  // the endless-run notice when it fired, else empty
  std::vector<ServiceRow> services;
  std::vector<ResourceRow> resources;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_RUN_FIGURES_H_
