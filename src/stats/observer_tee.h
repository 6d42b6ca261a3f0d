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

  void OnArrival(const Request& request, double at) override {
    for (RunObserver* o : observers_) o->OnArrival(request, at);
  }
  void OnStart(const Request& request, const Action& action, double at) override {
    for (RunObserver* o : observers_) o->OnStart(request, action, at);
  }
  void OnCompletion(const Action& action, double at) override {
    for (RunObserver* o : observers_) o->OnCompletion(action, at);
  }
  void OnRelease(const Action& action, double at) override {
    for (RunObserver* o : observers_) o->OnRelease(action, at);
  }
  void OnClear(const Request& request, double at) override {
    for (RunObserver* o : observers_) o->OnClear(request, at);
  }
  void OnGiveUp(const Request& request, double at) override {
    for (RunObserver* o : observers_) o->OnGiveUp(request, at);
  }
  void OnTurnAway(const Request& request, double at) override {
    for (RunObserver* o : observers_) o->OnTurnAway(request, at);
  }
  void OnStepEnd(double at) override {
    for (RunObserver* o : observers_) o->OnStepEnd(at);
  }

 private:
  std::vector<RunObserver*> observers_;
};

}  // namespace zuv::stats

#endif  // ZUV_STATS_OBSERVER_TEE_H_
