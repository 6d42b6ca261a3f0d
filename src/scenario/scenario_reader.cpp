#include "scenario/scenario_reader.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/run_control.h"
#include "engine/world.h"
#include "platform/text_input.h"
#include "scenario/parse_number.h"

namespace zuv {
namespace {

enum class Section { kServices, kSpeedResources, kDurationResources, kControl };

// The fields of a record line, cut at every ":"; fields the line does not
// reach are empty.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}

  // Field `number`, counted from 1.
  std::string_view Text(int number) const {
    std::size_t begin = 0;
    for (int i = 1; i < number; ++i) {
      std::size_t colon = line_.find(':', begin);
      if (colon == std::string_view::npos) return {};
      begin = colon + 1;
    }
    return line_.substr(begin, line_.find(':', begin) - begin);
  }

  std::uint8_t Byte(int number) const {
    return static_cast<std::uint8_t>(ParseInteger(Text(number)));
  }
  std::uint16_t Word(int number) const {
    return static_cast<std::uint16_t>(ParseInteger(Text(number)));
  }
  double Real(int number) const { return ParseReal(Text(number)); }

 private:
  std::string_view line_;
};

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
  while (lines.ReadLine(line)) {
    ++number;
    if (!line.empty() && line[0] == '#') continue;
    if (line == "SLUZBY") {
      section = Section::kServices;
      continue;
    }
    if (line == "ZDROJE1") {
      section = Section::kSpeedResources;
      continue;
    }
    if (line == "ZDROJE2") {
      section = Section::kDurationResources;
      continue;
    }
    if (line == "RIADENIE") {
      section = Section::kControl;
      continue;
    }
    if (line == "INTERAKT") {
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
      case Section::kControl: {
        std::uint8_t key = fields.Byte(1);
        if (key > 3) {
          return {ScenarioOutcome::Kind::kRejected, number, key, seeded};
        }
        std::uint16_t value = fields.Word(2);
        if (key == 0) {
          control.timeTarget = value;
          control.actionBudget = 0;
        } else if (key == 1) {
          control.actionBudget = value;
          control.timeTarget = 0;
        } else if (key == 2) {
          control.stepLength = value;
        } else {
          world.random.SetSeed(value);
          seeded = true;
        }
        break;
      }
    }
  }
  return {ScenarioOutcome::Kind::kRead, 0, 0, seeded};
}

}  // namespace zuv
