// World: everything one run of the engine works on: the four lists of model
// objects, the clock, the revenue and the random source, and the step that
// moves them on. It knows nothing of consoles or files beyond the event log
// it is given to write to.
#ifndef ZUV_ENGINE_WORLD_H_
#define ZUV_ENGINE_WORLD_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/agenda.h"
#include "engine/arrivals.h"
#include "engine/patience.h"
#include "engine/random_source.h"
#include "engine/routes.h"
#include "engine/schedule.h"
#include "model/action.h"
#include "model/clock.h"
#include "model/code_set.h"
#include "model/request.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv {

class RunControl;
class RunObserver;
class TextOutput;

// Owns the lists and what they hold. `eventLog` and `observer` are not
// owned and must outlive the world's use of them; either may be none (no
// lines are made without an event log). One world is used by one thread at
// a time; worlds on different threads share nothing mutable.
//
// Invariants between steps: every action in `actions` has a busy resource
// and is due after `elapsed`; no request in `queue` could have been
// started by the last dispatch without a free resource of its service
// having refused it; `clock` is `elapsed` modulo 65536.
class World {
 public:
  // The four lists, empty.
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // One step of `control.stepLength` seconds: dispatch, clock advance,
  // completions (counted ones lower `control.actionBudget`), arrivals by
  // `control.arrivals`, with work sizes by `control.work`. The first step
  // of a run seeds the services' own streams from the random source's
  // seed, when either rule needs them.
  // Returns whether an interactive advance has reached its targets with it,
  // so that the caller reports the stretch's revenue.
  //
  // By the event rule (control.time) a step is one instant instead: the
  // earliest event of the agenda, when it comes before the end of the
  // stretch (the time target's instant while the target lies ahead; none
  // while only the action budget can end the run), with its completions,
  // then its arrivals, then its starts; the completion that spends the
  // budget ends the instant there once the time target is reached.
  // Without such an event the time moves to the stretch's end.
  bool Step(RunControl& control);

  // The event rule's instant as Step takes it, but ending at `bound`
  // (an elapsed time) whatever the targets: the earliest event before it,
  // or else a move to it. The budget is spent as usual.
  void StepEventsBefore(RunControl& control, double bound);

  // With Poisson arrivals, after the first step: the steps of
  // `control.stepLength` seconds, at most `most`, that would each only
  // move the clock (no request waits for a service with a free resource,
  // none arrives, no action is due) are taken at once, and the observer
  // hears of their end only. Returns how many; 0 by the step rule, whose
  // steps draw.
  std::uint64_t SkipIdleSteps(const RunControl& control, std::uint64_t most);
  // Whether SkipIdleSteps can take any step by the rules of `control`, so
  // that a caller need not work out `most` otherwise.
  bool MaySkipIdleSteps(const RunControl& control) const;

  // The run's arrival process, once the first step has started it; none
  // before.
  const ArrivalProcess* arrivals() const { return arrivals_.get(); }
  // The shifts and the mean gaps by stretch of a run with a schedule, once
  // the first step has started it; none otherwise.
  const ShiftSource* shifts() const { return shifts_.get(); }
  const RateTable* rates() const { return rates_.get(); }
  // By the closing rule: whether the doors have closed (no more arrivals),
  // and the instant they did.
  bool closed() const { return closed_; }
  double closedAt() const { return closedAt_; }

  // Makes the world as the scenario left it, for another run: no request
  // waits, no action is in progress (every resource free), clock, elapsed
  // time and revenue 0. The services, resources and codes stay; the random
  // source, the event log and the observer are the caller's to set (the
  // services' streams start again from the seed at the next step).
  void Reset();

  // The end-of-run report to the event log: the revenue, then the actions
  // in progress and the waiting requests (DumpState). Nothing without an
  // event log. `beforeLine`, when given, is called before each line of
  // the lists, which can be millions long; it may throw to end the report
  // there (a stop signal), leaving whole lines only.
  void WriteEndOfRunReport(const std::function<void()>& beforeLine = {});
  void DumpState(const std::function<void()>& beforeLine = {});

  ClockValue clock = 0;
  Elapsed elapsed = 0;
  // By the event rule: the instant of the events last taken, or the end of
  // the stretch moved to; `elapsed` is its whole second, `clock` that
  // modulo 65536. Unused by the step engine.
  double now = 0;
  std::unique_ptr<ServiceList> services;
  std::unique_ptr<ResourceList> resources;
  std::unique_ptr<RequestQueue> queue;
  std::unique_ptr<ActionList> actions;
  // The codes of every service and every resource read.
  CodeSet allServices;
  CodeSet allResources;
  double revenue = 0;
  RandomSource random;
  // The scenario's patience rules, and by the event rule the run's
  // deadlines of the waiting requests.
  Patience patience;
  // The schedule sections' lines, as read; the event rule's runs follow
  // them (control keys 7 and 8 in the run control).
  Schedule schedule;
  // The scenario's routes and skills, as read.
  Routes routes;
  TextOutput* eventLog = nullptr;
  RunObserver* observer = nullptr;

 private:
  // What the first step of a run sets up: the queue's bands, the
  // services' streams when needed, the arrival process and the agenda.
  void StartRun(const RunControl& control);
  void Dispatch() { DispatchAs<false>(); }
  // The dispatch; `kExact`: by the event rule, at the instant `now`.
  template <bool kExact>
  void DispatchAs();
  bool StepEvents(RunControl& control);
  // Takes the instant `instant`'s events; false when the completion that
  // spent the budget ended it early (with `budgetEnds`).
  bool TakeInstant(RunControl& control, double instant, bool budgetEnds);
  // The skills of the scenario, once: each resource with a skill line
  // takes a twin for that service, and the groups are made again.
  void ApplySkills();
  // The dispatch by the event rule when resources have skills: each free
  // resource in list order takes, in the order of its services, the
  // longest-waiting request of the first one that has a request it takes.
  void DispatchBySkills();
  // By the routes: where the customer of `action`, whose work is done at
  // this instant, goes (none: it leaves), noted on the action before its
  // completion is told; then, after it, its visit there arrives (told to
  // `observer`) or its trip ends.
  const Service* RouteOf(Action& action);
  void GoOn(const Action& action, const Service* next, RunObserver* observer);
  void MoveTo(double instant);

  // A band's next request to offer in the dispatch.
  struct Candidate {
    std::uint64_t key;  // the request's, kept here for the heap's comparisons
    RequestBand* requests;
    std::size_t at;  // the request's place in its band
    const ResourceGroup* group;
    std::size_t band;  // the band's index among the service's
  };
  CustomerSource customers_;
  std::unique_ptr<ArrivalProcess> arrivals_;
  std::unique_ptr<RateTable> rates_;
  std::unique_ptr<ShiftSource> shifts_;
  bool closed_ = false;
  double closedAt_ = 0;
  // By the event rule: the scenario's routes run (Routes::Active), work
  // sizes are drawn, and resources have skills.
  bool routing_ = false;
  bool sized_ = false;
  bool skilled_ = false;
  std::vector<Resource*> bodies_;  // the resources in list order, with skills
  CompletionSource completions_{*actions};
  Agenda agenda_;
  std::vector<Candidate> candidates_;  // the dispatch's heap, kept for reuse
  // Whether the queue has been told which quantities each service's
  // resources can take at all (at the first step: the scenario is read).
  bool chainsLimited_ = false;
  // From then on, each group with its service's bands in the queue, which
  // stay where they are.
  struct Served {
    const ResourceGroup* group;
    std::span<RequestBand> bands;
  };
  std::vector<Served> served_;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_WORLD_H_
