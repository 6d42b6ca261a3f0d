#include "model/action.h"

#include <bit>
#include <new>

#include "model/resource.h"
#include "model/service.h"
#include "platform/text_output.h"

namespace zuv {

void Action::Release() const { resource_->SetFree(); }

void Action::Print(TextOutput& out) const {
  char spare[TextOutput::kLongLine];  // at most 5 + 5 + 59 characters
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

ClockValue ActionList::EndOf(const ListNode& node) {
  return As<Action>(node.item)->endTime();
}

void ActionList::InsertSorted(std::unique_ptr<Action> action) {
  if (!action) return;
  ClockValue end = action->endTime();
  // While the list is in order, the actions that the new one goes after are
  // exactly those ending 0 to 32766 seconds before it; it goes after the
  // last of the nearest such end time. With none, it becomes the first.
  // Often the list is empty, or the new action goes after the last one.
  ListNode* before = last_;
  if (before != nullptr && !NotBefore(end, EndOf(*before))) {
    before = lastOfTime_[end];
    if (before == nullptr) {
      int time = PresentBefore(end);
      if (time >= 0) before = lastOfTime_[static_cast<std::size_t>(time)];
    }
  }
  auto* node = new ListNode;
  node->item = action.release();
  LinkAfter(before, node);
}

std::unique_ptr<Action> ActionList::PopDue(ClockValue now) {
  if (first_ == nullptr || !NotBefore(now, EndOf(*first_))) return nullptr;
  return std::unique_ptr<Action>(As<Action>(Detach(first_).release()));
}

void ActionList::PrintForResources(TextOutput& out, CodeSet codes) {
  for (ListItem* item = First(); item != nullptr; item = Next()) {
    auto* action = As<Action>(item);
    if (codes.Contains(action->resource()->GetCode())) action->Print(out);
  }
}

void ActionList::Linked(ListNode& node) {
  // Insertion puts a node after every node of its end time, so it is the
  // last of them.
  ClockValue end = EndOf(node);
  lastOfTime_[end] = &node;
  SetPresent(end);
}

void ActionList::Unlinking(ListNode& node) {
  ClockValue end = EndOf(node);
  if (lastOfTime_[end] != &node) return;
  if (node.prev != nullptr && EndOf(*node.prev) == end) {
    lastOfTime_[end] = node.prev;
  } else {
    lastOfTime_[end] = nullptr;
    ClearPresent(end);
  }
}

int ActionList::PresentBefore(ClockValue time) const {
  // The window time-32766 .. time-1, split where it wraps below 0.
  std::size_t high = static_cast<ClockValue>(time - 1);
  std::size_t low = static_cast<ClockValue>(time - 32766);
  if (low <= high) return HighestPresent(low, high);
  int found = HighestPresent(0, high);
  return found >= 0 ? found : HighestPresent(low, kTimes - 1);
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

void ActionList::SetPresent(ClockValue time) {
  present_[time / 64] |= std::uint64_t{1} << (time % 64);
  presentWords_[time / 4096] |= std::uint64_t{1} << (time / 64 % 64);
}

void ActionList::ClearPresent(ClockValue time) {
  std::uint64_t& word = present_[time / 64];
  word &= ~(std::uint64_t{1} << (time % 64));
  if (word == 0) {
    presentWords_[time / 4096] &= ~(std::uint64_t{1} << (time / 64 % 64));
  }
}

}  // namespace zuv
