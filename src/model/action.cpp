#include "model/action.h"

#include <bit>
#include <iterator>
#include <new>

#include "model/resource.h"
#include "model/service.h"
#include "model/text_limits.h"
#include "platform/text_output.h"

namespace zuv {

void Action::Release() const { resource_->SetFree(); }

// "KON cas: ", five digits, and the resource's fixed line end: a tab,
// "sluzba: ", a name, a tab, "obsluha: ", a name.
static_assert(9 + 5 + (1 + 8 + kMaxNameLength + 1 + 9 + kMaxNameLength) <=
              TextOutput::kLongLine);

// Inline in both, so that the head's length is known where it is copied.
[[gnu::always_inline]] inline void Action::PrintLine(
    TextOutput& out, std::string_view head) const {
  char spare[TextOutput::kLongLine];
  char* start = out.LineStart(spare);
  LineText line(start);
  line.Text(head).Integer(endTime_).Text(resource_->actionLineEnd());
  out.LineFinish(start, line.end());
}

void Action::Print(TextOutput& out) const { PrintLine(out, "cas: "); }

void Action::PrintCompletion(TextOutput& out) const {
  PrintLine(out, "KON cas: ");
}

Elapsed ActionList::DueOf(const ListNode& node) {
  return As<Action>(node.item)->due();
}

double ActionList::AtOf(const ListNode& node) {
  return As<Action>(node.item)->at();
}

namespace {

std::size_t Slot(Elapsed due) {
  return static_cast<std::size_t>(due & (ActionList::kWindow - 1));
}
std::size_t Block(Elapsed due) {
  return static_cast<std::size_t>(due / ActionList::kWindow) %
         TimeSlots::kSlots;
}

}  // namespace

ListNode* ActionList::LastNearUpTo(Elapsed due) const {
  int found = near_.HighestIn(Slot(base_), Slot(due));
  return found >= 0 ? near_.Last(static_cast<std::size_t>(found)) : nullptr;
}

ListNode* ActionList::PlaceFor(Elapsed due) const {
  // Mostly the list is empty or the new action goes last.
  if (last_ == nullptr || DueOf(*last_) <= due) return last_;
  if (IsNear(due)) return LastNearUpTo(due);
  // Far: within its block, after the last action due at or before it; the
  // walk back passes only over the block's actions due later.
  if (ListNode* node = far_.Last(Block(due))) {
    while (node != nullptr && DueOf(*node) > due) node = node->prev;
    return node;
  }
  // Else after the last far action of an earlier block, or after every near
  // action.
  std::size_t firstBlock = Block(base_ + kWindow);
  if (Block(due) != firstBlock) {
    int found = far_.HighestIn(firstBlock, (Block(due) + TimeSlots::kSlots - 1) %
                                               TimeSlots::kSlots);
    if (found >= 0) return far_.Last(static_cast<std::size_t>(found));
  }
  return LastNearUpTo(base_ + kWindow - 1);
}

void ActionList::InsertSorted(std::unique_ptr<Action> action) {
  if (!action) return;
  Elapsed due = action->due();
  ListNode* before = PlaceFor(due);
  // Within its second, after the last action done at or before its
  // instant: whole instants never walk.
  double at = action->at();
  while (before != nullptr && AtOf(*before) > at) before = before->prev;
  // Room in the index first: linking must not fail.
  if (IsNear(due)) {
    near_.Reserve(Slot(due));
  } else {
    far_.Reserve(Block(due));
  }
  auto* node = new ListNode;
  node->item = action.release();
  LinkAfter(before, node);
}

std::optional<Elapsed> ActionList::FirstDue() const {
  if (first_ == nullptr) return std::nullopt;
  return DueOf(*first_);
}

std::optional<double> ActionList::FirstAt() const {
  if (first_ == nullptr) return std::nullopt;
  return AtOf(*first_);
}

std::unique_ptr<Action> ActionList::PopAt(double now) {
  if (first_ != nullptr && AtOf(*first_) <= now) {
    Unlinking(*first_);
    return std::unique_ptr<Action>(As<Action>(DetachUnlinked(first_).release()));
  }
  auto whole = static_cast<Elapsed>(now);
  if (whole > base_) Rebase(whole);
  return nullptr;
}

std::unique_ptr<Action> ActionList::PopDue(Elapsed now) {
  if (first_ != nullptr && DueOf(*first_) <= now) {
    Unlinking(*first_);
    return std::unique_ptr<Action>(As<Action>(DetachUnlinked(first_).release()));
  }
  // Nothing is due before `now` any more: the window can start there.
  if (now > base_) Rebase(now);
  return nullptr;
}

void ActionList::Rebase(Elapsed now) {
  // Without far actions nothing moves.
  if (farCount_ == 0) {
    base_ = now;
    return;
  }
  // Every near action is due at or after `now`, so it stays near; the far
  // ones due within the window from `now` follow the last near one.
  ListNode* lastNear = LastNearUpTo(base_ + kWindow - 1);
  ListNode* first = lastNear != nullptr ? lastNear->next : first_;
  auto comes = [now](const ListNode* node) {
    return node != nullptr && DueOf(*node) - now < kWindow;
  };
  // Room first, so that a failure changes nothing.
  for (ListNode* node = first; comes(node); node = node->next) {
    near_.Reserve(Slot(DueOf(*node)));
  }
  base_ = now;
  for (ListNode* node = first; comes(node); node = node->next) {
    Elapsed due = DueOf(*node);
    // Walked from the front, a far action that is the last of its block
    // leaves the block empty.
    if (far_.Last(Block(due)) == node) far_.Clear(Block(due));
    --farCount_;
    // Actions due at one time follow each other: the last one stays.
    near_.Set(Slot(due), node);
  }
}

void ActionList::Clear() {
  for (ListNode* node = first_; node != nullptr; node = node->next) {
    As<Action>(node->item)->Release();
  }
  DestroyAll();
  near_.ClearAll();
  far_.ClearAll();
  farCount_ = 0;
  base_ = 0;
}

void ActionList::PrintForResources(TextOutput& out, CodeSet codes,
                                   const std::function<void()>& beforeLine) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* action = As<Action>(item);
    if (!codes.Contains(action->resource()->GetCode())) continue;
    if (beforeLine) beforeLine();
    action->Print(out);
  }
}

void ActionList::Linked(ListNode& node) {
  // Insertion puts a node after every node due at the same time or before,
  // unless an action of the same second is done at a later instant.
  Elapsed due = DueOf(node);
  if (IsNear(due)) {
    if (node.next == nullptr || DueOf(*node.next) != due) {
      near_.Set(Slot(due), &node);
    }
    return;
  }
  ++farCount_;
  if (node.next == nullptr || DueOf(*node.next) / kWindow != due / kWindow) {
    far_.Set(Block(due), &node);
  }
}

void ActionList::Unlinking(ListNode& node) {
  Elapsed due = DueOf(node);
  const ListNode* previous = node.prev;
  if (IsNear(due)) {
    if (near_.Last(Slot(due)) != &node) return;
    if (previous != nullptr && DueOf(*previous) == due) {
      near_.Set(Slot(due), node.prev);
    } else {
      near_.Clear(Slot(due));
    }
    return;
  }
  --farCount_;
  if (far_.Last(Block(due)) != &node) return;
  if (previous != nullptr && !IsNear(DueOf(*previous)) &&
      DueOf(*previous) / kWindow == due / kWindow) {
    far_.Set(Block(due), node.prev);
  } else {
    far_.Clear(Block(due));
  }
}

}  // namespace zuv
