// The simulation step.
#include <algorithm>

#include "engine/arrivals.h"
#include "shell/simulation.h"

namespace zuv {

void Simulation::Step() {
  Dispatch();

  clock = ClockPlus(clock, stepLength);

  while (std::unique_ptr<Action> action = actions->PopDue(clock)) {
    eventLog->Text("KON ");
    action->Print(*eventLog);
    action->Release();
    if (actionBudget != 0 &&
        countedServices.Contains(action->resource()->GetService()->code())) {
      --actionBudget;
    }
  }

  GenerateArrivals(stepLength, *services, *queue, random);

  if (actionBudget == 0 && interactive &&
      NotBefore(ClockPlus(clock, stepLength), timeTarget)) {
    WriteStretchRevenue();
  }
}

// Every waiting request is offered, in queue order, to the resources of its
// service in list order. A request can start only when its service has a
// free resource, and resources turn free only at completions, so the walk
// goes straight to those requests: for each service with a free resource,
// its requests in queue order, merged across services by arrival order.
// The result, start lines and revenue included, is that of offering every
// request in turn.
void Simulation::Dispatch() {
  const auto& groups = resources->Groups();
  if (earliest_.size() != groups.size()) {
    // The groups are complete once the scenario has been read.
    earliest_.clear();
    for (const ResourceGroup& group : groups) {
      earliest_.push_back(queue->EarliestSlotOf(group.service()));
    }
  }
  candidates_.clear();
  auto slot = earliest_.begin();
  for (const ResourceGroup& group : groups) {
    ListNode* node = **slot++;
    if (node != nullptr && group.HasFree()) {
      candidates_.push_back({node, &group, node->order});
    }
  }
  // Offers one request to its service's free resources; the result is the
  // service's next request to offer: after a start with resources still
  // free, or when every free resource refused this request.
  auto offer = [this](const Candidate& candidate) -> ListNode* {
    ListNode* following = candidate.node->peer;
    const auto& request = *As<Request>(candidate.node->item);
    std::unique_ptr<Action> action;
    if (ResourceList::TryStartIn(*candidate.group, request, clock, *eventLog,
                                 action)) {
      revenue = request.Price() + revenue;
      queue->Remove(candidate.node);
      actions->InsertSorted(std::move(action));
      if (!candidate.group->HasFree()) return nullptr;
    }
    return following;
  };

  if (candidates_.size() == 1) {
    // A single service: nothing to merge.
    Candidate candidate = candidates_.front();
    while (candidate.node != nullptr) candidate.node = offer(candidate);
    return;
  }

  auto later = [](const Candidate& a, const Candidate& b) {
    return a.order > b.order;
  };
  std::make_heap(candidates_.begin(), candidates_.end(), later);
  while (!candidates_.empty()) {
    std::pop_heap(candidates_.begin(), candidates_.end(), later);
    Candidate candidate = candidates_.back();
    candidates_.pop_back();
    if (ListNode* following = offer(candidate)) {
      candidates_.push_back({following, candidate.group, following->order});
      std::push_heap(candidates_.begin(), candidates_.end(), later);
    }
  }
}

}  // namespace zuv
