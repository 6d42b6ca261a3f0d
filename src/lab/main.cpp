/*
 * Calls RunLab on the process's arguments with a context of the system platform's streams, the
 * hardware thread count, a scenario loader and today's date. What RunLab returns is the exit
 * status; a FatalError or exhausted memory is reported on standard error and its code returned
 * instead.
 */
#include <ctime>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "lab/experiment.h"
#include "lab/lab_context.h"
#include "lab/lab_program.h"
#include "platform/fatal.h"
#include "platform/platform.h"

namespace {

// The date of today, for the reports' headers.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  // Without a local time the text stays empty.
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  }
  return text;
}

// zuvlab's reports go to standard error: standard output holds data.
int Report(zuv::Platform& platform, const zuv::FatalError& error) {
  // An array on the stack, so that the line for exhausted memory needs no heap.
  char line[512];
  platform.StandardError().Write(line, zuv::FormatFatalReport(error, line, sizeof line));
  return error.code();
}

}  // namespace

int main(int argc, char** argv) {
  zuv::Platform& platform = zuv::SystemPlatform();
  // Outlives the handlers below: a fatal report may name an argument.
  std::vector<std::string> arguments;
  try {
    // Copied inside the try, so that running out of memory here is reported too.
    arguments.assign(argv + 1, argv + argc);
    zuv::lab::LabContext context{platform,
                                 platform.StandardOutput(),
                                 platform.StandardError(),
                                 platform.StandardError().IsTerminal(),
                                 std::thread::hardware_concurrency(),
                                 zuv::lab::ScenarioLoader(platform),
                                 Today()};
    return zuv::lab::RunLab(arguments, context);
  } catch (const zuv::FatalError& error) {
    return Report(platform, error);
  } catch (const std::bad_alloc&) {
    return Report(platform, zuv::FatalError(zuv::kOutOfMemory, zuv::kMemoryFailed, {}));
  }
}
