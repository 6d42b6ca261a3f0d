// Visits and skills by the event rule: the customers who go on to another
// service when a visit's work is done, and the resources that perform more
// than one service.
#include <limits>
#include <span>

#include "engine/observer.h"
#include "engine/world.h"
#include "platform/text_output.h"

namespace zuv {

// StartRun calls this once, before it takes the groups for the queue's bands, because Regroup
// makes the groups again. A second call would add the resources to `bodies_` twice.
void World::ApplySkills() {
  for (const Skill& skill : routes.skills()) {
    const Service* service = services->FindById(skill.service);
    if (service == nullptr) continue;
    for (ListItem* item = resources->First(); item != nullptr;
         item = resources->Next()) {
      auto* resource = As<Resource>(item);
      if (resource->GetCode() != skill.resource ||
          resource->GetService() == service) {
        continue;
      }
      // A second line for the same service adds nothing: the first counts.
      bool known = false;
      for (const Resource* twin : resource->twins()) {
        known = known || twin->GetService() == service;
      }
      if (known) continue;
      Resource& twin = resources->KeepTwin(
          resource->MakeTwin(service, skill.speed, skill.duration));
      resource->AddTwin(twin);
      skilled_ = true;
    }
  }
  // Without a twin made, the groups stay as they are and DispatchAs keeps to its merge of bands.
  if (!skilled_) return;
  resources->Regroup();
  for (ListItem* item = resources->First(); item != nullptr;
       item = resources->Next()) {
    bodies_.push_back(As<Resource>(item));
  }
}

// Walks the resources rather than the requests: a free one starts at most one request, trying its
// own service first and then its twins in the order they were added.
void World::DispatchBySkills() {
  for (Resource* body : bodies_) {
    if (queue->IsEmpty()) return;
    if (!body->IsFree()) continue;
    auto offer = [&](Resource& role) {
      const ResourceGroup* group = role.group();
      if (group == nullptr) return false;
      std::span<RequestBand> bands = queue->BandsFor(*group->service());
      // The longest-waiting request among the bands it takes; the first
      // place of a band always holds a waiting one.
      RequestBand* oldest = nullptr;
      std::size_t top = group->BandOf(role.slot());
      for (std::size_t band = 0; band <= top && band < bands.size(); ++band) {
        RequestBand& requests = bands[band];
        if (requests.IsEmpty()) continue;
        // Keys follow arrival order, so comparing the bands' first keys finds the longest-waiting
        // request across them. With first keys 12 in band 0 and 7 in band 1, band 1 is served.
        if (oldest == nullptr || requests.KeyAt(0) < oldest->KeyAt(0)) {
          oldest = &requests;
        }
      }
      if (oldest == nullptr) return false;
      const Request request = oldest->At(0);
      std::unique_ptr<Action> action =
          role.TryStartAt(request, clock, now, eventLog);
      // A refused request stays in its band, and the resource's next role gets its turn.
      if (!action) return false;
      action->SetVisit(request.arrival(), request.trip());
      revenue = request.Price() + revenue;
      if (observer != nullptr) observer->OnStart(request, *action, elapsed);
      queue->RemoveAt(*oldest, 0);
      actions->InsertSorted(std::move(action));
      return true;
    };
    if (offer(*body)) continue;
    for (Resource* twin : body->twins()) {
      if (offer(*twin)) break;
    }
  }
}

// Must run before GoOn, which reads the trip noted here on the action.
const Service* World::RouteOf(Action& action) {
  const Service& service = *action.resource()->GetService();
  const Service* next = routes.Choose(service);
  if (next == nullptr) {
    action.SetRoute(true, action.trip());
    return nullptr;
  }
  // Trip 0 means that none is open yet: the first move to another service opens one, from the
  // action's arrival and service, and later moves carry the same number on.
  std::uint32_t trip = action.trip() != 0
                           ? action.trip()
                           : routes.Open(action.arrival(), service.index());
  action.SetRoute(false, trip);
  return next;
}

void World::GoOn(const Action& action, const Service* next,
                 RunObserver* watcher) {
  if (next == nullptr) {
    // A customer who leaves after a single visit never had a trip opened, so there is nothing to
    // close.
    if (action.trip() != 0) routes.Close(action.trip());
    return;
  }
  ++routes.TripOf(action.trip()).visits;
  // The new visit arrives at `now`, the instant the work was done, and joins the queue like any
  // other request, so a dispatch that follows can start it at the same instant.
  const Request visit = routes.Visit(*next, now, sized_, action.trip());
  queue->Append(visit);
  if (watcher != nullptr) watcher->OnArrival(visit, elapsed);
}

}  // namespace zuv
