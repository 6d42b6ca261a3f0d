#include "model/request.h"

#include "model/service.h"
#include "platform/text_output.h"

namespace zuv {

double Request::Price() const {
  return static_cast<double>(quantity_) / 10000.0 *
         static_cast<double>(service_->price());
}

void Request::Print(TextOutput& out) const {
  out.Text("sluzba: ").Text(service_->name());
  out.Text("\tmn.: ").Hundredths(quantity_);
  out.Text(service_->unit());
  out.Text("\tcena: ").Real(Price());
  out.EndLine();
}

void RequestQueue::PrintForServices(TextOutput& out, CodeSet codes) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* request = As<Request>(item);
    if (codes.Contains(request->service()->code())) request->Print(out);
  }
}

namespace {

// Where the probe for `service` starts in a table of `mask` + 1 entries.
std::size_t FirstProbe(const Service* service, std::size_t mask) {
  auto key =
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(service));
  return static_cast<std::size_t>((key >> 4) * 0x9E3779B97F4A7C15u >> 40) &
         mask;
}

}  // namespace

RequestQueue::Chain* RequestQueue::FindChain(const Service* service) const {
  if (table_.empty()) return nullptr;
  std::size_t mask = table_.size() - 1;
  for (std::size_t at = FirstProbe(service, mask);; at = (at + 1) & mask) {
    const Entry& entry = table_[at];
    if (entry.service == service) return entry.chain;
    if (entry.service == nullptr) return nullptr;
  }
}

RequestQueue::Chain& RequestQueue::ChainOf(const Service* service) {
  if (Chain* chain = FindChain(service)) return *chain;
  if ((services_ + 1) * 2 > table_.size()) Grow();
  Chain& chain = chains_.emplace_back();
  std::size_t mask = table_.size() - 1;
  std::size_t at = FirstProbe(service, mask);
  while (table_[at].service != nullptr) at = (at + 1) & mask;
  table_[at] = {service, &chain};
  ++services_;
  return chain;
}

void RequestQueue::Grow() {
  std::vector<Entry> old(table_.empty() ? 16 : table_.size() * 2);
  old.swap(table_);
  std::size_t mask = table_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.service == nullptr) continue;
    std::size_t at = FirstProbe(entry.service, mask);
    while (table_[at].service != nullptr) at = (at + 1) & mask;
    table_[at] = entry;
  }
}

ListNode* RequestQueue::EarliestOf(const Service* service) const {
  const Chain* chain = FindChain(service);
  return chain != nullptr ? chain->head : nullptr;
}

void RequestQueue::Linked(ListNode& node) {
  // Arrivals are appended at the tail, so the service's chain stays in
  // queue order by appending to it too.
  node.order = nextOrder_++;
  node.peer = nullptr;
  Chain& chain = ChainOf(As<Request>(node.item)->service());
  if (chain.tail != nullptr) {
    chain.tail->peer = &node;
  } else {
    chain.head = &node;
  }
  chain.tail = &node;
}

void RequestQueue::Unlinking(ListNode& node) {
  Chain& chain = *FindChain(As<Request>(node.item)->service());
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
