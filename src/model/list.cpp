/*
 * Keeps a doubly linked chain and its single cursor consistent while nodes are added and removed.
 * Insertion goes through LinkAfter and single removals through Unchain; both repair first_ and
 * last_ along with the neighbours' links. Removing the node under the cursor moves the cursor back
 * to its predecessor, or to anchor_ when the head goes and others remain, so that the following
 * Next lands on the successor. Linked and Unlinking let a derived list keep an index in step with
 * the chain.
 */
#include "model/list.h"

#include "platform/text_output.h"

namespace zuv {

namespace {

void DestroyChain(ListNode* node) {
  while (node != nullptr) {
    ListNode* next = node->next;
    delete node->item;
    delete node;
    node = next;
  }
}

}  // namespace

ItemList::~ItemList() { DestroyChain(first_); }

ListItem* ItemList::First() {
  current_ = first_;
  return current_ != nullptr ? current_->item : nullptr;
}

ListItem* ItemList::Next() {
  if (current_ != nullptr) current_ = current_->next;
  return current_ != nullptr ? current_->item : nullptr;
}

void ItemList::Append(std::unique_ptr<ListItem> item) {
  Admit(*item);
  auto* node = new ListNode;
  node->item = item.release();
  LinkAfter(last_, node);
}

void ItemList::PrintAll(TextOutput& out) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    item->Print(out);
  }
}

void ItemList::Admit(ListItem&) {}

void ItemList::Linked(ListNode&) {}

void ItemList::LinkAfter(ListNode* before, ListNode* node) {
  ListNode* after = before != nullptr ? before->next : first_;
  node->prev = before;
  node->next = after;
  if (before != nullptr) {
    before->next = node;
  } else {
    first_ = node;
  }
  if (after != nullptr) {
    after->prev = node;
  } else {
    last_ = node;
  }
  Linked(*node);
}

RemovableList::RemovableList() : beforeCurrent_(&anchor_) {}

void RemovableList::DestroyAll() {
  DestroyChain(first_);
  first_ = current_ = last_ = nullptr;
  beforeCurrent_ = &anchor_;
  anchor_.next = nullptr;
}

ListItem* RemovableList::First() {
  ListItem* item = ItemList::First();
  beforeCurrent_ = &anchor_;
  return item;
}

ListItem* RemovableList::Next() {
  if (current_ != nullptr) {
    beforeCurrent_ = current_;
    current_ = current_->next;
  }
  return current_ != nullptr ? current_->item : nullptr;
}

void RemovableList::RemoveCurrent() {
  ListNode* node = current_;
  if (node == nullptr || node == &anchor_) return;
  bool wasFirst = node == first_;
  ListNode* before = node->prev;
  // Must run before Unchain: an override may compare the node with its neighbours, as ActionList
  // does through node.prev.
  Unlinking(*node);
  Unchain(node);
  if (wasFirst) {
    beforeCurrent_ = nullptr;
    if (first_ == nullptr) {
      current_ = nullptr;
    } else {
      // anchor_ carries no item and only leads to the new head. With A, B and the cursor on A,
      // removal leaves the cursor on anchor_, and Next then returns B.
      anchor_.next = first_;
      current_ = &anchor_;
    }
  } else {
    current_ = before;
  }
  delete node->item;
  delete node;
}

std::unique_ptr<ListItem> RemovableList::DetachUnlinked(ListNode* node) {
  ListNode* before = node->prev;
  ListNode* after = node->next;
  Unchain(node);
  if (current_ == node) {
    if (before != nullptr) {
      current_ = before;
    } else {
      current_ = after != nullptr ? &anchor_ : nullptr;
      beforeCurrent_ = nullptr;
    }
  } else if (beforeCurrent_ == node) {
    beforeCurrent_ = before != nullptr ? before : &anchor_;
  }
  // Detaching the head while the cursor rests on anchor_ would otherwise leave anchor_.next
  // pointing at the node deleted below.
  if (current_ == &anchor_) anchor_.next = first_;
  std::unique_ptr<ListItem> item(node->item);
  delete node;
  return item;
}

void RemovableList::Unlinking(ListNode&) {}

void RemovableList::Unchain(ListNode* node) {
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    first_ = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else {
    last_ = node->prev;
  }
}

}  // namespace zuv
