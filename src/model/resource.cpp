/*
 * Decides whether a resource can serve a request, how long the work takes, and which free resource
 * gets it. ResourceList finds the ResourceGroup by the service's index, walks the group's free
 * bits in slot order and offers the request until a member returns an Action; taking it makes that
 * member busy and writes the start line. Twins share the free and present state of one body, so a
 * start by one shows in the groups of all. A resource enters a list in two steps: Admit makes the
 * room, which may throw, and Linked then fills it through the noexcept Add.
 */
#include "model/resource.h"

#include <algorithm>
#include <bit>

#include "model/action.h"
#include "model/request.h"
#include "model/rounding.h"
#include "model/service.h"
#include "model/text_limits.h"
#include "platform/text_output.h"

namespace zuv {

// Builds the fixed parts of the lines once, so that a start has only the clock, quantity and price
// to add.
Resource::Resource(std::uint8_t code, const Service* service,
                   std::string_view name, std::string_view serviceLabel,
                   std::string_view priceLabel)
    : code_(code),
      service_(service),
      name_(CutText(name, kMaxNameLength)) {
  if (service_ == nullptr) return;  // never starts, never has an action
  startLineMiddle_.append(serviceLabel).append(service_->name());
  startLineMiddle_.append("\tobsluha: ").append(name_).append("\tmn.: ");
  priceLabel_ = priceLabel;
  actionLineEnd_.append("\tsluzba: ").append(service_->name());
  actionLineEnd_.append("\tobsluha: ").append(name_);
}

bool Resource::CanTakeWork() const {
  if (service_ == nullptr) return false;
  // Either rule of arrivals may draw the requests: the finer draws of
  // Poisson arrivals can give a smaller quantity than the step rule's when
  // the quantities wrap past 65535.
  std::uint16_t least = std::min(service_->SmallestQuantity(false),
                                 service_->SmallestQuantity(true));
  // Clock 0 and the smallest quantity are the easiest case: a larger quantity or a later clock
  // only moves the end of the work further out.
  return WorkTime(least, 0).has_value();
}

// Changes this object alone. The group's bit is set only while the resource is both free and
// present; group_ is null until Add, and stays so for a resource that can take no work.
void Resource::SetOwn(bool free, bool present) {
  free_ = free;
  present_ = present;
  if (group_ != nullptr) group_->Mark(slot_, free_ && present_);
}

// Keeps the presence as it is: a resource that becomes free while absent is not offered until
// SetPresent(true).
void Resource::SetFree() {
  if (shared_) {
    SetShared(true, present_);
  } else {
    SetOwn(true, present_);
  }
}

void Resource::SetPresent(bool present) {
  if (shared_) {
    SetShared(free_, present);
  } else {
    SetOwn(free_, present);
  }
}

// May be called on the body or on a twin: it goes to the body first and from there to each twin,
// so that every group involved has its bit changed.
void Resource::SetShared(bool free, bool present) {
  Resource* body = body_ != nullptr ? body_ : this;
  body->SetOwn(free, present);
  for (Resource* twin : body->twins_) twin->SetOwn(free, present);
}

// To be called on a body, not on a twin, since SetShared climbs only one level. The twin is kept
// by address and must stay where it is. It joins no group here; Regroup does that.
void Resource::AddTwin(Resource& twin) {
  twin.body_ = this;
  twin.index_ = index_;
  twin.shared_ = true;
  twin.free_ = free_;
  twin.present_ = present_;
  twins_.push_back(&twin);
  shared_ = true;
}

// Inline in the loops of ResourceList::TryStartIn and TryStartAt, which
// offer nearly every request that starts.
[[gnu::always_inline]] inline void Resource::Started(const Request& request,
                                                     ClockValue now,
                                                     TextOutput* log) {
  if (shared_) [[unlikely]] {
    SetShared(false, present_);
  } else {
    SetOwn(false, present_);
  }
  // The state has changed by now, so a run without a log takes the same course as one with it.
  if (log == nullptr) return;
  // "ZAC cas: ", five digits, the fixed middle (a label of at most ten, a
  // name, a tab, "obsluha: ", a name, "\tmn.: "), a quantity of at most six,
  // a unit, a price label of at most eight and a price below
  // 65535 / 10000 * 65535, of at most nine.
  static_assert(9 + 5 + (10 + kMaxNameLength + 10 + kMaxNameLength + 6) + 6 +
                    kMaxUnitLength + 8 + 9 <=
                TextOutput::kLongLine);
  Service::QuantityTexts texts = service_->TextsFor(request.quantity());
  char spare[TextOutput::kLongLine];
  char* start = log->LineStart(spare);
  LineText line(start);
  line.Text("ZAC cas: ").Integer(now).Text(startLineMiddle_);
  line.Text(texts.amount).Text(priceLabel_).Text(texts.price);
  log->LineFinish(start, line.end());
}

// A refusal returns null and changes nothing, so the caller can offer the same request to the next
// resource.
[[gnu::always_inline]] inline std::unique_ptr<Action> Resource::Take(
    const Request& request, ClockValue now, Elapsed elapsed, TextOutput* log) {
  if (service_ == nullptr || request.service() != service_ || !free_ ||
      !present_) {
    return nullptr;
  }
  std::optional<Elapsed> work =
      SizedWorkTime(request.quantity(), request.workSize(), now);
  if (!work) return nullptr;
  // Made before Started: if the allocation throws, the resource is still free and no line has been
  // written.
  auto action = std::make_unique<Action>(
      this, static_cast<ClockValue>(now + *work), elapsed + *work,
      static_cast<double>(elapsed));
  Started(request, now, log);
  return action;
}

// Take for exact instants: the end is not rounded, and only its clock value drops the fraction.
// From instant 10.5 with work of 2.25 the action ends at 12.75, with clock value 12.
std::unique_ptr<Action> Resource::TakeAt(const Request& request,
                                         ClockValue now, double instant,
                                         TextOutput* log) {
  if (service_ == nullptr || request.service() != service_ || !free_ ||
      !present_) {
    return nullptr;
  }
  std::optional<double> work =
      ExactWorkTime(request.quantity(), request.workSize());
  if (!work) return nullptr;
  double at = instant + *work;
  // The step through 64 bits drops the fraction before the value is cut to the clock's width;
  // converting a double beyond ClockValue's range directly would be undefined.
  auto action = std::make_unique<Action>(
      Action::Exact{}, this,
      static_cast<ClockValue>(static_cast<std::uint64_t>(at)), instant, at);
  Started(request, now, log);
  return action;
}

std::unique_ptr<Action> Resource::TryStart(const Request& request,
                                           ClockValue now, Elapsed elapsed,
                                           TextOutput* log) {
  return Take(request, now, elapsed, log);
}

std::unique_ptr<Action> Resource::TryStartAt(const Request& request,
                                             ClockValue now, double instant,
                                             TextOutput* log) {
  return TakeAt(request, now, instant, log);
}

// The columns common to both kinds of resource; `field` writes the one that differs, between two
// tabs.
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
  out.Text("\tvolny: ").Boolean(free_ && present_);
  out.EndLine();
}

SpeedResource::SpeedResource(std::uint8_t code, const Service* service,
                             std::string_view name, double speed)
    : Resource(code, service, name, "\tsluzba: ", "\t  cena: "),
      speed_(speed) {}

// Rounds the end on the clock, not the work itself, then subtracts the start. Quantity 260 at
// speed 100 from clock 10 ends at 12.6, rounded to 13, so the work is 3. An end that RoundHalfAway
// cannot give refuses the request.
std::optional<Elapsed> SpeedResource::WorkTime(std::uint16_t quantity,
                                               ClockValue now) const {
  // Written as a negation so that a NaN speed is refused along with zero and negative ones.
  if (!(speed_ > 0)) return std::nullopt;
  auto end = RoundHalfAway(static_cast<double>(quantity) / speed_ +
                           static_cast<double>(now));
  if (!end) return std::nullopt;
  return Elapsed{*end} - now;
}

std::optional<double> SpeedResource::ExactWorkTime(std::uint16_t quantity,
                                                   float) const {
  // Only a test: the exact rule refuses the same quantities as the step rule does at clock 0. The
  // result stays unrounded, 2.6 for quantity 260 at speed 100.
  if (!WorkTime(quantity, 0)) return std::nullopt;
  return static_cast<double>(quantity) / speed_;
}

// The twin has this resource's code and name but its own service and speed; it shares no state
// until AddTwin ties it to the body.
std::unique_ptr<Resource> SpeedResource::MakeTwin(const Service* service,
                                                  double speed,
                                                  std::uint16_t) const {
  return std::make_unique<SpeedResource>(GetCode(), service, GetName(), speed);
}

void SpeedResource::Print(TextOutput& out) const {
  PrintLine(out, [&] { out.Text("rychlost: ").Real(speed_ / 100.0); });
}

DurationResource::DurationResource(std::uint8_t code, const Service* service,
                                   std::string_view name,
                                   std::uint16_t duration)
    : Resource(code, service, name, "\tsluzba:  ", "\tcena: "),
      duration_(duration) {}

// Neither quantity nor clock matters, so no request is refused here and LargestQuantity gives
// 65535.
std::optional<Elapsed> DurationResource::WorkTime(std::uint16_t,
                                                  ClockValue) const {
  return Elapsed{duration_};
}

std::optional<Elapsed> DurationResource::SizedWorkTime(std::uint16_t,
                                                      float size,
                                                      ClockValue) const {
  // Size 1 needs no rounding. Otherwise duration 7 with size 1.25 gives 8.75, rounded to 9.
  if (size == 1.0f) return Elapsed{duration_};
  std::optional<std::int32_t> work = RoundHalfAway(
      static_cast<double>(duration_) * static_cast<double>(size));
  if (!work) return std::nullopt;
  return Elapsed{*work};
}

std::optional<double> DurationResource::ExactWorkTime(std::uint16_t,
                                                      float size) const {
  if (size == 1.0f) return static_cast<double>(duration_);
  double work = static_cast<double>(duration_) * static_cast<double>(size);
  // Rounded only to refuse what SizedWorkTime refuses; the caller gets the unrounded product.
  if (!RoundHalfAway(work)) return std::nullopt;
  return work;
}

std::unique_ptr<Resource> DurationResource::MakeTwin(
    const Service* service, double, std::uint16_t duration) const {
  return std::make_unique<DurationResource>(GetCode(), service, GetName(),
                                            duration);
}

void DurationResource::Print(TextOutput& out) const {
  PrintLine(out, [&] { out.Text("doba:     ").Integer(duration_); });
}

// The limits ascend, so the last is the largest that any member takes.
std::uint16_t ResourceGroup::LargestQuantity() const {
  return limits_.empty() ? 0 : limits_.back();
}

std::uint16_t Resource::LargestQuantity() const {
  // Work takes no longer for a smaller quantity: the quantities taken at
  // clock 0 run from 0 to the largest.
  if (WorkTime(65535, 0)) return 65535;
  // 0 here means that nothing is taken, the same answer as for a resource that takes only 0;
  // CanTakeWork keeps the former out of the groups.
  if (!WorkTime(0, 0)) return 0;
  std::uint16_t low = 0;      // taken
  std::uint16_t high = 65535;  // refused
  // Halves the gap until the two are neighbours, in at most 16 steps. With 40000 as the largest,
  // 32767 is taken and becomes low, then 49151 is refused and becomes high.
  while (high - low > 1) {
    auto middle = static_cast<std::uint16_t>(low + (high - low) / 2);
    (WorkTime(middle, 0) ? low : high) = middle;
  }
  return low;
}

namespace {

// Room for one more element, growing the capacity geometrically so that
// making room for each of n members copies O(n) elements in all.
template <class T>
void RoomForOneMore(std::vector<T>& items) {
  if (items.size() < items.capacity()) return;
  items.reserve(std::max<std::size_t>(4, 2 * items.capacity()));
}

}  // namespace

// Must come before each Add, which is noexcept: an allocation failing there would end the program.
// Room for a new band is made even if the member turns out to join an existing one.
void ResourceGroup::Reserve() {
  RoomForOneMore(members_);
  RoomForOneMore(bandOf_);
  RoomForOneMore(limits_);
  RoomForOneMore(freeByBand_);
  // One word holds the bits of 64 members, so only members 0, 64, 128 and so on need another.
  if (members_.size() % 64 == 0) RoomForOneMore(freeBits_);
}

// The slot is the order of joining, and so the order in which members are offered work. The band
// is the place of the member's largest quantity among the ascending limits.
void ResourceGroup::Add(Resource* resource) noexcept {
  std::size_t slot = members_.size();
  if (slot % 64 == 0) freeBits_.push_back(0);
  members_.push_back(resource);
  std::uint16_t largest = resource->LargestQuantity();
  auto at = std::lower_bound(limits_.begin(), limits_.end(), largest);
  auto band = static_cast<std::size_t>(at - limits_.begin());
  // With limits 100 and 500, a member whose largest is 300 gets band 1; the members of 500 move to
  // band 2 and the limits become 100, 300, 500.
  if (at == limits_.end() || *at != largest) {
    // A new band: the members of the bands from here on move up one.
    for (std::size_t& other : bandOf_) {
      if (other >= band) ++other;
    }
    // A band number too, so it moves with its members; it counts only while some member is free.
    if (freeCount_ > 0 && topFree_ >= band) ++topFree_;
    freeByBand_.insert(freeByBand_.begin() + static_cast<std::ptrdiff_t>(band), 0);
    limits_.insert(at, largest);
  }
  bandOf_.push_back(band);
  resource->group_ = this;
  resource->slot_ = slot;
  // Comes last, when the slot has its bit, still 0, and its band.
  if (resource->IsFree()) Mark(slot, true);
}

std::size_t ResourceGroup::FirstFree(std::size_t from) const {
  for (std::size_t word = from / 64; word < freeBits_.size(); ++word) {
    std::uint64_t bits = freeBits_[word];
    // Drops the slots before `from`, in the first word only. From 70 the search starts in word 1
    // without its bits 0 to 5; if bit 9 is then the lowest one set, the result is 73.
    if (word == from / 64) bits &= ~std::uint64_t{0} << (from % 64);
    if (bits != 0) {
      return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  return kNone;
}

std::unique_ptr<Action> ResourceList::TryStartAny(const Request& request,
                                                  ClockValue now,
                                                  Elapsed elapsed,
                                                  TextOutput* log) {
  const ResourceGroup* group = GroupOf(*request.service());
  if (group == nullptr) return nullptr;
  return TryStartIn(*group, request, now, elapsed, log);
}

// The free member with the lowest slot that accepts wins. A free one may still refuse, when its
// work time has no result, so the walk goes on past it.
std::unique_ptr<Action> ResourceList::TryStartIn(const ResourceGroup& group,
                                                 const Request& request,
                                                 ClockValue now,
                                                 Elapsed elapsed,
                                                 TextOutput* log) {
  for (std::size_t slot = group.FirstFree(0); slot != ResourceGroup::kNone;
       slot = group.FirstFree(slot + 1)) {
    if (auto action = group.At(slot)->Take(request, now, elapsed, log)) {
      return action;
    }
  }
  return nullptr;
}

std::unique_ptr<Action> ResourceList::TryStartAt(const ResourceGroup& group,
                                                 const Request& request,
                                                 ClockValue now,
                                                 double instant,
                                                 TextOutput* log) {
  for (std::size_t slot = group.FirstFree(0); slot != ResourceGroup::kNone;
       slot = group.FirstFree(slot + 1)) {
    if (auto action = group.At(slot)->TakeAt(request, now, instant, log)) {
      return action;
    }
  }
  return nullptr;
}

// Null when no resource able to work has been admitted for the service.
const ResourceGroup* ResourceList::GroupOf(const Service& service) const {
  return service.index() < groupOf_.size() ? groupOf_[service.index()]
                                           : nullptr;
}

void ResourceList::Admit(ListItem& item) {
  auto* resource = As<Resource>(&item);
  // Numbered before the test, so resources that can take no work count too.
  resource->index_ = count_++;
  if (!resource->CanTakeWork()) return;
  Admitted(*resource);
}

void ResourceList::Admitted(Resource& resource) {
  std::size_t index = resource.GetService()->index();
  if (index >= groupOf_.size()) groupOf_.resize(index + 1, nullptr);
  ResourceGroup*& group = groupOf_[index];
  if (group == nullptr) {
    // The groups are held by pointer, so those in groupOf_ stay valid when groups_ grows.
    group = groups_.emplace_back(std::make_unique<ResourceGroup>(resource.GetService()))
                .get();
  }
  group->Reserve();
}

// Builds all groups anew, each body followed by its twins, which are reached only through it.
// Pointers obtained from GroupOf before the call are no longer valid.
void ResourceList::Regroup() {
  groups_.clear();
  groupOf_.clear();
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* resource = As<Resource>(item);
    // The old groups are gone, and a resource that joins none now must not keep a pointer to one.
    resource->group_ = nullptr;
    for (Resource* twin : resource->twins_) twin->group_ = nullptr;
    if (resource->CanTakeWork()) {
      Admitted(*resource);
      groupOf_[resource->GetService()->index()]->Add(resource);
    }
    for (Resource* twin : resource->twins_) {
      if (!twin->CanTakeWork()) continue;
      Admitted(*twin);
      groupOf_[twin->GetService()->index()]->Add(twin);
    }
  }
}

// Relies on Admit having run for this resource: the same CanTakeWork test there made the group
// that is looked up here without a check.
void ResourceList::Linked(ListNode& node) {
  auto* resource = As<Resource>(node.item);
  if (!resource->CanTakeWork()) return;
  groupOf_[resource->GetService()->index()]->Add(resource);
}

}  // namespace zuv
