// The agenda of timed events: every source of events of a run (the work in
// progress, the arrival process of the run's arrival rule) answers when
// its next event is, how many steps of the step engine it lets pass
// without one, and whether it can still produce an event for a service.
// The event run takes the earliest instant; the step engine's skip of idle
// steps and the endless-run proof ask the same sources, so that a new kind
// of event is one new source and no fast path can miss it.
#ifndef ZUV_ENGINE_AGENDA_H_
#define ZUV_ENGINE_AGENDA_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "model/clock.h"

namespace zuv {

class ActionList;
class Service;

// How time moves in a run (control key 6).
enum class TimeRule : std::uint8_t {
  kSteps = 0,   // fixed steps: dispatch, clock advance, completions, arrivals
  kEvents = 1,  // every event at its own instant, in continuous time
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
};

// The work in progress: its events are the completions.
class CompletionSource final : public EventSource {
 public:
  explicit CompletionSource(const ActionList& actions) : actions_(&actions) {}

  std::optional<double> NextEvent() const override;
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const override;

 private:
  const ActionList* actions_;
};

// The sources of one run, none owned; they must outlive the agenda's use.
class Agenda {
 public:
  void Clear() { sources_.clear(); }
  void Add(const EventSource* source) { sources_.push_back(source); }

  // The earliest next event of any source; none when none has one.
  std::optional<double> Next() const;
  // The steps that every source lets pass (EventSource::QuietSteps).
  std::uint64_t QuietSteps(Elapsed from, Elapsed step,
                           std::uint64_t most) const;

 private:
  std::vector<const EventSource*> sources_;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_AGENDA_H_
