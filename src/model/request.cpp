#include "model/request.h"

#include <algorithm>
#include <type_traits>

#include "model/merge_heap.h"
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

void RequestBand::AppendWithSize(const Record& record, Extra extra) {
  if (!records_) records_.emplace();
  bool sized = HasSizes();
  if (!sized && extra != Extra{}) {
    // The first size that is not 1: the sizes are kept from now on, those
    // of the requests already waiting included.
    if (!sizes_) sizes_.emplace();
    try {
      sizes_->assign(records_->size(), Extra{});
    } catch (...) {
      sizes_->clear();
      throw;
    }
    sized = true;
  }
  records_->push_back(record);
  if (sized) {
    try {
      sizes_->push_back(extra);
    } catch (...) {
      records_->pop_back();
      throw;
    }
  }
  ++size_;
}

void RequestBand::RemoveAnywhere(std::size_t at) {
  bool sized = HasSizes();
  --size_;
  if (at == 0) {
    records_->pop_front();
    if (sized) sizes_->pop_front();
    ++first_;
    if (gone_ > 0) DropGoneFront();
    return;
  }
  // A request passed over because no free resource would take it at the
  // clock of its dispatch is the only one that ever stands before one that
  // leaves: the records before it move, and only those.
  NewEpoch();
  records_->erase(records_->begin() + static_cast<std::ptrdiff_t>(at));
  if (sized) sizes_->erase(sizes_->begin() + static_cast<std::ptrdiff_t>(at));
}

void RequestBand::Clear() {
  if (records_) records_->clear();
  if (sizes_) sizes_->clear();
  size_ = 0;
  gone_ = 0;
  NewEpoch();
}

std::optional<std::size_t> RequestBand::Find(std::uint64_t key) const {
  if (size_ == 0) return std::nullopt;
  // Mostly the request that joined last.
  if (const Record& last = records_->back(); last.key == key) {
    if (last.arrival < 0) return std::nullopt;
    return size_ - 1;
  }
  // Keys grow with the place, departed places keep theirs.
  auto found = std::lower_bound(
      records_->begin(), records_->end(), key,
      [](const Record& record, std::uint64_t k) { return record.key < k; });
  if (found == records_->end() || found->key != key || found->arrival < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(found - records_->begin());
}

void RequestBand::Depart(std::size_t at) {
  (*records_)[at].arrival = -1;
  ++gone_;
  if (at == 0) DropGoneFront();
  // Departed places are kept no longer than they outnumber the waiting:
  // each compaction is paid for by the departures before it.
  if (gone_ > 64 && gone_ > size_ - gone_) Compact();
}

void RequestBand::DropGoneFront() {
  bool sized = HasSizes();
  while (size_ > 0 && records_->front().arrival < 0) {
    records_->pop_front();
    if (sized) sizes_->pop_front();
    --size_;
    --gone_;
    ++first_;
  }
}

void RequestBand::Compact() {
  if (gone_ == 0) return;
  bool sized = HasSizes();
  std::size_t kept = 0;
  for (std::size_t at = 0; at < size_; ++at) {
    if ((*records_)[at].arrival < 0) continue;
    (*records_)[kept] = (*records_)[at];
    if (sized) (*sizes_)[kept] = (*sizes_)[at];
    ++kept;
  }
  records_->resize(kept);
  if (sized) sizes_->resize(kept);
  size_ = kept;
  gone_ = 0;
  NewEpoch();
}

// Walks bands in queue order: each band is in arrival order, and the keys
// of all bands grow with the arrival order, so a heap of the bands by the
// key of the next request of each merges them.
class RequestQueue::Merge {
 public:
  explicit Merge(const std::vector<const RequestBand*>& bands) {
    for (const RequestBand* band : bands) {
      if (band->IsEmpty()) continue;
      heap_.push_back({band->records_->front().key, cursors_.size()});
      cursors_.push_back({band, band->records_->begin(), band->records_->end(), 0});
    }
    std::make_heap(heap_.begin(), heap_.end(), Later);
  }

  bool Done() const { return heap_.empty(); }
  // The earliest request not yet walked.
  Request Next() const {
    const Cursor& cursor = cursors_[heap_.front().cursor];
    return cursor.band->Make(*cursor.record, cursor.at);
  }
  // Its band and place there.
  const RequestBand& band() const { return *cursors_[heap_.front().cursor].band; }
  std::size_t at() const { return cursors_[heap_.front().cursor].at; }

  void Advance() {
    Cursor& cursor = cursors_[heap_.front().cursor];
    do {
      ++cursor.at;
      ++cursor.record;
    } while (cursor.record != cursor.end && cursor.record->arrival < 0);
    if (cursor.record == cursor.end) {
      std::pop_heap(heap_.begin(), heap_.end(), Later);
      heap_.pop_back();
      return;
    }
    // The band's next request is mostly still the earliest: it sinks only
    // as far as it must.
    heap_.front().key = cursor.record->key;
    SiftDownFirst(std::span<Entry>(heap_), Later);
  }

 private:
  using Records = std::deque<RequestBand::Record>;
  struct Cursor {
    const RequestBand* band;
    Records::const_iterator record;
    Records::const_iterator end;
    std::size_t at;
  };
  struct Entry {
    std::uint64_t key;  // of the cursor's record
    std::size_t cursor;
  };
  static bool Later(const Entry& a, const Entry& b) { return a.key > b.key; }

  std::vector<Cursor> cursors_;
  std::vector<Entry> heap_;
};

std::size_t RequestQueue::BandIndex(const std::vector<std::uint16_t>& limits,
                                    std::uint16_t quantity) {
  return static_cast<std::size_t>(
      std::lower_bound(limits.begin(), limits.end(), quantity) -
      limits.begin());
}

void RequestQueue::Prepare(const Service& service) {
  BandsOf(service);
  if (nextOrder_ >= orderLimit_) Renumber();
}

RequestQueue::Bands& RequestQueue::BandsOf(const Service& service) {
  // Growing services_ moves each service's bands, which so stay where they
  // are (BandsFor).
  static_assert(std::is_nothrow_move_constructible_v<Bands>);
  if (service.index() >= services_.size()) services_.resize(service.index() + 1);
  Bands& entry = services_[service.index()];
  if (entry.bands.empty()) {
    entry.bands.assign(entry.limits.size() + 1, RequestBand(&service));
  }
  return entry;
}

std::vector<const RequestBand*> RequestQueue::Selected(
    const std::function<bool(const Service&)>& take) const {
  std::vector<const RequestBand*> bands;
  for (const Bands& entry : services_) {
    if (entry.bands.empty() || !take(*entry.bands.front().service_)) continue;
    for (const RequestBand& band : entry.bands) bands.push_back(&band);
  }
  return bands;
}

namespace {

std::function<bool(const Service&)> InSet(CodeSet codes) {
  return [codes](const Service& service) { return codes.Contains(service.code()); };
}

}  // namespace

void RequestQueue::Renumber() {
  // Departed places would keep their old orders among the new ones.
  for (Bands& entry : services_) {
    for (RequestBand& band : entry.bands) band.Compact();
  }
  std::uint64_t order = 0;
  for (Merge merge(Selected([](const Service&) { return true; }));
       !merge.Done(); merge.Advance()) {
    // The queue's own band, reached through the walk.
    auto& band = const_cast<RequestBand&>(merge.band());
    std::uint64_t& key = (*band.records_)[merge.at()].key;
    key = order++ << 16 | (key & 0xffff);
  }
  nextOrder_ = order;
}

void RequestQueue::ForEach(
    const std::function<void(const Request&)>& visit) const {
  for (Merge merge(Selected([](const Service&) { return true; }));
       !merge.Done(); merge.Advance()) {
    visit(merge.Next());
  }
}

void RequestQueue::ForEach(
    CodeSet codes, const std::function<void(const Request&)>& visit) const {
  for (Merge merge(Selected(InSet(codes))); !merge.Done(); merge.Advance()) {
    visit(merge.Next());
  }
}

void RequestQueue::ForEachOf(
    const Service& service,
    const std::function<void(const Request&)>& visit) const {
  for (Merge merge(Selected([&](const Service& s) { return &s == &service; }));
       !merge.Done(); merge.Advance()) {
    visit(merge.Next());
  }
}

void RequestQueue::PrintForServices(
    TextOutput& out, CodeSet codes,
    const std::function<void()>& beforeLine) const {
  for (Merge merge(Selected(InSet(codes))); !merge.Done(); merge.Advance()) {
    if (beforeLine) beforeLine();
    merge.Next().Print(out);
  }
}

void RequestQueue::RemoveForServices(
    CodeSet codes, const std::function<void(const Request&)>& visit) {
  ForEach(codes, visit);
  for (Bands& entry : services_) {
    if (entry.bands.empty() ||
        !codes.Contains(entry.bands.front().service_->code())) {
      continue;
    }
    for (RequestBand& band : entry.bands) {
      count_ -= band.waiting();
      band.Clear();
    }
  }
}

RequestBand* RequestQueue::BandHolding(const Service& service,
                                       std::uint16_t quantity) {
  if (service.index() >= services_.size()) return nullptr;
  Bands& entry = services_[service.index()];
  if (entry.bands.empty()) return nullptr;
  return &entry.bands[BandFor(entry, quantity)];
}

std::size_t RequestQueue::WaitingOf(const Service& service) const {
  if (service.index() >= services_.size()) return 0;
  std::size_t waiting = 0;
  for (const RequestBand& band : services_[service.index()].bands) {
    waiting += band.waiting();
  }
  return waiting;
}

std::size_t RequestQueue::BandCount(const Service& service) const {
  return service.index() < services_.size()
             ? services_[service.index()].limits.size()
             : 1;
}

void RequestQueue::Clear() {
  for (Bands& entry : services_) {
    for (RequestBand& band : entry.bands) band.Clear();
  }
  count_ = 0;
  nextOrder_ = 0;
}

void RequestQueue::SetBands(const Service& service,
                            std::span<const std::uint16_t> limits) {
  Bands& entry = BandsOf(service);
  Bands bands;
  bands.limits.assign(limits.begin(), limits.end());
  bands.bands.assign(limits.size() + 1, RequestBand(&service));
  // The service's requests already waiting join their bands in queue order.
  std::vector<const RequestBand*> old;
  for (const RequestBand& band : entry.bands) old.push_back(&band);
  for (Merge merge(old); !merge.Done(); merge.Advance()) {
    const RequestBand& from = merge.band();
    const RequestBand::Record& record = (*from.records_)[merge.at()];
    bands.bands[BandIndex(bands.limits, from.QuantityAt(merge.at()))].Append(
        record, {from.WorkSizeAt(merge.at()), from.TripAt(merge.at())});
  }
  entry = std::move(bands);
}

}  // namespace zuv
