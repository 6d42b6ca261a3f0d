// zuvlab's entry: --help, --version and the table of commands.
#ifndef ZUV_LAB_PROGRAM_LAB_PROGRAM_H_
#define ZUV_LAB_PROGRAM_LAB_PROGRAM_H_

#include <span>
#include <string>

#include "lab/cli/lab_context.h"
#include "lab/cli/options.h"

namespace zuv::lab {

// A command of the table: its name, what runs it, its line in zuvlab
// --help and the declaration of its options.
struct LabCommand {
  std::string_view name;
  CommandFunction run;
  std::string_view summary;
  const CommandLine& line;
};

// Every command, in the order of zuvlab --help.
std::span<const LabCommand> LabCommands();

// `args` are the arguments after the program's name. Returns the exit
// status; FatalError and std::bad_alloc pass through to the caller.
int RunLab(std::span<const std::string> args, LabContext& context);

// The whole program over `platform`: RunLab with the context built from it,
// and every failure that ends the program (FatalError, exhausted memory, a
// stop signal, a thread that cannot be had) as its one-line report on
// standard error with its status.
int RunLabProgram(std::span<const std::string> args, Platform& platform);

}  // namespace zuv::lab

#endif  // ZUV_LAB_PROGRAM_LAB_PROGRAM_H_
