// Simulation: the one central object of the program. It puts together the
// engine's world (the clock, the four lists of model objects, the revenue,
// the random source), the run control (targets, budget, step length, mode),
// the console, and the files and streams of the program. Init builds it
// from a scenario file, Run drives it, Done takes it down.
#ifndef ZUV_SHELL_SIMULATION_H_
#define ZUV_SHELL_SIMULATION_H_

#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"
#include "engine/random_source.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/text_output.h"

namespace zuv {

// Owns the world, the run control, the console and the event log file.
// The platform must outlive the simulation.
class Simulation {
 public:
  // What the run does after a decision.
  enum class Next {
    kStep,    // take one step, then decide again
    kDecide,  // the console carried out a command: decide again
    kEnd,     // the run is over
  };

  // The world's lists are empty; the console reads and writes the
  // platform's standard streams.
  explicit Simulation(Platform& platform);
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // Seeds the random source from the time of day, sets the defaults, reads
  // the scenario file and creates the event log (standard output when its
  // name is empty or the scenario is interactive). A failure is a fatal
  // error; a rejected scenario writes its message to the console and
  // throws ScenarioRejected.
  void Init(const std::string& scenarioName, const std::string& eventLogName);

  // A batch run steps to its end (RunBatch); an interactive one alternates
  // Control and Step until the console quits. A stop signal is looked at
  // after each step and each console round (see Interrupt).
  void Run();

  // A stop signal received during a step or at the prompt: Ctrl-C at the
  // console ends the advance in progress as if its targets were met (with
  // its revenue line); any other ends the run, throwing RunInterrupted.
  void Interrupt(int signal);

  // The decision before each step: an automatic step, a console round, or
  // the end of the run with the end-of-run report.
  Next Control();

  // One step of the world, and in interactive mode the revenue of a
  // finished stretch.
  void Step();

  // Writes the actions in progress and the waiting requests to the event
  // log.
  void DumpState();

  // Closes the event log, then destroys the world's lists.
  void Done();

  // After a fatal error: writes out what had been written to the outputs
  // that did not fail themselves, so nothing written before the failure is
  // lost. Never throws.
  void SalvageOutput() noexcept;

  World world;
  RunControl control;
  // The program's standard output (shown line by line) and standard input.
  TextOutput console;
  LineReader commands;
  // What the console keeps between rounds.
  Console consoleState{console, commands};

 private:
  void WriteEndOfRunReport();
  void WriteStretchRevenue();

  Platform& platform_;
  std::string eventLogName_;
  std::unique_ptr<OutputStream> logStream_;
  std::unique_ptr<TextOutput> logFile_;
};

// Thrown by Init after the rejection message has been written: the program
// ends with status 0 and no event log.
struct ScenarioRejected {};

// Thrown by Interrupt when a signal ends the run between two steps: the
// program closes the event log and reports the interruption.
struct RunInterrupted {
  int signal;
};

}  // namespace zuv

#endif  // ZUV_SHELL_SIMULATION_H_
