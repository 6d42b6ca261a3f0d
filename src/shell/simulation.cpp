#include "shell/simulation.h"

#include "engine/batch_run.h"
#include "platform/fatal.h"
#include "scenario/scenario_reader.h"

namespace zuv {

Simulation::Simulation(Platform& platform)
    : console(platform.StandardOutput(), {}, TextOutput::Flushing::kEveryLine),
      commands(platform.StandardInput(), {}, LineReader::Substitute::kIsText),
      platform_(platform) {}

void Simulation::Init(const std::string& scenarioName,
                      const std::string& eventLogName) {
  world.random.SeedFromTimeOfDay(platform_.CurrentTimeOfDay());
  control = RunControl();
  world.revenue = 0;

  std::unique_ptr<InputStream> file;
  int code = platform_.OpenForReading(scenarioName, file);
  if (code != 0) Fail(code, kOpenFailed, scenarioName);
  world.clock = 0;
  world.allServices.MakeEmpty();
  world.allResources.MakeEmpty();
  ScenarioOutcome outcome;
  {
    LineReader reader(*file, scenarioName, LineReader::Substitute::kEndsText);
    outcome = ReadScenario(reader);
  }
  if (outcome.kind == ScenarioOutcome::Kind::kRejected) {
    console.Text(kRejectedNotice).EndLine();
    throw ScenarioRejected{};
  }
  BuildWorld(outcome.scenario, world, control);
  code = file->Close();
  if (code != 0) Fail(code, kCloseFailed, scenarioName);

  PrepareRun(world, control);
  consoleState.countedResources = world.allResources;

  eventLogName_ = control.interactive ? std::string() : eventLogName;
  if (eventLogName_.empty()) {
    world.eventLog = &console;
    return;
  }
  code = platform_.CreateForWriting(eventLogName_, logStream_);
  if (code != 0) Fail(code, kCreateFailed, eventLogName_);
  logFile_ = std::make_unique<TextOutput>(*logStream_, eventLogName_,
                                          TextOutput::Flushing::kWhenFull);
  world.eventLog = logFile_.get();
}

void Simulation::Run() {
  auto lookForStop = [this] {
    if (int signal = platform_.TakeInterrupt()) Interrupt(signal);
  };
  if (!control.interactive) {
    // The lists can be millions of lines long: a stop signal ends them as
    // it ends the steps.
    RunBatch(world, control, std::nullopt, lookForStop,
             [this] { console.Text(kEndlessNotice).EndLine(); }, lookForStop);
    return;
  }
  for (Next next = Control(); next != Next::kEnd; next = Control()) {
    if (next == Next::kStep) Step();
    lookForStop();
  }
}

Simulation::Next Simulation::Control() {
  auto fromConsole = [this] {
    switch (ConsoleRound(consoleState, world, control)) {
      case ConsoleOutcome::kGoOn:
        return Next::kDecide;
      case ConsoleOutcome::kAdvance:
        return Next::kStep;
      case ConsoleOutcome::kQuit:
        break;
    }
    return Next::kEnd;
  };
  switch (control.Decide(world)) {
    case RunControl::Decision::kStep:
      return Next::kStep;
    case RunControl::Decision::kConsole:
      return fromConsole();
    case RunControl::Decision::kEndless:
      if (control.interactive) {
        // End the advance as if its targets were met, and offer the console.
        WriteStretchRevenue();
        console.Text(kEndlessNotice).EndLine();
        control.EndAdvance(world.clock);
        return fromConsole();
      }
      console.Text(kEndlessNotice).EndLine();
      break;
    case RunControl::Decision::kEnd:
      break;
  }
  WriteEndOfRunReport();
  return Next::kEnd;
}

void Simulation::Step() {
  if (world.Step(control)) WriteStretchRevenue();
}

void Simulation::WriteStretchRevenue() {
  console.Text("TRZBA: ").Real(world.revenue).EndLine();
  world.revenue = 0;
}

void Simulation::WriteEndOfRunReport() {
  // The lists can be millions of lines long: a stop signal ends them as it
  // ends the steps.
  world.WriteEndOfRunReport([this] {
    if (int signal = platform_.TakeInterrupt()) Interrupt(signal);
  });
}

void Simulation::DumpState() { world.DumpState(); }

void Simulation::Done() {
  if (logFile_) {
    logFile_->Close();
  } else {
    console.Flush();
  }
  // The actions refer to the resources, the requests and resources to the
  // services: the lists go in that order, each before what its items name.
  world.actions.reset();
  world.queue.reset();
  world.resources.reset();
  world.services.reset();
}

void Simulation::SalvageOutput() noexcept {
  if (logFile_) logFile_->Salvage();
  console.Salvage();
}

}  // namespace zuv
