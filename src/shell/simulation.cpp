#include "shell/simulation.h"

#include "platform/fatal.h"
#include "scenario/scenario_reader.h"

namespace zuv {

Simulation::Simulation(Platform& platform)
    : console(platform.StandardOutput(), {}, TextOutput::Flushing::kEveryLine),
      commands(platform.StandardInput(), {}, LineReader::Substitute::kIsText),
      platform_(platform) {}

void Simulation::Init(const std::string& scenarioName,
                      const std::string& eventLogName) {
  random.SeedFromTimeOfDay(platform_.CurrentTimeOfDay());
  control = RunControl();
  revenue = 0;

  std::unique_ptr<InputStream> file;
  int code = platform_.OpenForReading(scenarioName, file);
  if (code != 0) Fail(code, kOpenFailed, scenarioName);
  clock = 0;
  allServices.MakeEmpty();
  allResources.MakeEmpty();
  ScenarioOutcome outcome;
  {
    LineReader reader(*file, scenarioName, LineReader::Substitute::kEndsText);
    outcome = ReadScenario(reader, world, control);
  }
  if (outcome.kind == ScenarioOutcome::Kind::kRejected) {
    console.Text(kRejectedNotice).EndLine();
    throw ScenarioRejected{};
  }
  code = file->Close();
  if (code != 0) Fail(code, kCloseFailed, scenarioName);

  if (interactive) {
    timeTarget = 0;
    actionBudget = 0;
  }
  countedServices = allServices;
  countedResources = allResources;

  eventLogName_ = interactive ? std::string() : eventLogName;
  if (eventLogName_.empty()) {
    eventLog = &console;
    return;
  }
  code = platform_.CreateForWriting(eventLogName_, logStream_);
  if (code != 0) Fail(code, kCreateFailed, eventLogName_);
  logFile_ = std::make_unique<TextOutput>(*logStream_, eventLogName_,
                                          TextOutput::Flushing::kWhenFull);
  eventLog = logFile_.get();
}

void Simulation::Run() {
  for (Next next = Control(); next != Next::kEnd; next = Control()) {
    if (next == Next::kStep) Step();
    if (int signal = platform_.TakeInterrupt()) Interrupt(signal);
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
      if (interactive) {
        // End the advance as if its targets were met, and offer the console.
        WriteStretchRevenue();
        console.Text(kEndlessNotice).EndLine();
        control.EndAdvance(clock);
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
  console.Text("TRZBA: ").Real(revenue).EndLine();
  revenue = 0;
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
  actions.reset();
  queue.reset();
  resources.reset();
  services.reset();
}

void Simulation::SalvageOutput() noexcept {
  if (logFile_) logFile_->Salvage();
  console.Salvage();
}

}  // namespace zuv
