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

// "cas: ", five digits, and the resource's fixed line end: a tab,
// "sluzba: ", a name, a tab, "obsluha: ", a name.
static_assert(5 + 5 + (1 + 8 + kMaxNameLength + 1 + 9 + kMaxNameLength) <=
              TextOutput::kLongLine);

void Action::Print(TextOutput& out) const {
  char spare[TextOutput::kLongLine];
  char* start = out.LineStart(spare);
  LineText line(start);
  line.Text("cas: ").Integer(endTime_).Text(resource_->ActionLineEnd());
  out.LineFinish(start, line.end());
}

namespace {

// A table of null pointers (all bits zero, as on every platform the program
// builds on) whose pages the system zeroes only as they are first touched.
ListNode** EmptyTable(std::size_t entries) {
  void* table = std::calloc(entries, sizeof(ListNode*));
  if (table == nullptr) throw std::bad_alloc();
  return static_cast<ListNode**>(table);
}

}  // namespace

ActionList::ActionList() : lastOfTime_(EmptyTable(kTimes)) {}

ActionList::~ActionList() = default;

Elapsed ActionList::DueOf(const ListNode& node) {
  return As<Action>(node.item)->due();
}

namespace {
std::size_t Slot(Elapsed due) {
  return static_cast<std::size_t>(due & (ActionList::kWindow - 1));
}
}  // namespace

ListNode* ActionList::LastNearUpTo(Elapsed due) const {
  // The near times from the base to `due`, split where they wrap.
  std::size_t low = Slot(base_);
  std::size_t high = Slot(due);
  int found;
  if (low <= high) {
    found = HighestPresent(low, high);
  } else {
    found = HighestPresent(0, high);
    if (found < 0) found = HighestPresent(low, kTimes - 1);
  }
  return found >= 0 ? lastOfTime_[static_cast<std::size_t>(found)] : nullptr;
}

ListNode* ActionList::PlaceFor(Elapsed due) const {
  // Mostly the list is empty or the new action goes last.
  if (last_ == nullptr || DueOf(*last_) <= due) return last_;
  if (IsNear(due)) return LastNearUpTo(due);
  // Far: after the last far action due at or before it, or else after
  // every near action.
  auto after = lastOfFar_.upper_bound(due);
  if (after != lastOfFar_.begin()) return std::prev(after)->second;
  return LastNearUpTo(base_ + kWindow - 1);
}

void ActionList::InsertSorted(std::unique_ptr<Action> action) {
  if (!action) return;
  Elapsed due = action->due();
  ListNode* before = PlaceFor(due);
  auto node = std::make_unique<ListNode>();
  // Room in the far index is made before the node is linked, so that
  // linking cannot fail.
  if (!IsNear(due)) lastOfFar_.try_emplace(due, nullptr);
  node->item = action.release();
  LinkAfter(before, node.release());
}

std::unique_ptr<Action> ActionList::PopDue(Elapsed now) {
  if (first_ != nullptr && DueOf(*first_) <= now) {
    return std::unique_ptr<Action>(As<Action>(Detach(first_).release()));
  }
  // Nothing is due before `now` any more: the window can start there.
  if (now > base_) Rebase(now);
  return nullptr;
}

void ActionList::Rebase(Elapsed now) {
  base_ = now;
  while (!lastOfFar_.empty() && IsNear(lastOfFar_.begin()->first)) {
    auto [due, last] = *lastOfFar_.begin();
    lastOfTime_[Slot(due)] = last;
    SetPresent(Slot(due));
    lastOfFar_.erase(lastOfFar_.begin());
  }
}

void ActionList::PrintForResources(TextOutput& out, CodeSet codes) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* action = As<Action>(item);
    if (codes.Contains(action->resource()->GetCode())) action->Print(out);
  }
}

void ActionList::Linked(ListNode& node) {
  // Insertion puts a node after every node due at the same time, so it is
  // the last of them.
  Elapsed due = DueOf(node);
  if (IsNear(due)) {
    lastOfTime_[Slot(due)] = &node;
    SetPresent(Slot(due));
  } else {
    lastOfFar_.find(due)->second = &node;
  }
}

void ActionList::Unlinking(ListNode& node) {
  Elapsed due = DueOf(node);
  ListNode* previous =
      node.prev != nullptr && DueOf(*node.prev) == due ? node.prev : nullptr;
  if (IsNear(due)) {
    ListNode*& last = lastOfTime_[Slot(due)];
    if (last != &node) return;
    last = previous;
    if (previous == nullptr) ClearPresent(Slot(due));
  } else {
    auto entry = lastOfFar_.find(due);
    if (entry->second != &node) return;
    if (previous != nullptr) {
      entry->second = previous;
    } else {
      lastOfFar_.erase(entry);
    }
  }
}

int ActionList::HighestPresent(std::size_t low, std::size_t high) const {
  std::size_t lowWord = low / 64;
  std::size_t highWord = high / 64;
  auto inWord = [&](std::size_t word, std::uint64_t mask) -> int {
    std::uint64_t bits = present_[word] & mask;
    if (bits == 0) return -1;
    return static_cast<int>(word * 64 + 63 -
                            static_cast<std::size_t>(std::countl_zero(bits)));
  };
  auto maskUpTo = [](std::size_t bit) {
    return bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bit + 1)) - 1;
  };
  auto maskFrom = [](std::size_t bit) { return ~std::uint64_t{0} << bit; };

  if (lowWord == highWord) {
    return inWord(highWord, maskUpTo(high % 64) & maskFrom(low % 64));
  }
  int found = inWord(highWord, maskUpTo(high % 64));
  if (found >= 0) return found;
  // Whole words strictly between, through the summary of non-empty words.
  for (std::size_t word = highWord; word-- > lowWord + 1;) {
    std::uint64_t summary = presentWords_[word / 64] & maskUpTo(word % 64);
    if (summary == 0) {
      // Skip to the end of the previous summary word.
      word = word - word % 64;
      continue;
    }
    std::size_t top =
        (word / 64) * 64 + 63 - static_cast<std::size_t>(std::countl_zero(summary));
    if (top <= lowWord) break;
    return inWord(top, ~std::uint64_t{0});
  }
  return inWord(lowWord, maskFrom(low % 64));
}

void ActionList::SetPresent(std::size_t time) {
  present_[time / 64] |= std::uint64_t{1} << (time % 64);
  presentWords_[time / 4096] |= std::uint64_t{1} << (time / 64 % 64);
}

void ActionList::ClearPresent(std::size_t time) {
  std::uint64_t& word = present_[time / 64];
  word &= ~(std::uint64_t{1} << (time % 64));
  if (word == 0) {
    presentWords_[time / 4096] &= ~(std::uint64_t{1} << (time / 64 % 64));
  }
}

}  // namespace zuv
