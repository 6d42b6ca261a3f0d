#include "shell/simulation.h"

#include "console/console.h"
#include "platform/fatal.h"
#include "scenario/scenario_reader.h"

namespace zuv {

namespace {
constexpr const char kEndlessNotice[] = "Ciel simulacie sa neda dosiahnut";
}  // namespace

Simulation::Simulation(Platform& platform)
    : services(std::make_unique<ServiceList>()),
      resources(std::make_unique<ResourceList>()),
      queue(std::make_unique<RequestQueue>()),
      actions(std::make_unique<ActionList>()),
      console(platform.StandardOutput(), {}, TextOutput::Flushing::kEveryLine),
      commands(platform.StandardInput(), {}, LineReader::Substitute::kIsText),
      platform_(platform) {}

void Simulation::Init(const std::string& scenarioName,
                      const std::string& eventLogName) {
  random.SeedFromTimeOfDay(platform_.CurrentTimeOfDay());
  interactive = false;
  stepLength = 10;
  timeTarget = 1000;
  actionBudget = 100;
  revenue = 0;

  std::unique_ptr<InputStream> file;
  int code = platform_.OpenForReading(scenarioName, file);
  if (code != 0) Fail(code, kOpenFailed, scenarioName);
  clock = 0;
  allServices.MakeEmpty();
  allResources.MakeEmpty();
  eventLogName_ = eventLogName;
  {
    LineReader reader(*file, scenarioName, LineReader::Substitute::kEndsText);
    ReadScenario(*this, reader, eventLogName_);
  }
  code = file->Close();
  if (code != 0) Fail(code, kCloseFailed, scenarioName);

  if (interactive) {
    timeTarget = 0;
    actionBudget = 0;
  }
  countedServices = allServices;
  countedResources = allResources;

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
  bool advance = false;
  while (Control(advance)) {
    if (advance) Step();
    if (int signal = platform_.TakeInterrupt()) Interrupt(signal);
  }
}

bool Simulation::Control(bool& advance) {
  auto next = ClockPlus(clock, stepLength);
  if (interactive && actionBudget == 0 && NotBefore(next, timeTarget)) {
    return ConsoleRound(*this, advance);
  }
  bool goOn = NotBefore(timeTarget, ClockPlus(next, 1)) || actionBudget > 0;
  if (goOn && IsEndless(next)) {
    if (interactive) {
      // End the advance as if its targets were met, and offer the console.
      WriteStretchRevenue();
      console.Text(kEndlessNotice).EndLine();
      actionBudget = 0;
      timeTarget = next;
      return ConsoleRound(*this, advance);
    }
    console.Text(kEndlessNotice).EndLine();
    goOn = false;
  }
  if (!goOn) WriteEndOfRunReport();
  advance = goOn;
  return goOn;
}

bool Simulation::IsEndless(ClockValue next) const {
  if (actionBudget == 0) return stepLength == 0;  // the target lies ahead
  // While the clock moves, the run reaches its time target and the budget
  // alone keeps it going from there; a clock that stands still never
  // reaches the target, so the budget alone decides at once.
  if (stepLength != 0 && NotBefore(timeTarget, ClockPlus(next, 1))) {
    return false;
  }
  return !CountedCompletionPossible();
}

bool Simulation::CountedCompletionPossible() const {
  for (ListItem* item = actions->First(); item != nullptr;
       item = actions->Next()) {
    const Service* service = As<Action>(item)->resource()->GetService();
    if (countedServices.Contains(service->code())) return true;
  }
  for (const ResourceGroup& group : resources->Groups()) {
    const Service* service = group.service();
    if (countedServices.Contains(service->code()) &&
        (service->meanGap() > 0 || queue->EarliestOf(service) != nullptr)) {
      return true;
    }
  }
  return false;
}

void Simulation::WriteStretchRevenue() {
  console.Text("TRZBA: ").Real(revenue).EndLine();
  revenue = 0;
}

void Simulation::WriteEndOfRunReport() {
  eventLog->Text("TRZBA: ").Real(revenue).EndLine();
  DumpState();
}

void Simulation::DumpState() {
  eventLog->Text("VYKONAVA SA").EndLine();
  actions->PrintForResources(*eventLog, allResources);
  eventLog->Text("CAKA NA VYKONANIE").EndLine();
  queue->PrintForServices(*eventLog, allServices);
}

void Simulation::Done() {
  if (logFile_) {
    logFile_->Close();
  } else {
    console.Flush();
  }
  services.reset();
  resources.reset();
  queue.reset();
  actions.reset();
}

void Simulation::SalvageOutput() noexcept {
  if (logFile_) logFile_->Salvage();
  console.Salvage();
}

}  // namespace zuv
