// What a zuvlab command works with: the platform for files, the two
// standard streams, what it knows of the machine, and how it loads a
// scenario. main builds the real one; tests build one over a fake platform
// and a fake model. Everything referred to must outlive the command.
#ifndef ZUV_LAB_CLI_LAB_CONTEXT_H_
#define ZUV_LAB_CLI_LAB_CONTEXT_H_

#include <span>
#include <string>
#include <string_view>

#include "lab/experiment/experiment.h"
#include "platform/platform.h"
#include "platform/replacing_file.h"

namespace zuv::lab {

struct LabContext {
  Platform& platform;      // scenario files, --out files, shards to merge
  OutputStream& out;       // standard output: the reports
  OutputStream& err;       // standard error: diagnostics, progress
  bool errIsTerminal = false;
  unsigned hardwareThreads = 1;  // the default of --jobs
  ExperimentLoader load;
  std::string today;  // the date, as reports print it (YYYY-MM-DD)
  std::string_view command = {};  // the command being run, for its messages
};

// The signature of every command: the arguments after the command's name.
// Returns the exit status.
using CommandFunction = int (*)(std::span<const std::string> args, LabContext& context);

// Writes to standard output; a failed write is the fatal report, and so is
// a pending stop signal (nothing is written then). A signal that comes
// while the write goes on no longer stops it.
void WriteOut(LabContext& context, std::string_view text);
// Ends a command that has done its work: its output files, all written,
// are put in place and `report` goes to standard output, all of it or
// none as far as the system allows. The files are finished first (their
// bytes on the disk), then a pending stop signal ends the command, then
// the report is written; a failure in any of these leaves every file as it
// was. Only then are the files renamed into place: from there on the
// command has succeeded, and a signal no longer changes that.
void FinishOutputs(LabContext& context, std::span<ReplacingFile* const> files,
                   std::string_view report);

// Writes a diagnostic line to standard error, its control bytes (those of
// a file name, say) escaped but for the line end at its end; a failure
// there is ignored, as there is nowhere left to say it.
void WriteErr(LabContext& context, std::string_view text);

// The whole content of a file; a failure to open or read it is the fatal
// report naming `name`.
std::string ReadWholeFile(LabContext& context, const std::string& name);

// The program's version, as --version prints it and replication files
// record it.
std::string_view LabVersion();

}  // namespace zuv::lab

#endif  // ZUV_LAB_CLI_LAB_CONTEXT_H_
