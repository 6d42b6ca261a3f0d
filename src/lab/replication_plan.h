// Which replications a replicate run makes: replication i runs with seed
// seed_from + i; a fixed count, or sequential stopping on the precision of
// one figure; and, for a sweep over many machines, the shard K of N that
// keeps only the replications with i mod N = K.
#ifndef ZUV_LAB_REPLICATION_PLAN_H_
#define ZUV_LAB_REPLICATION_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuv::lab {

inline constexpr std::size_t kLeastForPrecision = 10;
inline constexpr std::size_t kDefaultMaxForPrecision = 1000;

struct ReplicationPlan {
  // Without precision: the replications 0 .. count-1. With precision: the
  // least number made before the rule may stop (at least 10).
  std::size_t count = 0;
  std::uint16_t seed_from = 1;
  std::optional<double> precision_percent;  // the half-width's bound, % of the mean
  std::string metric = "revenue";           // a figure name (figure_names.h)
  std::size_t max = kDefaultMaxForPrecision;  // with precision only
  std::size_t shard = 0;
  std::size_t shards = 1;

  // The most replications the plan may make.
  std::size_t Limit() const { return precision_percent ? max : count; }
  // The replication indices this shard runs, in order.
  std::vector<std::size_t> Replications() const;
  std::uint16_t Seed(std::size_t replication) const {
    return static_cast<std::uint16_t>(seed_from + replication);
  }
  // The options that decide the result, as a replicate command line would
  // give them (not the shard, nor what only changes the speed): the text
  // recorded in a replication file, which shards to be merged must share.
  std::string OptionsText() const;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_REPLICATION_PLAN_H_
