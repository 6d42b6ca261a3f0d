/*
 * Copies the arguments, without the program's name, and exits with RunLabProgram's status; memory
 * exhausted during the copy, before that function's own handlers apply, is reported here.
 */
#include <new>
#include <string>
#include <vector>

#include "lab/program/lab_program.h"
#include "platform/fatal.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  zuv::Platform& platform = zuv::SystemPlatform();
  // Outlives the program's run: a fatal report may name an argument.
  std::vector<std::string> arguments;
  try {
    arguments.assign(argv + 1, argv + argc);
  } catch (const std::bad_alloc&) {
    // On the stack, since the heap has just failed.
    char line[512];
    zuv::FatalError error(zuv::kOutOfMemory, zuv::kMemoryFailed, {});
    (void)platform.StandardError().Write(
        line, zuv::FormatFatalReport(error, line, sizeof line, zuv::ReportLineEnd::kLf));
    return error.code();
  }
  return zuv::lab::RunLabProgram(arguments, platform);
}
