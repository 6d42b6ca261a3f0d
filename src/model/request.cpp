#include "model/request.h"

#include <algorithm>

#include "model/service.h"
#include "model/text_limits.h"
#include "platform/text_output.h"

namespace zuv {

double Request::Price() const { return service_->PriceOf(quantity_); }

void Request::Print(TextOutput& out) const {
  // "sluzba: ", a name, "\tmn.: ", a quantity with its unit, "\tcena: "
  // and a price.
  static_assert(8 + kMaxNameLength + 6 + 16 + kMaxUnitLength + 7 +
                    kMaxRealText <=
                TextOutput::kLongLine);
  Service::QuantityTexts texts = service_->TextsFor(quantity_);
  char spare[TextOutput::kLongLine];
  char* start = out.LineStart(spare);
  LineText line(start);
  line.Text("sluzba: ").Text(service_->name()).Text("\tmn.: ");
  line.Text(texts.amount).Text("\tcena: ").Text(texts.price);
  out.LineFinish(start, line.end());
}

void RequestQueue::PrintForServices(TextOutput& out, CodeSet codes,
                                    const std::function<void()>& beforeLine) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* request = As<Request>(item);
    if (!codes.Contains(request->service()->code())) continue;
    if (beforeLine) beforeLine();
    request->Print(out);
  }
}

ListNode* RequestQueue::EarliestOf(const Service& service,
                                   std::size_t band) const {
  if (service.index() >= bands_.size()) return nullptr;
  const Bands& bands = bands_[service.index()];
  return band < bands.chains.size() ? bands.chains[band].head : nullptr;
}

std::size_t RequestQueue::BandCount(const Service& service) const {
  return service.index() < bands_.size()
             ? bands_[service.index()].chains.size()
             : 1;
}

RequestQueue::Chain* RequestQueue::ChainOf(const ListNode& node) {
  const auto* request = As<Request>(node.item);
  Bands& bands = bands_[request->service()->index()];
  auto band = std::lower_bound(bands.limits.begin(), bands.limits.end(),
                               request->quantity());
  if (band == bands.limits.end()) return nullptr;
  return &bands.chains[static_cast<std::size_t>(band - bands.limits.begin())];
}

void RequestQueue::Clear() {
  DestroyAll();
  for (Bands& bands : bands_) {
    for (Chain& chain : bands.chains) chain.head = chain.tail = nullptr;
  }
  nextOrder_ = 0;
}

void RequestQueue::SplitChain(const Service& service,
                              std::span<const std::uint16_t> limits) {
  if (service.index() >= bands_.size()) bands_.resize(service.index() + 1);
  Bands& bands = bands_[service.index()];
  bands.limits.assign(limits.begin(), limits.end());
  bands.chains.assign(limits.size(), Chain{});
  // The service's requests already waiting join their bands in queue order.
  for (ListNode* node = first_; node != nullptr; node = node->next) {
    if (As<Request>(node->item)->service() != &service) continue;
    AddToBand(*node);
  }
}

void RequestQueue::Admit(ListItem& item) {
  std::size_t index = As<Request>(&item)->service()->index();
  if (index >= bands_.size()) bands_.resize(index + 1);
}

void RequestQueue::Linked(ListNode& node) {
  // Arrivals are appended at the tail, so each chain stays in queue order
  // by appending to it too.
  node.order = nextOrder_++;
  AddToBand(node);
}

void RequestQueue::AddToBand(ListNode& node) {
  node.peer = nullptr;
  Chain* chain = ChainOf(node);
  if (chain == nullptr) {
    node.peer = &node;  // in no chain
    return;
  }
  if (chain->tail != nullptr) {
    chain->tail->peer = &node;
  } else {
    chain->head = &node;
  }
  chain->tail = &node;
}

void RequestQueue::Unlinking(ListNode& node) {
  if (node.peer == &node) {
    node.peer = nullptr;
    return;
  }
  Chain& chain = *ChainOf(node);
  ListNode* before = nullptr;
  if (chain.head != &node) {
    // Requests leave their chain almost always from its head; a request
    // passed over because no free resource would take it at the clock of
    // its dispatch is the only exception, and the walk covers just the
    // requests passed over.
    before = chain.head;
    while (before->peer != &node) before = before->peer;
  }
  if (before != nullptr) {
    before->peer = node.peer;
  } else {
    chain.head = node.peer;
  }
  if (chain.tail == &node) chain.tail = before;
  node.peer = nullptr;
}

}  // namespace zuv
