// Simulation: the one central object of the program. It holds the simulated
// clock, the four lists of model objects, the event log, the run targets, the
// sets of codes the console works with, the step length and the revenue.
// Init builds it from a scenario file, Run drives it, Done takes it down;
// Step (the engine) and the console round work on its fields.
#ifndef ZUV_SHELL_SIMULATION_H_
#define ZUV_SHELL_SIMULATION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/random_source.h"
#include "model/action.h"
#include "model/clock.h"
#include "model/code_set.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"
#include "platform/platform.h"
#include "platform/text_input.h"
#include "platform/text_output.h"

namespace zuv {

class Simulation {
 public:
  // Makes the four lists, empty, and the console over the platform's
  // standard streams. `platform` must outlive the simulation.
  explicit Simulation(Platform& platform);
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // Seeds the random source from the time of day, sets the defaults, reads
  // the scenario file and creates the event log (standard output when its
  // name is empty or the scenario is interactive). A failure is a fatal
  // error; a rejected scenario throws ScenarioRejected. The names must
  // outlive the simulation.
  void Init(const std::string& scenarioName, const std::string& eventLogName);

  // Alternates Control and Step until the run is over. A stop signal is
  // looked at after each step and each console round (see Interrupt).
  void Run();

  // A stop signal received during a step or at the prompt: Ctrl-C at the
  // console ends the advance in progress as if its targets were met (with
  // its revenue line); any other ends the run, throwing RunInterrupted.
  void Interrupt(int signal);

  // The decision before each step: an automatic step, a console round, or
  // the end of the run with the end-of-run report. Returns go-on; `advance`
  // says whether one step is to be taken before the next decision.
  bool Control(bool& advance);

  // One step: dispatch, clock advance, completions, arrivals, and in
  // interactive mode the revenue of a finished stretch.
  void Step();

  // Writes the actions in progress and the waiting requests to the event
  // log.
  void DumpState();

  // Closes the event log, then destroys the lists.
  void Done();

  // After a fatal error: writes out what had been written to the outputs
  // that did not fail themselves, so nothing written before the failure is
  // lost. Never throws.
  void SalvageOutput() noexcept;

  // The state, as the rest of the program names it.
  ClockValue clock = 0;
  std::unique_ptr<ServiceList> services;
  std::unique_ptr<ResourceList> resources;
  std::unique_ptr<RequestQueue> queue;
  std::unique_ptr<ActionList> actions;
  TextOutput* eventLog = nullptr;  // the log file's output, or the console
  ClockValue timeTarget = 1000;
  std::uint16_t actionBudget = 100;
  bool interactive = false;
  CodeSet countedServices;
  CodeSet countedResources;
  CodeSet allServices;
  CodeSet allResources;
  std::uint16_t stepLength = 10;
  double revenue = 0;

  // The program's connections: the random source, standard output (shown
  // line by line) and standard input.
  RandomSource random;
  TextOutput console;
  LineReader commands;

 private:
  void WriteEndOfRunReport();
  void WriteStretchRevenue();
  // A run that can provably never end from here on.
  bool IsEndless(ClockValue next) const;
  bool CountedCompletionPossible() const;
  void Dispatch();

  struct Candidate {
    ListNode* node;
    const ResourceGroup* group;
    std::uint64_t order;  // the node's, kept here for the heap's comparisons
  };

  Platform& platform_;
  std::string eventLogName_;
  std::unique_ptr<OutputStream> logStream_;
  std::unique_ptr<TextOutput> logFile_;
  std::vector<Candidate> candidates_;  // the dispatch's heap, kept for reuse
  // For each resource group, where the queue keeps its service's earliest
  // waiting request.
  std::vector<ListNode* const*> earliest_;
};

// Thrown by the scenario reader after it has written its rejection message:
// the program ends with status 0 and no event log.
struct ScenarioRejected {};

// Thrown by Interrupt when a signal ends the run between two steps: the
// program closes the event log and reports the interruption.
struct RunInterrupted {
  int signal;
};

}  // namespace zuv

#endif  // ZUV_SHELL_SIMULATION_H_
