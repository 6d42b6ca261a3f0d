#include "model/time_slots.h"

#include <bit>
#include <new>
#include <vector>

#include "model/block_pool.h"

namespace zuv {

namespace {

// Tables given back by slot sets that are gone, all null again, for the next
// ones made on the same thread: a run makes two, and zeroing half a
// megabyte each time would cost more than a short run itself.
thread_local bool cacheGone = false;

struct TableCache {
  static constexpr std::size_t kKept = 4;
  std::vector<void*> tables;

  ~TableCache() {
    for (void* table : tables) std::free(table);
    cacheGone = true;
  }
};

thread_local TableCache cache;

void* TakeTable(std::size_t size) {
#ifndef ZUV_PLAIN_ALLOCATION
  if (!cacheGone && !cache.tables.empty()) {
    void* table = cache.tables.back();
    cache.tables.pop_back();
    return table;
  }
#endif
  // All bits zero is a null pointer on every platform the program builds
  // on; the system zeroes a fresh table's pages only as they are touched.
  void* table = std::calloc(1, size);
  if (table == nullptr) throw std::bad_alloc();
  return table;
}

void GiveTable(void* table) noexcept {
#ifndef ZUV_PLAIN_ALLOCATION
  if (!cacheGone && cache.tables.size() < TableCache::kKept) {
    try {
      cache.tables.push_back(table);
      return;
    } catch (const std::bad_alloc&) {
    }
  }
#endif
  std::free(table);
}

}  // namespace

TimeSlots::TimeSlots()
    : table_(static_cast<Table*>(TakeTable(sizeof(Table)))) {}

TimeSlots::~TimeSlots() {
  // Back to all zero: only the slots present can hold a node, and the
  // summary names the words that hold them.
  for (std::size_t summary = 0; summary < kWords / 64; ++summary) {
    for (std::uint64_t words = table_->words[summary]; words != 0;
         words &= words - 1) {
      std::size_t word =
          summary * 64 + static_cast<std::size_t>(std::countr_zero(words));
      for (std::uint64_t bits = table_->present[word]; bits != 0;
           bits &= bits - 1) {
        table_->last[word * 64 +
                     static_cast<std::size_t>(std::countr_zero(bits))] = nullptr;
      }
      table_->present[word] = 0;
    }
    table_->words[summary] = 0;
  }
  GiveTable(table_);
}

int TimeSlots::HighestIn(std::size_t low, std::size_t high) const {
  if (low <= high) return Highest(low, high);
  int found = Highest(0, high);
  return found >= 0 ? found : Highest(low, kSlots - 1);
}

int TimeSlots::Highest(std::size_t low, std::size_t high) const {
  std::size_t lowWord = low / 64;
  std::size_t highWord = high / 64;
  auto inWord = [&](std::size_t word, std::uint64_t mask) -> int {
    std::uint64_t bits = table_->present[word] & mask;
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
    std::uint64_t summary = table_->words[word / 64] & maskUpTo(word % 64);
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

void TimeSlots::Set(std::size_t time, ListNode* node) {
  table_->last[time] = node;
  table_->present[time / 64] |= std::uint64_t{1} << (time % 64);
  table_->words[time / 4096] |= std::uint64_t{1} << (time / 64 % 64);
}

void TimeSlots::Clear(std::size_t time) {
  table_->last[time] = nullptr;
  std::uint64_t& word = table_->present[time / 64];
  word &= ~(std::uint64_t{1} << (time % 64));
  if (word == 0) {
    table_->words[time / 4096] &= ~(std::uint64_t{1} << (time / 64 % 64));
  }
}

}  // namespace zuv
