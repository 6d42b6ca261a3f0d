/*
 * Keeps a paged table of node pointers in step with two levels of bits: present_ has a bit per
 * slot, words_ a bit per non-zero word of present_. Set and Clear update all three, while the
 * searches read the bits alone. An emptied page first stays in place as kept_, then moves to the
 * chain at spare_, which MakePage draws on before it allocates. Reserve must come before Set,
 * which writes into the page unchecked.
 */
#include "model/time_slots.h"

#include <bit>
#include <new>
#include <utility>

namespace zuv {

// The links are raw pointers in slot 0, unseen by unique_ptr, so each is taken over before its
// page is freed.
TimeSlots::~TimeSlots() {
  while (spare_ != nullptr) {
    std::unique_ptr<ListNode*[]> next(reinterpret_cast<ListNode**>(spare_[0]));
    spare_ = std::move(next);
  }
}

void TimeSlots::MakePage(std::size_t page) {
  // Not the kept page, even when empty: a slot in it may be reserved.
  if (spare_ != nullptr) {
    std::unique_ptr<ListNode*[]> next(reinterpret_cast<ListNode**>(spare_[0]));
    // A page in use must read null for absent slots; left in, the link would come out of Last as a
    // node.
    spare_[0] = nullptr;
    pages_[page] = std::move(spare_);
    spare_ = std::move(next);
    return;
  }
  pages_[page].reset(new ListNode*[kPage]());
}

void TimeSlots::SparePageOf(std::size_t slot) {
  std::size_t page = slot / kPage;
  // A page refilled and emptied again may be kept_ already; going on would spare the very page to
  // be kept.
  if (page == kept_ || !IsEmptyPage(page)) return;
  if (kept_ != kNoPage) SpareIfEmpty(kept_);
  kept_ = page;
}

void TimeSlots::SpareIfEmpty(std::size_t page) {
  std::unique_ptr<ListNode*[]>& emptied = pages_[page];
  if (emptied == nullptr || !IsEmptyPage(page)) return;
  emptied[0] = reinterpret_cast<ListNode*>(spare_.release());
  spare_ = std::move(emptied);
}

bool TimeSlots::IsEmptyPage(std::size_t page) const {
  constexpr std::size_t kWordsPerPage = kPage / 64;
  for (std::size_t word = page * kWordsPerPage; word < (page + 1) * kWordsPerPage;
       ++word) {
    if (present_[word] != 0) return false;
  }
  return true;
}

void TimeSlots::ClearAll() {
  // Only the slots present hold a node; the summary names their words.
  for (std::size_t summary = 0; summary < words_.size(); ++summary) {
    for (std::uint64_t words = words_[summary]; words != 0; words &= words - 1) {
      std::size_t word =
          summary * 64 + static_cast<std::size_t>(std::countr_zero(words));
      for (std::uint64_t bits = present_[word]; bits != 0; bits &= bits - 1) {
        std::size_t slot = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        pages_[slot / kPage][slot % kPage] = nullptr;
      }
      present_[word] = 0;
    }
    words_[summary] = 0;
  }
}

int TimeSlots::HighestIn(std::size_t low, std::size_t high) const {
  if (low <= high) return Highest(low, high);
  // With low 65000 and high 100, slots 0 to 100 come last on the way up, so they are searched
  // first.
  int found = Highest(0, high);
  return found >= 0 ? found : Highest(low, kSlots - 1);
}

int TimeSlots::Highest(std::size_t low, std::size_t high) const {
  std::size_t lowWord = low / 64;
  std::size_t highWord = high / 64;
  auto inWord = [&](std::size_t word, std::uint64_t mask) -> int {
    std::uint64_t bits = present_[word] & mask;
    if (bits == 0) return -1;
    return static_cast<int>(word * 64 + 63 -
                            static_cast<std::size_t>(std::countl_zero(bits)));
  };
  auto maskUpTo = [](std::size_t bit) {
    // Bit 63 is taken apart because a shift by 64 is undefined.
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
    // With word 130 and no bits here, word becomes 128 and the loop's own decrement goes on at
    // 127.
    std::uint64_t summary = words_[word / 64] & maskUpTo(word % 64);
    if (summary == 0) {
      // Skip to the end of the previous summary word.
      word = word - word % 64;
      continue;
    }
    std::size_t top =
        (word / 64) * 64 + 63 - static_cast<std::size_t>(std::countl_zero(summary));
    // The mask has no lower bound, so top may be lowWord, which needs its own mask, or lie below
    // the range.
    if (top <= lowWord) break;
    return inWord(top, ~std::uint64_t{0});
  }
  return inWord(lowWord, maskFrom(low % 64));
}

void TimeSlots::Set(std::size_t time, ListNode* node) {
  pages_[time / kPage][time % kPage] = node;
  present_[time / 64] |= std::uint64_t{1} << (time % 64);
  // Slot 5000 is bit 8 of present_[78], whose summary is bit 14 of words_[1].
  words_[time / 4096] |= std::uint64_t{1} << (time / 64 % 64);
}

void TimeSlots::Clear(std::size_t time) {
  if (auto& page = pages_[time / kPage]) page[time % kPage] = nullptr;
  std::uint64_t& word = present_[time / 64];
  word &= ~(std::uint64_t{1} << (time % 64));
  if (word == 0) {
    words_[time / 4096] &= ~(std::uint64_t{1} << (time / 64 % 64));
    SparePageOf(time);
  }
}

}  // namespace zuv
