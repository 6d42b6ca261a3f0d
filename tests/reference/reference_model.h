// A second, deliberately plain implementation of the whole program, kept as
// test code: the lists are bare singly linked chains with one cursor, the
// action list is kept in order by a linear scan from its head, and a step
// offers every waiting request to every resource in list order. It shares
// only the platform layer (output formatting, line reading, the fatal
// report), the number parsing and the random source with the program, so
// that comparing the two byte for byte checks the program's indexes and its
// dispatch against the behaviour they stand in for.
#ifndef ZUV_TESTS_REFERENCE_REFERENCE_MODEL_H_
#define ZUV_TESTS_REFERENCE_REFERENCE_MODEL_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zuv {

class Platform;

namespace reference {

// What a benchmark learns of a run; either hook may be empty.
struct RunProfile {
  // After every step, with its wall time in seconds.
  std::function<void(double seconds)> stepDone;
  // Once the run is over, before anything is destroyed, with the number of
  // requests still waiting.
  std::function<void(std::size_t waiting)> runEnded;
};

// As zuv::RunProgram: `arguments` are the command-line arguments after the
// program's name; returns the exit status.
int RunReference(const std::vector<std::string>& arguments, Platform& platform,
                 const RunProfile* profile = nullptr);

}  // namespace reference
}  // namespace zuv

#endif  // ZUV_TESTS_REFERENCE_REFERENCE_MODEL_H_
