// The agenda of timed events: every source of events of a run (the work in
// progress, the arrival process of the run's arrival rule, the shifts, the
// patience of waiting customers) answers when its next event is, how many
// steps of the step engine it lets pass without one, and what its events
// can still bring about. The event run and the console's advance take the
// earliest instant; the step engine's skip of idle steps, the endless-run
// proof and the fuzz harness's search ask the same sources, so that a new
// kind of event is one new source and no fast path can miss it.
#ifndef ZUV_ENGINE_AGENDA_H_
#define ZUV_ENGINE_AGENDA_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "model/clock.h"
#include "model/code_set.h"

namespace zuv {

class ActionList;
class Resource;
class Service;
class World;

// How time moves in a run (control key 6).
enum class TimeRule : std::uint8_t {
  kSteps = 0,   // fixed steps: dispatch, clock advance, completions, arrivals
  kEvents = 1,  // every event at its own instant, in continuous time
};

// Where the endless-run proof stands when it asks the sources what can
// still come: at the instant `now` (whole second `elapsed`) of a run by
// `time`, whose steps (or the console's strides) last `stepLength` seconds.
struct Prospect {
  double now = 0;
  Elapsed elapsed = 0;
  std::uint16_t stepLength = 0;
  TimeRule time = TimeRule::kSteps;
  // Whether time moves on from here: by the event rule always, by the step
  // rule while the step length is above 0.
  bool Moves() const { return time == TimeRule::kEvents || stepLength > 0; }
};

// One source of timed events. A source is kept by the world and refers to
// what it watches, which must outlive it.
class EventSource {
 public:
  virtual ~EventSource() = default;

  // The instant of its next event, in seconds of the run's elapsed time;
  // none while it has none to come.
  virtual std::optional<double> NextEvent() const = 0;

  // The steps of `step` seconds (above 0) from the step end `from` that the
  // step engine can take before the step that meets its next event: a step
  // ending at E completes the work due at or before E and brings the
  // arrivals before E. At most `most`.
  virtual std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                                   std::uint64_t most) const = 0;

  // What its events can still bring about from `prospect` on, as far as
  // the endless-run proof needs to know; by default nothing, and no
  // resource kept away.
  // The smallest quantity of a request it can still bring to `service`.
  virtual std::optional<std::uint16_t> LeastQuantityToCome(
      const Service& /*service*/, const Prospect& /*prospect*/) const {
    return std::nullopt;
  }
  // Whether work of one of the services in `counted` completes by one of
  // its events.
  virtual bool CompletesWorkOf(const CodeSet& /*counted*/,
                               const Prospect& /*prospect*/) const {
    return false;
  }
  // Whether `resource` can be present at some instant from `prospect` on,
  // as far as this source has a say.
  virtual bool MayBePresent(const Resource& /*resource*/,
                            const Prospect& /*prospect*/) const {
    return true;
  }

  // Its events due at the instant `at` happen in `world` (by the step
  // rule: those due by the step's end `at`). The world takes the events of
  // the sources it makes itself in their own order; this is for a source
  // added to it (World::AddSource), whose events come after an instant's
  // completions, shift changes and give-ups and before its arrivals.
  virtual void TakeAt(double /*at*/, World& /*world*/) {}
};

// The work in progress: its events are the completions.
class CompletionSource final : public EventSource {
 public:
  explicit CompletionSource(ActionList& actions) : actions_(&actions) {}

  std::optional<double> NextEvent() const override;
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const override;
  // Work in progress completes while time moves; with a clock that stands
  // still, only work due at the present second would.
  bool CompletesWorkOf(const CodeSet& counted,
                       const Prospect& prospect) const override;

 private:
  ActionList* actions_;
};

// The sources of one run, none owned; they must outlive the agenda's use.
class Agenda {
 public:
  void Clear() { sources_.clear(); }
  void Add(const EventSource* source) { sources_.push_back(source); }
  // Takes `source` off the agenda: it has no more events for the run.
  void Remove(const EventSource* source);

  // The earliest next event of any source; none when none has one.
  std::optional<double> Next() const;
  // The steps that every source lets pass (EventSource::QuietSteps).
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const;
  // What the sources together can still bring about (EventSource): the
  // smallest quantity any of them can bring to `service`, whether any
  // completes counted work, whether none keeps `resource` away for good.
  std::optional<std::uint16_t> LeastQuantityToCome(
      const Service& service, const Prospect& prospect) const;
  bool CompletesWorkOf(const CodeSet& counted, const Prospect& prospect) const;
  bool MayBePresent(const Resource& resource, const Prospect& prospect) const;

 private:
  std::vector<const EventSource*> sources_;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_AGENDA_H_
