// Which replications a replicate run makes: replication i runs with the
// seed that ReplicationSeeds gives it for the base seed; a fixed count, or
// the sequential procedure of --precision on one figure; how long each run
// lasts and from when it counts; and, for a sweep over many machines, the
// shard K of N that keeps only the replications with i mod N = K.
#ifndef ZUV_LAB_OUTPUT_REPLICATION_PLAN_H_
#define ZUV_LAB_OUTPUT_REPLICATION_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/experiment/replication_seeds.h"

namespace zuv::lab {

// The least number of replications before --precision may stop.
inline constexpr std::size_t kLeastForPrecision = 20;
inline constexpr std::size_t kDefaultMaxForPrecision = 1000;

struct ReplicationPlan {
  // Without precision: the replications 0 .. count-1. With precision: the
  // least number made before the rule may stop (at least 20).
  std::size_t count = 0;
  std::uint16_t seedFrom = 1;  // the base seed
  std::optional<double> precisionPercent;   // the relative half-width's bound, %
  std::string metric = "revenue";           // a figure name (figure_names.h)
  std::size_t max = kDefaultMaxForPrecision;  // with precision only
  RunSpan span;
  RuleChoice rules;  // --arrivals and --work, when given
  FigureChoice figures;  // --cost and --within
  std::size_t shard = 0;
  std::size_t shards = 1;

  // The most replications the plan may make.
  std::size_t Limit() const { return precisionPercent ? max : count; }
  // The replication indices this shard runs, in order.
  std::vector<std::size_t> Replications() const;
  std::uint16_t Seed(std::size_t replication) const {
    return ReplicationSeeds(seedFrom)(replication);
  }
  // The options that decide the result, as a replicate command line would
  // give them (not the shard, nor what only changes the speed): the text
  // recorded in a replication file, which shards to be merged must share.
  std::string OptionsText() const;
};

// The options text of a run span: " --until T --warmup W", each only when
// set, with a leading blank; empty for the scenario's own run.
std::string SpanText(const RunSpan& span);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_REPLICATION_PLAN_H_
