/*
 * Gives every event an empty body, so that an observer overrides just those it watches.
 */
#include "engine/observer.h"

namespace zuv {

void RunObserver::OnArrival(const Request&, double) {}
void RunObserver::OnStart(const Request&, const Action&, double) {}
void RunObserver::OnCompletion(const Action&, double) {}
void RunObserver::OnRelease(const Action&, double) {}
void RunObserver::OnClear(const Request&, double) {}
void RunObserver::OnGiveUp(const Request&, double) {}
void RunObserver::OnTurnAway(const Request&, double) {}
// World::TakeInstant calls this both before and after an instant's events, so overrides see the
// same `at` twice.
void RunObserver::OnStepEnd(double) {}

}  // namespace zuv
