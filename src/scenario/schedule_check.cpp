#include "scenario/schedule_check.h"

#include <algorithm>
#include <string>

#include "engine/schedule.h"

namespace zuv {
namespace {

std::string Seconds(double t) { return std::to_string(static_cast<long long>(t)); }

std::string Stretch(const ScheduleLine& line) {
  return "usek " + std::to_string(line.from) + " az " + std::to_string(line.to) + " s";
}

}  // namespace

std::vector<Finding> CheckSchedule(const ScheduleFacts& facts) {
  std::vector<Finding> findings;
  auto say = [&](int line, std::string text) {
    findings.push_back({line, std::move(text), false});
  };
  std::array<bool, 256> serviceCode{};
  for (const ScheduleFacts::ServiceFacts& service : facts.services) {
    serviceCode[service.code] = true;
  }
  for (std::size_t at = 0; at < facts.lines.size(); ++at) {
    const ScheduleFacts::Line& seen = facts.lines[at];
    const ScheduleLine& line = seen.line;
    if (seen.shift && !facts.resourceCode[line.code]) {
      say(seen.number, "ziadny zdroj nema kod " + std::to_string(line.code) +
                           ": riadok smeny sa nepouzije");
    } else if (!seen.shift && !serviceCode[line.code]) {
      say(seen.number, "ziadna sluzba nema kod " + std::to_string(line.code) +
                           ": riadok prichodov sa nepouzije");
    }
    if (line.from >= line.to) {
      say(seen.number, Stretch(line) + " je prazdny: neplati nikdy");
      continue;
    }
    if (facts.cycle > 0 &&
        (line.from < 0 || static_cast<double>(line.to) > facts.cycle)) {
      say(seen.number, Stretch(line) + " lezi mimo cyklu 0 az " +
                           Seconds(facts.cycle) +
                           " s (kluc 7): cast mimo neho neplati");
    } else if (facts.cycle == 0 && line.from < 0) {
      say(seen.number, Stretch(line) + " zacina pred zaciatkom behu");
    } else if (facts.cycle == 0 &&
               static_cast<double>(line.from) >= facts.horizon) {
      say(seen.number, Stretch(line) + " zacina po konci behu (" +
                           Seconds(facts.horizon) + " s)");
    }
    for (std::size_t before = 0; before < at; ++before) {
      const ScheduleFacts::Line& other = facts.lines[before];
      if (other.shift != seen.shift || other.line.code != line.code ||
          other.line.from >= other.line.to) {
        continue;
      }
      if (std::max(other.line.from, line.from) < std::min(other.line.to, line.to)) {
        say(seen.number,
            Stretch(line) + " sa prekryva s riadkom " + std::to_string(other.number) +
                (seen.shift ? "" : ": plati tento, neskorsi riadok"));
        break;
      }
    }
  }

  // Demand while none of a service's resources is present: at each instant
  // where its mean gap or a member's presence may change.
  for (const ScheduleFacts::ServiceFacts& service : facts.services) {
    if (service.members.empty()) continue;
    std::vector<Stretches> presence;
    bool always = false;
    for (std::uint8_t member : service.members) {
      std::vector<Stretches::Piece> pieces;
      for (const ScheduleFacts::Line& seen : facts.lines) {
        if (seen.shift && seen.line.code == member) {
          pieces.push_back({static_cast<double>(seen.line.from),
                            static_cast<double>(seen.line.to), 1});
        }
      }
      if (pieces.empty()) always = true;
      presence.emplace_back(pieces, 0, facts.cycle);
    }
    if (always) continue;
    std::vector<Stretches::Piece> gaps;
    std::vector<double> instants = {0};
    for (const ScheduleFacts::Line& seen : facts.lines) {
      bool ours = seen.shift ? std::find(service.members.begin(),
                                         service.members.end(),
                                         seen.line.code) != service.members.end()
                             : seen.line.code == service.code;
      if (!ours) continue;
      if (!seen.shift) {
        gaps.push_back({static_cast<double>(seen.line.from),
                        static_cast<double>(seen.line.to), seen.line.gap});
      }
      instants.push_back(static_cast<double>(seen.line.from));
      instants.push_back(static_cast<double>(seen.line.to));
    }
    Stretches demand(gaps, service.meanGap, facts.cycle);
    std::sort(instants.begin(), instants.end());
    for (double t : instants) {
      if (t < 0 || t >= facts.horizon || (facts.cycle > 0 && t >= facts.cycle)) {
        continue;
      }
      if (demand.ValueAt(t) == 0) continue;
      bool present = std::any_of(presence.begin(), presence.end(),
                                 [t](const Stretches& s) { return s.ValueAt(t) != 0; });
      if (present) continue;
      // The line whose demand it is: the last stretch covering t, or the
      // service's own line.
      int line = service.number;
      for (const ScheduleFacts::Line& seen : facts.lines) {
        if (!seen.shift && seen.line.code == service.code &&
            static_cast<double>(seen.line.from) <= t &&
            t < static_cast<double>(seen.line.to)) {
          line = seen.number;
        }
      }
      say(line, "od " + Seconds(t) + " s prichadzaju poziadavky sluzby " +
                    std::to_string(service.code) +
                    ", ale nie je pritomny ziadny jej zdroj: cakaju");
      break;
    }
  }
  return findings;
}

}  // namespace zuv
