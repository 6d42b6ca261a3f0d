/*
 * Gathers what a scenario file says of its routes, skills, services and resources, and turns it
 * into warnings once the whole file has been read. The recording methods only store lines as they
 * come, because a route or skill may name a service or resource that appears further down.
 * Findings then compares the stored lines, so it and PerformedBySkill give full answers only after
 * the last line is recorded. Line number 0 means "not seen" throughout, which relies on the
 * checker numbering lines from 1.
 */
#include "scenario/route_check.h"

#include <optional>
#include <string>
#include <string_view>

#include "scenario/parse_number.h"

namespace zuv {
namespace {

// to_string takes the byte as an int, so code 65 prints as "65"; appending the byte itself would
// give the character "A".
std::string Code(std::uint8_t code) { return std::to_string(code); }

}  // namespace

void RouteFacts::Keyword(int line, Section section) {
  if ((section == Section::kRoutes || section == Section::kSkills) &&
      keyword_ == 0) {
    keyword_ = line;
  }
}

void RouteFacts::Record(int line, Section section, const Fields& fields) {
  if (section == Section::kRoutes) {
    // The checker says, by the grammar, what of the fields is misread.
    routes_.push_back(RouteSeen{line, RouteLineOf(fields)});
  } else if (section == Section::kSkills) {
    // Whether field 3 is a speed or a duration depends on the resource's kind, which may not be
    // known yet, so the text is kept for Findings. It is copied because the checker reuses its
    // line buffer.
    skills_.push_back(
        SkillSeen{line, SkillLineOf(fields), std::string(fields.Text(3)), fields.Has(3)});
  }
}

void RouteFacts::Service(int line, std::uint8_t code) {
  if (serviceLine_[code] == 0) serviceLine_[code] = line;
}

// A repeated code keeps its first line in resources_, the one skills are judged by, while
// resourceLines_ keeps every line, since each one still counts among its service's resources.
void RouteFacts::Resource(int line, std::uint8_t code, std::uint8_t service,
                          bool speed) {
  ResourceSeen seen{line, service, speed};
  resourceLines_.push_back(seen);
  if (resources_[code].line == 0) resources_[code] = seen;
}

// The checker asks this under the event rule before it reports a service as unserved. A skill for
// the resource's own service does not count, as it adds nothing to the resource's line.
bool RouteFacts::PerformedBySkill(std::uint8_t code) const {
  for (const SkillSeen& seen : skills_) {
    const ResourceSeen& resource = resources_[seen.skill.resource];
    if (seen.skill.service == code && resource.line != 0 &&
        resource.service != code) {
      return true;
    }
  }
  return false;
}

std::vector<Finding> RouteFacts::Findings(bool fileEvents) const {
  std::vector<Finding> findings;
  // Findings are appended check by check, not by line; Checker::Finish sorts them into file order
  // afterwards.
  auto say = [&](int line, std::string text, bool changesRun = false) {
    findings.push_back({line, std::move(text), changesRun});
  };
  if (keyword_ == 0) return findings;
  if (!fileEvents) {
    say(keyword_,
        "casti TRASY a ZRUCNOSTI sa citaju len s klucom riadenia 6:1: zuv "
        "subor odmietne (Problemy so vstupnym suborom)");
    return findings;
  }

  // Routes: each service's shares in file order; those past 100 in all
  // are never taken.
  std::array<int, 256> total{};
  for (const RouteSeen& seen : routes_) {
    const RouteLine& route = seen.route;
    if (serviceLine_[route.code] == 0) {
      say(seen.line, "ziadna sluzba nema kod " + Code(route.code) +
                         ": riadok trasy sa nepouzije");
      continue;
    }
    if (serviceLine_[route.next] == 0) {
      say(seen.line, "ziadna sluzba nema kod " + Code(route.next) +
                         ": zakaznici, ktorych posle tato trasa, odidu");
    }
    // With shares 60, 30 and 30, the third route finds 90 taken and brings the total to 120, so it
    // is told it gets 10 %. A fourth route finds 120 and is never chosen.
    int before = total[route.code];
    total[route.code] += route.share;
    if (before >= 100 && route.share > 0) {
      say(seen.line, "podiely tras zo sluzby " + Code(route.code) +
                         " uz dosiahli 100 %: tato trasa sa nevyberie nikdy",
          true);
    } else if (total[route.code] > 100) {
      say(seen.line,
          "podiely tras zo sluzby " + Code(route.code) + " su spolu " +
              std::to_string(total[route.code]) +
              " %, viac ako 100: tato trasa dostane len " +
              std::to_string(100 - before) + " %",
          true);
    }
  }

  // A customer can leave from a service whose shares leave a rest, and
  // from one whose routes lead to a service it can leave from. The others
  // with routes hold their customers forever.
  std::array<bool, 256> leaves{};
  for (int code = 0; code < 256; ++code) {
    leaves[static_cast<std::size_t>(code)] = total[static_cast<std::size_t>(code)] < 100;
  }
  // Repeats until a pass changes nothing, since a route may lead to a service whose own way out is
  // found later. Flags only turn true, so it ends. If 1 sends 100 % to 2 and 2 sends 90 % to 1, 2
  // leaves by its rest and 1 through 2; with 100 % both ways neither does.
  for (bool changed = true; changed;) {
    changed = false;
    for (const RouteSeen& seen : routes_) {
      const RouteLine& route = seen.route;
      if (leaves[route.code] || route.share == 0) continue;
      if (leaves[route.next] || serviceLine_[route.next] == 0) {
        leaves[route.code] = true;
        changed = true;
      }
    }
  }
  // One finding per service, at its first route, however many routes it has.
  std::array<bool, 256> said{};
  for (const RouteSeen& seen : routes_) {
    const std::uint8_t code = seen.route.code;
    if (leaves[code] || said[code] || serviceLine_[code] == 0) continue;
    said[code] = true;
    say(seen.line, "zakaznik sluzby " + Code(code) +
                       " uz neodide: trasy z nej vedu po 100 % v kruhu a "
                       "nikdy nekoncia, rad v nich porastie bez hranice");
  }

  // Skills: the value is read by the resource's kind.
  for (const SkillSeen& seen : skills_) {
    const SkillLine& skill = seen.skill;
    const ResourceSeen& resource = resources_[skill.resource];
    if (resource.line == 0) {
      say(seen.line, "ziadny zdroj nema kod " + Code(skill.resource) +
                         ": zrucnost sa nepouzije");
      continue;
    }
    if (serviceLine_[skill.service] == 0) {
      say(seen.line, "ziadna sluzba nema kod " + Code(skill.service) +
                         ": zrucnost sa nepouzije");
      continue;
    }
    if (resource.service == skill.service) {
      say(seen.line, "zdroj " + Code(skill.resource) + " sluzbu " +
                         Code(skill.service) +
                         " vykonava uz podla svojho riadku: zrucnost sa "
                         "nepouzije");
      continue;
    }
    const std::string name = resource.speed ? "rychlost" : "doba";
    bool number = resource.speed ? ReadReal(seen.value).has_value()
                                 : ReadInteger(seen.value).has_value();
    if (!number) {
      say(seen.line,
          "pole 3 (" + name + ") " +
              (seen.hasValue ? "nie je cislo: '" + seen.value + "'"
                             : std::string("chyba")) +
              ", cita sa ako 0" +
              (resource.speed ? ": zdroj odmietne kazdu poziadavku sluzby " +
                                    Code(skill.service)
                              : std::string()),
          true);
      continue;
    }
    // ReadInteger certainly has a value here, because text that is no number was dealt with above.
    // The checks below still run after this finding.
    if (!resource.speed &&
        (*ReadInteger(seen.value) < 0 || *ReadInteger(seen.value) > 65535)) {
      say(seen.line,
          "pole 3 (doba) " + seen.value + " je mimo 0 az 65535, cita sa ako " +
              std::to_string(skill.duration),
          true);
    }
    if (resource.speed && !(skill.speed > 0)) {
      say(seen.line, "rychlost nie je nad 0: zdroj odmietne kazdu poziadavku "
                     "sluzby " + Code(skill.service));
    }
    // The service's own resources, of the other kind: the value means
    // something else for this one.
    bool own = false;
    // Warns only when the service has resources and all are of the other kind; one of the same
    // kind, or none at all, keeps it silent.
    bool other = false;
    for (const ResourceSeen& member : resourceLines_) {
      if (member.service != skill.service) continue;
      (member.speed == resource.speed ? own : other) = true;
    }
    if (other && !own) {
      say(seen.line,
          resource.speed
              ? "zdroj " + Code(skill.resource) +
                    " je zdroj s rychlostou (ZDROJE1), zdroje sluzby " +
                    Code(skill.service) +
                    " maju dobu (ZDROJE2): hodnota sa cita ako rychlost v "
                    "stotinach jednotky za sekundu, nie ako doba"
              : "zdroj " + Code(skill.resource) +
                    " je zdroj s dobou (ZDROJE2), zdroje sluzby " +
                    Code(skill.service) +
                    " maju rychlost (ZDROJE1): hodnota sa cita ako doba v "
                    "sekundach bez ohladu na mnozstvo");
    }
  }
  return findings;
}

}  // namespace zuv
