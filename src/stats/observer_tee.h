// ObserverTee: one observer that passes every event on to several, in the
// order they were added, so that a run may have more than one collector
// attached through the engine's single observer.
#ifndef ZUV_STATS_OBSERVER_TEE_H_
#define ZUV_STATS_OBSERVER_TEE_H_

#include <vector>

#include "engine/observer.h"

namespace zuv::stats {

// Does not own the observers; each must outlive the tee's use.
class ObserverTee final : public RunObserver {
 public:
  void Add(RunObserver& observer) { observers_.push_back(&observer); }

  void OnArrival(const Request& request, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnArrival(request, elapsed);
  }
  void OnStart(const Request& request, const Action& action, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnStart(request, action, elapsed);
  }
  void OnCompletion(const Action& action, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnCompletion(action, elapsed);
  }
  void OnRelease(const Action& action, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnRelease(action, elapsed);
  }
  void OnClear(const Request& request, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnClear(request, elapsed);
  }
  void OnGiveUp(const Request& request, double at, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnGiveUp(request, at, elapsed);
  }
  void OnTurnAway(const Request& request, Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnTurnAway(request, elapsed);
  }
  void OnStepEnd(Elapsed elapsed) override {
    for (RunObserver* o : observers_) o->OnStepEnd(elapsed);
  }

 private:
  std::vector<RunObserver*> observers_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_OBSERVER_TEE_H_
