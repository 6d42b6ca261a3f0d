#include "scenario/scenario_reader.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "scenario/parse_number.h"
#include "shell/simulation.h"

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
void AddResource(Simulation& simulation, const Fields& fields, Work work) {
  auto resource = std::make_unique<Kind>(
      fields.Byte(1), simulation.services->FindById(fields.Byte(2)),
      fields.Text(4), work);
  simulation.allResources.Include(resource->GetCode());
  simulation.resources->Append(std::move(resource));
}

}  // namespace

void ReadScenario(Simulation& simulation, LineReader& lines,
                  std::string& eventLogName) {
  Section section = Section::kServices;
  std::string line;
  while (lines.ReadLine(line)) {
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
      simulation.interactive = true;
      eventLogName.clear();
      continue;
    }

    Fields fields(line);
    switch (section) {
      case Section::kServices: {
        auto service = std::make_unique<Service>(
            fields.Byte(1), fields.Word(2), fields.Word(3), fields.Word(4),
            fields.Word(5), fields.Text(6), fields.Text(7));
        simulation.allServices.Include(service->code());
        simulation.services->Append(std::move(service));
        break;
      }
      case Section::kSpeedResources:
        AddResource<SpeedResource>(simulation, fields, fields.Real(3));
        break;
      case Section::kDurationResources:
        AddResource<DurationResource>(simulation, fields, fields.Word(3));
        break;
      case Section::kControl: {
        std::uint8_t key = fields.Byte(1);
        if (key > 3) {
          simulation.console.Text("Problemy so vstupnym suborom").EndLine();
          throw ScenarioRejected{};
        }
        std::uint16_t value = fields.Word(2);
        if (key == 0) {
          simulation.timeTarget = value;
          simulation.actionBudget = 0;
        } else if (key == 1) {
          simulation.actionBudget = value;
          simulation.timeTarget = 0;
        } else if (key == 2) {
          simulation.stepLength = value;
        } else {
          simulation.random.SetSeed(value);
        }
        break;
      }
    }
  }
}

}  // namespace zuv
