/*
 * Compares a scenario's arrival and shift lines with its services and resources and returns
 * findings in Slovak, each tied to a line number. The first pass looks at each line alone and
 * against the lines before it. The second works per service: it turns the lines into step
 * functions of time, one for the mean gap between arrivals and one for each member's presence,
 * then measures load hour by hour and searches for demand that nobody is there to meet. Findings
 * come in that order, not sorted by line.
 */
#include "scenario/schedule_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/schedule.h"

namespace zuv {
namespace {

// Drops the fraction, so 90.7 reads as 90. The value must be finite, as converting infinity to an
// integer is undefined; callers print a horizon only after a test that rules infinity out.
std::string Seconds(double t) { return std::to_string(static_cast<long long>(t)); }

// The mean of 1 / gap over [a, b): the arrival rate per second there.
double MeanRate(const Stretches& gaps, double a, double b) {
  double sum = 0;
  // Walks from one change of the gap to the next, as the gap is constant between them, and adds
  // length divided by gap: with 60 s for the first half of an hour and 120 s for the second, 30 +
  // 15 = 45 arrivals, or 0.0125 per second. Needs a < b.
  for (double t = a; t < b;) {
    const double next = std::min(b, gaps.NextChange(t));
    const std::uint32_t gap = gaps.ValueAt(t);
    if (gap > 0) sum += (next - t) / gap;
    // Ends the loop if the next change does not lie past t, where it would otherwise spin forever.
    if (!(next > t)) break;
    t = next;
  }
  return sum / (b - a);
}

std::string Stretch(const ScheduleLine& line) {
  return "usek " + std::to_string(line.from) + " az " + std::to_string(line.to) + " s";
}

// The service's mean gap over time: its own, or its PRICHODY lines'.
Stretches DemandOf(const ScheduleFacts& facts, const ScheduleFacts::ServiceFacts& service) {
  std::vector<Stretches::Piece> gaps;
  for (const ScheduleFacts::Line& seen : facts.lines) {
    if (!seen.shift && seen.line.code == service.code) {
      gaps.push_back({static_cast<double>(seen.line.from),
                      static_cast<double>(seen.line.to), seen.line.gap});
    }
  }
  return Stretches(gaps, service.meanGap, facts.cycle);
}

// The hours whose offered load (the arrival rate of `demand` times each
// member's mean work, against the members present) reaches the capacity
// present, and a closing time (key 8) at which none of the service's
// members is present.
template <typename Say>
void LoadFindings(const ScheduleFacts& facts, const ScheduleFacts::ServiceFacts& service,
                  const Stretches& demand, const std::vector<Stretches>& presence, Say& say) {
  // The hours of the cycle, or of the run up to its end (or the last time
  // that a line names).
  double span = facts.cycle > 0 ? facts.cycle : facts.horizon;
  if (!std::isfinite(span)) {
    span = 0;
    for (const ScheduleFacts::Line& seen : facts.lines) {
      span = std::max(span, static_cast<double>(seen.line.to));
    }
  }
  if (facts.cycle > 0) span = std::min(span, facts.horizon);
  int hours = 0;
  double first = -1, firstLoad = 0, firstCapacity = 0;
  // The last window may be shorter than an hour: a span of 5400 s gives 0 to 3600 and 3600 to
  // 5400. Shares and rates are divided by the window's real length.
  for (double a = 0; a < span; a += 3600) {
    const double b = std::min(span, a + 3600);
    const double rate = MeanRate(demand, a, b);
    double capacity = 0;  // requests per second
    double present = 0;   // resources present, on average
    for (std::size_t m = 0; m < presence.size(); ++m) {
      const double share = presence[m].NonZeroWithin(a, b) / (b - a);
      present += share;
      // A member there for half the window with 100 s of work adds 0.5 / 100 = 0.005 requests per
      // second. Work of 0 adds no capacity, though the member still counts as present.
      if (service.work[m] > 0) capacity += share / service.work[m];
    }
    // Hours with demand but nobody present are left to the search in CheckSchedule. A rate equal
    // to the capacity is reported too, as a load of 100 %.
    if (rate <= 0 || present <= 0 || rate < capacity) continue;
    if (hours++ == 0) {
      first = a;
      firstLoad = capacity > 0 ? rate / capacity : 0;
      firstCapacity = present;
    }
  }
  if (hours > 0) {
    char text[200];
    if (firstLoad > 0) {
      std::snprintf(text, sizeof text,
                    "v %d hodin%s (prva od %s s) ponuknuta zataz sluzby %d dosahuje %.0f %% "
                    "pritomnych zdrojov (%.2f): rad v nich rastie",
                    hours, hours == 1 ? "e" : "ach", Seconds(first).c_str(), service.code,
                    100 * firstLoad, firstCapacity);
    } else {
      std::snprintf(text, sizeof text,
                    "v %d hodin%s (prva od %s s) pritomne zdroje sluzby %d nevykonaju nic: "
                    "rad v nich rastie",
                    hours, hours == 1 ? "e" : "ach", Seconds(first).c_str(), service.code);
    }
    say(service.number, text);
  }
  if (facts.closing && std::isfinite(facts.horizon) && facts.horizon > 0) {
    bool present = std::any_of(presence.begin(), presence.end(), [&](const Stretches& s) {
      return s.ValueAt(facts.horizon) != 0;
    });
    if (!present) {
      say(service.number,
          "o " + Seconds(facts.horizon) + " s sa zatvara (kluc 8:1), ale ziadny zdroj sluzby " +
              std::to_string(service.code) +
              " tam uz nie je: ti, co vtedy cakaju, cakaju na dalsiu smenu a nadcas po "
              "zatvoreni zapocita aj cas medzi smenami; predlzte smenu za zatvorenie");
    }
  }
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
    // Equal ends count as empty too. The range and overlap checks are skipped, as such a line
    // covers no time.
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
    // Compares with earlier lines only, so a pair is reported at its later line, and the search
    // stops at the first overlap.
    for (std::size_t before = 0; before < at; ++before) {
      const ScheduleFacts::Line& other = facts.lines[before];
      if (other.shift != seen.shift || other.line.code != line.code ||
          other.line.from >= other.line.to) {
        continue;
      }
      // Touching ends do not overlap: for 0 to 3600 and 3600 to 7200 the larger start, 3600, is
      // not below the smaller end, 3600.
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
      // Without lines a member is present always.
      if (pieces.empty()) always = true;
      // One entry per member, in the members' order, because LoadFindings pairs it with
      // service.work by index.
      presence.emplace_back(pieces, pieces.empty() ? 1 : 0, facts.cycle);
    }
    const Stretches demand = DemandOf(facts, service);
    LoadFindings(facts, service, demand, presence, say);
    // A member without shift lines is there at every instant, so the search below could find
    // nothing; the load check above still applies.
    if (always) continue;
    // Gap and presence can change only at these ends or at 0, so testing these instants covers the
    // time between them.
    std::vector<double> instants = {0};
    for (const ScheduleFacts::Line& seen : facts.lines) {
      bool ours = seen.shift ? std::find(service.members.begin(),
                                         service.members.end(),
                                         seen.line.code) != service.members.end()
                             : seen.line.code == service.code;
      if (!ours) continue;
      instants.push_back(static_cast<double>(seen.line.from));
      instants.push_back(static_cast<double>(seen.line.to));
    }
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
      // There is no break, so the last match wins, as the later of two overlapping arrival lines
      // applies.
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
      // The instants are sorted, so this is the earliest one; later gaps in the same service's
      // cover are not reported.
      break;
    }
  }
  return findings;
}

}  // namespace zuv
