/*
 * Turns scenario lines into plain records first and into model objects only afterwards, so a
 * rejected scenario leaves the caller's world and run control untouched. The reading loop carries
 * the current section from line to line: a keyword line sets it, and it picks the parser for the
 * data lines that follow. Rules that depend on the whole file, such as the need for the event
 * rule, are settled after the last line. The builder then goes from services to resources, because
 * resources point at services already made.
 */
#include "scenario/scenario_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/rules.h"
#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/text_input.h"
#include "scenario/scenario_lines.h"

namespace zuv {

int ScenarioOutcome::FirstKeyword(std::initializer_list<Section> sections) const {
  int first = 0;
  for (Section section : sections) {
    int line = keywordLines[static_cast<std::size_t>(section)];
    if (line != 0 && (first == 0 || line < first)) first = line;
  }
  return first;
}

ScenarioOutcome ReadScenario(LineReader& lines) {
  ScenarioOutcome outcome;
  outcome.keywordLines.assign(SectionRules().size(), 0);
  Scenario& scenario = outcome.scenario;
  // Data lines ahead of any keyword are read as services.
  Section section = Section::kServices;
  std::string line;
  int number = 0;
  // By code: whether a service with it has been read.
  std::array<bool, 256> serviceRead{};
  // The first line that the event rule alone reads: the keyword of a
  // section of its own (patience, arrival rates, shifts, routes, skills),
  // or the closing rule.
  int eventsOnly = 0;
  while (lines.ReadLine(line)) {
    ++number;
    LineShape shape = ShapeOf(line);
    if (shape.kind == LineShape::Kind::kComment) continue;
    if (shape.kind == LineShape::Kind::kSection) {
      section = shape.section;
      int& first = outcome.keywordLines[static_cast<std::size_t>(section)];
      // A section may be opened again further down; the line of its first keyword is kept.
      if (first == 0) first = number;
      if (section == Section::kPatience && outcome.patienceLine == 0) {
        outcome.patienceLine = number;
      }
      // Only noted here, because the control line that sets the event rule may come later in the
      // file.
      if (NeedsEventRule(section) && eventsOnly == 0) eventsOnly = number;
      continue;
    }
    if (shape.kind == LineShape::Kind::kInteractive) {
      scenario.settings.interactive = true;
      continue;
    }

    Fields fields(line);
    switch (section) {
      case Section::kServices:
        scenario.services.push_back(ServiceRecordOf(fields));
        serviceRead[scenario.services.back().code] = true;
        break;
      case Section::kSpeedResources:
      case Section::kDurationResources: {
        ResourceRecord record = ResourceRecordOf(fields, section);
        // Looks only at services read so far: a resource above its service's line stays unbound
        // even when the service follows.
        record.bound = serviceRead[record.serviceCode];
        scenario.resources.push_back(std::move(record));
        break;
      }
      case Section::kCosts: {
        CostLine cost = CostLineOf(fields);
        (cost.service ? scenario.costs.perUnit : scenario.costs.perHour)[cost.code] = cost.cost;
        break;
      }
      case Section::kPatience: {
        PatienceLine read = PatienceLineOf(fields);
        PatienceRule rule;
        rule.mean = read.patience;
        // A line without room keeps the default of PatienceRule, not the room of an earlier line
        // for the code, because the whole rule is replaced.
        if (read.hasRoom) rule.room = read.room;
        scenario.patience[read.code] = rule;
        break;
      }
      case Section::kRates: {
        ScheduleLine read = ScheduleLineOf(fields);
        scenario.schedule.rates.push_back({read.code, read.from, read.to, read.gap});
        break;
      }
      case Section::kShifts: {
        if (IsClockLine(fields)) {
          ClockLine clock = ClockLineOf(fields);
          if (clock.opening) scenario.settings.opening = clock.opening;
          break;
        }
        ScheduleLine read = ScheduleLineOf(fields);
        scenario.schedule.shifts.push_back({read.code, read.from, read.to});
        break;
      }
      case Section::kRoutes: {
        RouteLine read = RouteLineOf(fields);
        scenario.routes.push_back({read.code, read.next, read.share});
        break;
      }
      case Section::kSkills: {
        SkillLine read = SkillLineOf(fields);
        scenario.skills.push_back(
            {read.resource, read.service, read.speed, read.duration});
        break;
      }
      case Section::kControl: {
        std::uint8_t key = fields.Byte(1);
        std::uint16_t value = fields.Word(2);
        if (!ApplyControlLine(key, value, scenario.settings)) {
          outcome.kind = ScenarioOutcome::Kind::kRejected;
          outcome.line = number;
          outcome.key = key;
          outcome.value = value;
          return outcome;
        }
        // The closing rule needs the event rule as those sections do; 8:0 asks for nothing.
        if (key == 8 && value == 1 && eventsOnly == 0) eventsOnly = number;
        break;
      }
    }
  }
  scenario.settings.scheduled = !scenario.schedule.empty();
  outcome.eventsOnlyLine = eventsOnly;
  if (eventsOnly != 0 && scenario.settings.time != TimeRule::kEvents) {
    // Read as a file with an unknown control key is.
    outcome.kind = ScenarioOutcome::Kind::kRejected;
    outcome.line = eventsOnly;
    outcome.key = 6;
    outcome.value = static_cast<std::uint16_t>(scenario.settings.time);
    outcome.needsEvents = true;
  }
  return outcome;
}

// The order of the cases matters. A patience keyword rejected for want of the event rule also has
// needsEvents set, so it is tested first; needsEvents comes before the key tests, because its key
// 6 was filled in by the reader and need not stand on that line.
std::string RejectionReason(const ScenarioOutcome& outcome) {
  std::string what =
      outcome.patienceLine != 0 && outcome.line == outcome.patienceLine
          ? std::string("cast TRPEZLIVOST bez kluca 6:1")
      : outcome.needsEvents
          ? std::string("riadok len pre kluc riadenia 6:1")
      : IsRuleKey(outcome.key)
          ? "kluc riadenia " + std::to_string(outcome.key) + " s hodnotou " +
                std::to_string(outcome.value) + " (len " +
                RuleValuesText(outcome.key, " alebo ") + ")"
          : "neznamy kluc riadenia " + std::to_string(outcome.key);
  return what + " (" + kRejectedNotice + ")";
}

std::unique_ptr<Service> MakeService(const ServiceRecord& record) {
  return std::make_unique<Service>(record.code, record.lowQuantity, record.highQuantity,
                                   record.meanGap, record.price, record.name, record.unit);
}

std::unique_ptr<Resource> MakeResource(const ResourceRecord& record, const Service* service) {
  if (record.speed) {
    return std::make_unique<SpeedResource>(record.code, service, record.name, record.setting);
  }
  return std::make_unique<DurationResource>(record.code, service, record.name,
                                            static_cast<std::uint16_t>(record.setting));
}

RunControl ControlOf(const ScenarioSettings& settings) {
  RunControl control;
  control.timeTarget = settings.timeTarget;
  control.actionBudget = settings.actionBudget;
  control.stepLength = settings.stepLength;
  control.interactive = settings.interactive;
  control.arrivals = settings.arrivals;
  control.work = settings.work;
  control.time = settings.time;
  control.cycleMinutes = settings.cycleMinutes;
  control.closing = settings.closing;
  return control;
}

// Appends to the world's lists and clears nothing, so a second call on the same world adds to what
// is there.
void BuildWorld(const Scenario& scenario, World& world, RunControl& control) {
  // By code: the first service with it.
  std::array<const Service*, 256> first{};
  for (const ServiceRecord& record : scenario.services) {
    std::unique_ptr<Service> service = MakeService(record);
    // The raw pointer is taken before the move and stays valid, since moving a unique_ptr leaves
    // the Service where it is. A repeated code keeps its first service here, though each service
    // is appended.
    if (first[record.code] == nullptr) first[record.code] = service.get();
    world.allServices.Include(record.code);
    world.services->Append(std::move(service));
  }
  for (const ResourceRecord& record : scenario.resources) {
    world.allResources.Include(record.code);
    // The bound flag is needed besides the table, which by now holds services from the whole file:
    // a resource read above its service would otherwise be attached to it.
    world.resources->Append(MakeResource(record, record.bound ? first[record.serviceCode] : nullptr));
  }
  for (const auto& [code, rule] : scenario.patience) world.patience.SetRule(code, rule);
  world.schedule = scenario.schedule;
  for (const Route& route : scenario.routes) world.routes.AddRoute(route);
  for (const Skill& skill : scenario.skills) world.routes.AddSkill(skill);
  if (scenario.settings.seed) world.random.SetSeed(*scenario.settings.seed);
  control = ControlOf(scenario.settings);
}

ScenarioOutcome ReadScenario(LineReader& lines, World& world, RunControl& control) {
  ScenarioOutcome outcome = ReadScenario(lines);
  if (outcome.kind == ScenarioOutcome::Kind::kRead) BuildWorld(outcome.scenario, world, control);
  return outcome;
}

}  // namespace zuv
