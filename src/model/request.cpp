#include "model/request.h"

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

void RequestQueue::PrintForServices(TextOutput& out, CodeSet codes) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* request = As<Request>(item);
    if (codes.Contains(request->service()->code())) request->Print(out);
  }
}

ListNode* RequestQueue::EarliestOf(const Service& service) const {
  return service.index() < chains_.size() ? chains_[service.index()].head
                                          : nullptr;
}

RequestQueue::Chain& RequestQueue::ChainOf(const ListNode& node) {
  return chains_[As<Request>(node.item)->service()->index()];
}

void RequestQueue::Clear() {
  DestroyAll();
  for (Chain& chain : chains_) chain.head = chain.tail = nullptr;
  nextOrder_ = 0;
}

void RequestQueue::LimitChain(const Service& service, std::uint16_t largest) {
  if (service.index() >= chains_.size()) chains_.resize(service.index() + 1);
  chains_[service.index()].largest = largest;
}

void RequestQueue::Admit(ListItem& item) {
  std::size_t index = As<Request>(&item)->service()->index();
  if (index >= chains_.size()) chains_.resize(index + 1);
}

void RequestQueue::Linked(ListNode& node) {
  // Arrivals are appended at the tail, so the service's chain stays in
  // queue order by appending to it too.
  node.order = nextOrder_++;
  node.peer = nullptr;
  Chain& chain = ChainOf(node);
  if (As<Request>(node.item)->quantity() > chain.largest) {
    node.peer = &node;  // in no chain
    return;
  }
  if (chain.tail != nullptr) {
    chain.tail->peer = &node;
  } else {
    chain.head = &node;
  }
  chain.tail = &node;
}

void RequestQueue::Unlinking(ListNode& node) {
  if (node.peer == &node) {
    node.peer = nullptr;
    return;
  }
  Chain& chain = ChainOf(node);
  ListNode* before = nullptr;
  if (chain.head != &node) {
    // Requests leave their service's chain almost always from its head; a
    // request passed over because no resource would take it is the only
    // exception, and the walk covers just the requests passed over.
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
