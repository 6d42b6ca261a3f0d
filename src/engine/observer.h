// RunObserver: the door through which a program watches a run without the
// engine knowing who watches. The engine calls it at each event with the
// event's instant, in seconds of the run's elapsed time: by the step rule
// the elapsed time of the step (a whole second), by the event rule the
// event's own instant, unrounded. A run without an observer pays one test
// of a pointer per event.
#ifndef ZUV_ENGINE_OBSERVER_H_
#define ZUV_ENGINE_OBSERVER_H_

namespace zuv {

class Action;
class Request;

// Every call has a default that does nothing. The objects passed are alive
// only during the call (a request is a value made from the queue's record
// for the call, an action is destroyed right after OnCompletion or
// OnRelease); an observer
// that needs them later keeps what it needs, not the reference. The
// observer must outlive the run it is attached to, and is called on the
// run's thread only.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // A new request has joined the queue.
  virtual void OnArrival(const Request& request, double at);
  // `request` has started as `action`; it leaves the queue.
  virtual void OnStart(const Request& request, const Action& action,
                       double at);
  // `action` is done: its resource turns free.
  virtual void OnCompletion(const Action& action, double at);
  // The console released the resource of `action` before it was done.
  virtual void OnRelease(const Action& action, double at);
  // The console cleared `request` from the queue.
  virtual void OnClear(const Request& request, double at);
  // `request` gave up waiting at the instant `at` and left the queue
  // unserved.
  virtual void OnGiveUp(const Request& request, double at);
  // `request` found the waiting room full at its arrival and left at once.
  virtual void OnTurnAway(const Request& request, double at);
  // A step has ended at `at`: its dispatch, clock advance, completions and
  // arrivals are done (by the event rule: the stretch up to the instant
  // `at`, or that instant's events).
  virtual void OnStepEnd(double at);
};

}  // namespace zuv

#endif  // ZUV_ENGINE_OBSERVER_H_
