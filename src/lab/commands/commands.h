// zuvlab's commands over many runs. Each takes the arguments after its
// name, prints its report on standard output and its diagnostics on
// standard error, and returns the exit status: 0, 2 for a usage error or
// bad input (a scenario zuv rejects, files that do not belong together);
// I/O failures and exhausted memory are thrown as FatalError and
// std::bad_alloc for the program entry to report.
#ifndef ZUV_LAB_COMMANDS_COMMANDS_H_
#define ZUV_LAB_COMMANDS_COMMANDS_H_

#include <span>
#include <string>

#include "lab/cli/lab_context.h"

namespace zuv::lab {

// stats SCENARIO [--seed N] [--until SECONDS] [--warmup SECONDS] [--log FILE]
//   [--format text|csv|json]
int StatsCommand(std::span<const std::string> args, LabContext& context);

// check SCENARIO: exit 1 when something is found.
int CheckCommand(std::span<const std::string> args, LabContext& context);

// report SCENARIO -o FILE.html [--seed N] [--until T] [--warmup W] [-n N]
//   [--compare VARIANT...]
//   [--svg DIR] [--jobs J]
int ReportCommand(std::span<const std::string> args, LabContext& context);

// replicate SCENARIO -n N [--seed-from S] [--until T] [--warmup W]
//   [--jobs J] [--precision P%
//   [--metric NAME] [--max M]] [--out FILE.csv] [--shard K/N]
//   [--format text|csv|json] [--quiet]
int ReplicateCommand(std::span<const std::string> args, LabContext& context);

// compare BASE VARIANT... -n N [--seed-from S] [--until T] [--warmup W]
//   [--jobs J] [--independent]
//   [--format text|csv|json] [--quiet]
int CompareCommand(std::span<const std::string> args, LabContext& context);

// merge FILE.csv... [--format text|csv|json]
int MergeCommand(std::span<const std::string> args, LabContext& context);

// warmup SCENARIO --until T -n N [--seed-from S] [--format text|csv|json]
int WarmupCommand(std::span<const std::string> args, LabContext& context);

}  // namespace zuv::lab

#endif  // ZUV_LAB_COMMANDS_COMMANDS_H_
