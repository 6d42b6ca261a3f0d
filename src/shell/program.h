// The program entry: chooses the two file names, builds, runs and takes
// down the one Simulation, and turns a fatal error into its report and exit
// status.
#ifndef ZUV_SHELL_PROGRAM_H_
#define ZUV_SHELL_PROGRAM_H_

#include <string>
#include <vector>

namespace zuv {

class Platform;

// `arguments` are the command-line arguments after the program's name.
// Returns the exit status: 0 for a normal end and for a rejected scenario,
// else the number of the fatal error.
int RunProgram(const std::vector<std::string>& arguments, Platform& platform);

}  // namespace zuv

#endif  // ZUV_SHELL_PROGRAM_H_
