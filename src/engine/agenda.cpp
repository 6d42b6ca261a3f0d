#include "engine/agenda.h"

#include <algorithm>

#include "model/action.h"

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
    most = source->QuietSteps(from, step, most);
  }
  return most;
}

}  // namespace zuv
