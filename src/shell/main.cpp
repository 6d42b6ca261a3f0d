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
    zuv::FatalError error(zuv::kOutOfMemory, zuv::kMemoryFailed, {});
    char line[64];
    platform.StandardOutput().Write(
        line, zuv::FormatFatalReport(error, line, sizeof line));
    return error.code();
  }
}
