/*
 * Answers questions about coming events by asking each registered source and combining the
 * replies: the earliest instant, the smallest quantity, the fewest quiet steps. Work in progress
 * is itself such a source and answers from the action list. The agenda only holds pointers, so a
 * source that goes away first has to be removed.
 */
#include "engine/agenda.h"

#include <algorithm>

#include "model/action.h"
#include "model/resource.h"
#include "model/service.h"

namespace zuv {

std::optional<double> CompletionSource::NextEvent() const {
  return actions_->FirstAt();
}

std::uint64_t CompletionSource::QuietSteps(Elapsed from, Elapsed step,
                                           std::uint64_t most) const {
  std::optional<Elapsed> due = actions_->FirstDue();
  if (!due) return most;
  // Step k ends at from + k x step and completes what is due by then.
  return std::min<std::uint64_t>(
      most, static_cast<std::uint64_t>((*due - from - 1) / step));
}

bool CompletionSource::CompletesWorkOf(const CodeSet& counted,
                                       const Prospect& prospect) const {
  const bool moves = prospect.Moves();
  // This moves the list's own position, so it must not be called during another walk of the same
  // actions.
  for (ListItem* item = actions_->First(); item != nullptr;
       item = actions_->Next()) {
    const auto* action = As<Action>(item);
    if (counted.Contains(action->resource()->GetService()->code()) &&
        (moves || action->due() <= prospect.elapsed)) {
      return true;
    }
  }
  return false;
}

void Agenda::Remove(const EventSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source),
                 sources_.end());
}

std::optional<std::uint16_t> Agenda::LeastQuantityToCome(
    const Service& service, const Prospect& prospect) const {
  std::optional<std::uint16_t> least;
  for (const EventSource* source : sources_) {
    std::optional<std::uint16_t> coming =
        source->LeastQuantityToCome(service, prospect);
    if (coming && (!least || *coming < *least)) least = coming;
  }
  return least;
}

bool Agenda::CompletesWorkOf(const CodeSet& counted, const Prospect& prospect) const {
  return std::any_of(sources_.begin(), sources_.end(),
                     [&](const EventSource* source) {
                       return source->CompletesWorkOf(counted, prospect);
                     });
}

bool Agenda::MayBePresent(const Resource& resource,
                          const Prospect& prospect) const {
  // Each source has a veto; an empty agenda answers true.
  return std::all_of(sources_.begin(), sources_.end(),
                     [&](const EventSource* source) {
                       return source->MayBePresent(resource, prospect);
                     });
}

std::optional<double> Agenda::Next() const {
  std::optional<double> earliest;
  for (const EventSource* source : sources_) {
    std::optional<double> next = source->NextEvent();
    if (next && (!earliest || *next < *earliest)) earliest = next;
  }
  return earliest;
}

std::uint64_t Agenda::QuietSteps(Elapsed from, Elapsed step,
                                 std::uint64_t most) const {
  for (const EventSource* source : sources_) {
    if (most == 0) break;
    // Each source gets the limit already lowered by those before it, so the result is the smallest
    // answer.
    most = source->QuietSteps(from, step, most);
  }
  return most;
}

}  // namespace zuv
