#include "scenario/scenario_reader.h"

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
namespace {

// A resource line: code, service code, the kind's work field, name. The
// resource is bound to the first service read so far with that code.
template <class Kind, class Work>
void AddResource(World& world, const Fields& fields, Work work) {
  auto resource = std::make_unique<Kind>(
      fields.Byte(1), world.services->FindById(fields.Byte(2)),
      fields.Text(4), work);
  world.allResources.Include(resource->GetCode());
  world.resources->Append(std::move(resource));
}

}  // namespace

ScenarioOutcome ReadScenario(LineReader& lines, World& world,
                             RunControl& control) {
  Section section = Section::kServices;
  std::string line;
  int number = 0;
  bool seeded = false;
  ScenarioCosts costs;
  std::optional<std::int32_t> opening;
  int patienceLine = 0;  // the first patience keyword's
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
      if (section == Section::kPatience && patienceLine == 0) {
        patienceLine = number;
      }
      if (NeedsEventRule(section) && eventsOnly == 0) eventsOnly = number;
      continue;
    }
    if (shape.kind == LineShape::Kind::kInteractive) {
      control.interactive = true;
      continue;
    }

    Fields fields(line);
    switch (section) {
      case Section::kServices: {
        auto service = std::make_unique<Service>(
            fields.Byte(1), fields.Word(2), fields.Word(3), fields.Word(4),
            fields.Word(5), fields.Text(6), fields.Text(7));
        world.allServices.Include(service->code());
        world.services->Append(std::move(service));
        break;
      }
      case Section::kSpeedResources:
        AddResource<SpeedResource>(world, fields, fields.Real(3));
        break;
      case Section::kDurationResources:
        AddResource<DurationResource>(world, fields, fields.Word(3));
        break;
      case Section::kCosts: {
        CostLine cost = CostLineOf(fields);
        (cost.service ? costs.perUnit : costs.perHour)[cost.code] = cost.cost;
        break;
      }
      case Section::kPatience: {
        PatienceLine read = PatienceLineOf(fields);
        PatienceRule rule;
        rule.mean = read.patience;
        if (read.hasRoom) rule.room = read.room;
        world.patience.SetRule(read.code, rule);
        break;
      }
      case Section::kRates: {
        ScheduleLine read = ScheduleLineOf(fields);
        world.schedule.rates.push_back({read.code, read.from, read.to, read.gap});
        break;
      }
      case Section::kShifts: {
        if (IsClockLine(fields)) {
          ClockLine clock = ClockLineOf(fields);
          if (clock.opening) opening = clock.opening;
          break;
        }
        ScheduleLine read = ScheduleLineOf(fields);
        world.schedule.shifts.push_back({read.code, read.from, read.to});
        break;
      }
      case Section::kRoutes: {
        RouteLine read = RouteLineOf(fields);
        world.routes.AddRoute({read.code, read.next, read.share});
        break;
      }
      case Section::kSkills: {
        SkillLine read = SkillLineOf(fields);
        world.routes.AddSkill(
            {read.resource, read.service, read.speed, read.duration});
        break;
      }
      case Section::kControl: {
        std::uint8_t key = fields.Byte(1);
        std::uint16_t value = fields.Word(2);
        if (!ApplyControlLine(key, value, control, world.random)) {
          ScenarioOutcome rejected;
          rejected.kind = ScenarioOutcome::Kind::kRejected;
          rejected.line = number;
          rejected.key = key;
          rejected.seeded = seeded;
          rejected.value = value;
          return rejected;
        }
        if (key == 3) seeded = true;
        if (key == 8 && value == 1 && eventsOnly == 0) eventsOnly = number;
        break;
      }
    }
  }
  if (eventsOnly != 0 && control.time != TimeRule::kEvents) {
    // Read as a file with an unknown control key is.
    ScenarioOutcome rejected;
    rejected.kind = ScenarioOutcome::Kind::kRejected;
    rejected.line = eventsOnly;
    rejected.key = 6;
    rejected.seeded = seeded;
    rejected.value = static_cast<std::uint16_t>(control.time);
    rejected.needsEvents = true;
    rejected.patienceLine = patienceLine;
    return rejected;
  }
  ScenarioOutcome outcome;
  outcome.seeded = seeded;
  outcome.patienceLine = patienceLine;
  outcome.costs = std::move(costs);
  outcome.opening = opening;
  return outcome;
}

}  // namespace zuv
