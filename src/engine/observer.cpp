#include "engine/observer.h"

namespace zuv {

void RunObserver::OnArrival(const Request&, Elapsed) {}
void RunObserver::OnStart(const Request&, const Action&, Elapsed) {}
void RunObserver::OnCompletion(const Action&, Elapsed) {}
void RunObserver::OnRelease(const Action&, Elapsed) {}
void RunObserver::OnClear(const Request&, Elapsed) {}
void RunObserver::OnGiveUp(const Request&, double, Elapsed) {}
void RunObserver::OnTurnAway(const Request&, Elapsed) {}
void RunObserver::OnStepEnd(Elapsed) {}

}  // namespace zuv
