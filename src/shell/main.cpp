/*
 * Hands the command line, without the program's name, to RunProgram and returns its status; memory
 * running out on the way here is reported as a fatal error.
 */
#include <new>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  zuv::Platform& platform = zuv::SystemPlatform();
  try {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return zuv::RunProgram(arguments, platform);
  } catch (const std::bad_alloc&) {
    // Not even the arguments could be copied.
    return zuv::ReportFatal(
        platform, zuv::FatalError(zuv::kOutOfMemory, zuv::kMemoryFailed, {}),
        false);
  }
}
