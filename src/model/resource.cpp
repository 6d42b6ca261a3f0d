#include "model/resource.h"

#include <bit>

#include "model/action.h"
#include "model/request.h"
#include "model/rounding.h"
#include "model/service.h"
#include "model/text_limits.h"
#include "platform/text_output.h"

namespace zuv {

Resource::Resource(std::uint8_t code, const Service* service,
                   std::string_view name, bool canTakeWork,
                   std::string_view serviceLabel)
    : code_(code),
      service_(service),
      canTakeWork_(canTakeWork && service != nullptr),
      name_(CutText(name, kMaxNameLength)) {
  if (service_ == nullptr) return;  // never starts, never has an action
  startLineMiddle_.append(serviceLabel).append(service_->name());
  startLineMiddle_.append("\tobsluha: ").append(name_).append("\tmn.: ");
  actionLineEnd_.append("\tsluzba: ").append(service_->name());
  actionLineEnd_.append("\tobsluha: ").append(name_);
}

void Resource::SetFree() {
  free_ = true;
  if (group_ != nullptr) group_->Mark(slot_, true);
}

bool Resource::Accepts(const Request& request) const {
  return service_ != nullptr && request.service() == service_ && free_;
}

bool Resource::Begin(const Request& request, ClockValue now,
                     ClockValue endTime, TextOutput& log,
                     std::unique_ptr<Action>& action,
                     std::string_view priceLabel) {
  auto started = std::make_unique<Action>(this, endTime);
  free_ = false;
  if (group_ != nullptr) group_->Mark(slot_, false);
  action = std::move(started);
  // At most 9 + 5 + 66 + 6 + 5 + 8 characters and a price, which is below
  // 65535 / 10000 * 65535: within TextOutput::kLongLine.
  char spare[TextOutput::kLongLine];
  char* start = log.LineStart(spare);
  LineText line(start);
  line.Text("ZAC cas: ").Integer(now).Text(startLineMiddle_);
  line.Hundredths(request.quantity()).Text(service_->unit());
  line.Text(priceLabel).Real(request.Price());
  log.LineFinish(start, line.end());
  return true;
}

template <class Field>
void Resource::PrintLine(TextOutput& out, Field field) const {
  out.Text("ID ").Integer(code_, 3);
  out.Text("\tsluzba: ");
  if (service_ != nullptr) {
    out.Integer(service_->code(), 3);
  } else {
    out.Text("---");
  }
  out.Text("\tpopis: ").Text(name_);
  out.Char('\t');
  field();
  out.Text("\tvolny: ").Boolean(free_);
  out.EndLine();
}

SpeedResource::SpeedResource(std::uint8_t code, const Service* service,
                             std::string_view name, double speed)
    : Resource(code, service, name, speed > 0, "\tsluzba: "), speed_(speed) {}

bool SpeedResource::TryStart(const Request& request, ClockValue now,
                             TextOutput& log,
                             std::unique_ptr<Action>& action) {
  if (!CanTakeWork() || !Accepts(request)) return false;
  auto end = RoundHalfAway(static_cast<double>(request.quantity()) / speed_ +
                           static_cast<double>(now));
  if (!end) return false;
  auto endTime = static_cast<ClockValue>(static_cast<std::uint32_t>(*end));
  return Begin(request, now, endTime, log, action, "\t  cena: ");
}

void SpeedResource::Print(TextOutput& out) const {
  PrintLine(out, [&] { out.Text("rychlost: ").Real(speed_ / 100.0); });
}

DurationResource::DurationResource(std::uint8_t code, const Service* service,
                                   std::string_view name,
                                   std::uint16_t duration)
    : Resource(code, service, name, true, "\tsluzba:  "),
      duration_(duration) {}

bool DurationResource::TryStart(const Request& request, ClockValue now,
                                TextOutput& log,
                                std::unique_ptr<Action>& action) {
  if (!Accepts(request)) return false;
  return Begin(request, now, ClockPlus(now, duration_), log, action,
               "\tcena: ");
}

void DurationResource::Print(TextOutput& out) const {
  PrintLine(out, [&] { out.Text("doba:     ").Integer(duration_); });
}

void ResourceGroup::Add(Resource* resource) {
  std::size_t slot = members_.size();
  if (slot % 64 == 0) freeBits_.push_back(0);
  members_.push_back(resource);
  resource->group_ = this;
  resource->slot_ = slot;
  if (resource->IsFree()) Mark(slot, true);
}

std::size_t ResourceGroup::FirstFree(std::size_t from) const {
  for (std::size_t word = from / 64; word < freeBits_.size(); ++word) {
    std::uint64_t bits = freeBits_[word];
    if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
    if (bits != 0) {
      return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  return kNone;
}

void ResourceGroup::Mark(std::size_t slot, bool free) {
  std::uint64_t bit = std::uint64_t{1} << (slot % 64);
  std::uint64_t& word = freeBits_[slot / 64];
  bool was = (word & bit) != 0;
  if (was == free) return;
  if (free) {
    word |= bit;
    ++freeCount_;
  } else {
    word &= ~bit;
    --freeCount_;
  }
}

bool ResourceList::TryStartAny(const Request& request, ClockValue now,
                               TextOutput& log,
                               std::unique_ptr<Action>& action) {
  ResourceGroup* group = GroupOf(request.service());
  return group != nullptr && TryStartIn(*group, request, now, log, action);
}

bool ResourceList::TryStartIn(const ResourceGroup& group,
                              const Request& request, ClockValue now,
                              TextOutput& log,
                              std::unique_ptr<Action>& action) {
  for (std::size_t slot = group.FirstFree(0); slot != ResourceGroup::kNone;
       slot = group.FirstFree(slot + 1)) {
    if (group.At(slot)->TryStart(request, now, log, action)) return true;
  }
  return false;
}

void ResourceList::Linked(ListNode& node) {
  auto* resource = As<Resource>(node.item);
  if (!resource->CanTakeWork()) return;
  ResourceGroup*& group = groupOf_[resource->GetService()];
  if (group == nullptr) group = &groups_.emplace_back(resource->GetService());
  group->Add(resource);
}

ResourceGroup* ResourceList::GroupOf(const Service* service) const {
  auto found = groupOf_.find(service);
  return found != groupOf_.end() ? found->second : nullptr;
}

}  // namespace zuv
