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
#include "lab/cli/options.h"

namespace zuv::lab {

// Each command's options and help text: its declaration
// (lab/cli/options.h), which its parser and its --help read.

// stats: the figures of one run.
extern const CommandLine kStatsCommandLine;
int StatsCommand(std::span<const std::string> args, LabContext& context);

// check: what the scenario probably gets wrong; exit 1 when something is
// found.
extern const CommandLine kCheckCommandLine;
int CheckCommand(std::span<const std::string> args, LabContext& context);

// report: one HTML page with the charts of a run, of replications and of
// variants.
extern const CommandLine kReportCommandLine;
int ReportCommand(std::span<const std::string> args, LabContext& context);

// replicate: many replications with confidence intervals, also in shards.
extern const CommandLine kReplicateCommandLine;
int ReplicateCommand(std::span<const std::string> args, LabContext& context);

// compare: variants against a base on common random numbers.
extern const CommandLine kCompareCommandLine;
int CompareCommand(std::span<const std::string> args, LabContext& context);

// merge: the shards' replication files joined into one summary.
extern const CommandLine kMergeCommandLine;
int MergeCommand(std::span<const std::string> args, LabContext& context);

// records: one CSV row per customer visit of a run or of replications.
extern const CommandLine kRecordsCommandLine;
int RecordsCommand(std::span<const std::string> args, LabContext& context);

// warmup: a warm-up suggested from the mean queue curve (MSER-5).
extern const CommandLine kWarmupCommandLine;
int WarmupCommand(std::span<const std::string> args, LabContext& context);

}  // namespace zuv::lab

#endif  // ZUV_LAB_COMMANDS_COMMANDS_H_
