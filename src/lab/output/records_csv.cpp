/*
 * Streams visit and state records into two CSV tables, each through its own buffer. A run is
 * announced by RunStarts, which fixes the first two fields of the rows that follow; Visit and
 * State then format one row each, and Table passes the buffer to its sink when it is full. The
 * last rows leave only on Flush, which RecordsFiles::Flushed calls before handing over its files.
 * An empty sink switches its table off.
 */
#include "lab/output/records_csv.h"

#include <utility>

#include "lab/output/data_format.h"

namespace zuv::lab {
namespace {

// The size at which a buffer is handed on, 65536 bytes; it can be exceeded by the last line added,
// because lines are not split.
constexpr std::size_t kBufferSize = std::size_t{1} << 16;

}  // namespace

// A value outside the enum gives an empty field instead of a wrong word.
std::string_view OutcomeKey(stats::Outcome outcome) {
  switch (outcome) {
    case stats::Outcome::kServed: return "served";
    case stats::Outcome::kInService: return "in_service";
    case stats::Outcome::kWaiting: return "waiting";
    case stats::Outcome::kReleased: return "released";
    case stats::Outcome::kCleared: return "cleared";
    case stats::Outcome::kGaveUp: return "gave_up";
    case stats::Outcome::kTurnedAway: return "turned_away";
  }
  return {};
}

std::string_view StateKey(stats::ResourceState state) {
  switch (state) {
    case stats::ResourceState::kBusy: return "busy";
    case stats::ResourceState::kHeld: return "held";
    case stats::ResourceState::kFree: return "free";
  }
  return {};
}

void RecordsCsv::Table::Add(const std::string& line) {
  if (!sink) return;
  buffer += line;
  if (buffer.size() >= kBufferSize) Flush();
}

void RecordsCsv::Table::Flush() {
  if (!sink || buffer.empty()) return;
  // The sink gets a view of the buffer, which is good only during the call, since the buffer is
  // cleared right after it.
  sink(buffer);
  buffer.clear();
}

RecordsCsv::RecordsCsv(const stats::ScenarioLabels& labels, CsvSink visits, CsvSink states)
    : labels_(&labels) {
  visits_.sink = std::move(visits);
  states_.sink = std::move(states);
  // The headers go through the buffers like rows, so a table without a single record still has its
  // header after Flush. The order of the names must match the order in which Visit and State add
  // their fields.
  visits_.Add(
      "replication,seed,customer,visit,service,service_name,arrival,start,end,wait,work,"
      "resource,resource_name,quantity,price,queue_at_arrival,outcome\n");
  states_.Add("replication,seed,resource,resource_name,time,state,customer\n");
}

void RecordsCsv::RunStarts(std::uint32_t seed) {
  // The replication is read here, not at each row, so SetReplication has to come before the run
  // starts. Replication 3 with seed 42 gives "3,42".
  run_ = std::to_string(replication_) + "," + std::to_string(seed);
}

void RecordsCsv::Visit(const stats::VisitRecord& record) {
  if (!visits_.sink) return;
  const stats::ServiceLabel& service = labels_->services[record.service];
  CsvRow row;
  // run_ already holds two fields and their comma, so it goes in as Plain; Text would quote it
  // into a single field.
  row.Plain(run_)
      .Count(static_cast<std::int64_t>(record.customer))
      .Count(record.visit)
      .Count(service.code)
      .Text(service.name)
      .Number(record.arrival)
      .Number(record.start)
      .Number(record.end)
      .Number(record.wait)
      .Number(record.work);
  // A negative index means that the visit has no resource. Two empty fields then stand in for code
  // and name, so that the later columns do not shift.
  if (record.resource >= 0) {
    const stats::ResourceLabel& resource =
        labels_->resources[static_cast<std::size_t>(record.resource)];
    row.Count(resource.code).Text(resource.name);
  } else {
    row.Plain("").Plain("");
  }
  // Quantities are held in hundredths and prices in ten-thousandths: 250 is written as 2.5 and a
  // price of 125000 as 12.5. Dividing by a double keeps the fraction.
  row.Number(record.quantity / 100.0)
      .Number(static_cast<double>(record.price) / 10000.0)
      .Count(static_cast<std::int64_t>(record.queueAtArrival))
      .Plain(OutcomeKey(record.outcome));
  visits_.Add(row.Line());
}

void RecordsCsv::State(const stats::StateRecord& record) {
  if (!states_.sink) return;
  const stats::ResourceLabel& resource = labels_->resources[record.resource];
  CsvRow row;
  row.Plain(run_)
      .Count(resource.code)
      .Text(resource.name)
      .Number(record.time)
      .Plain(StateKey(record.state))
      .Count(static_cast<std::int64_t>(record.customer));
  states_.Add(row.Line());
}

void RecordsCsv::Flush() {
  visits_.Flush();
  states_.Flush();
}

RecordsFiles::RecordsFiles(LabContext& context, const stats::ScenarioLabels& labels,
                           const std::string* visits, const std::string* states) {
  // csv_ stays empty here, so csv() returns null and Flushed an empty list.
  if (visits == nullptr && states == nullptr) return;
  CsvSink toVisits, toStates;
  if (visits != nullptr) {
    visits_.emplace(context.platform, *visits);
    // The sink captures `this`, so the object must stay where it was built: a moved or copied one
    // would still write through the old address.
    toVisits = [this](std::string_view bytes) { visits_->Write(bytes); };
  }
  if (states != nullptr) {
    states_.emplace(context.platform, *states);
    toStates = [this](std::string_view bytes) { states_->Write(bytes); };
  }
  csv_.emplace(labels, std::move(toVisits), std::move(toStates));
}

std::vector<ReplacingFile*> RecordsFiles::Flushed() {
  std::vector<ReplacingFile*> files;
  if (!csv_) return files;
  // The buffered rows must reach the files before these are put in place, or the tables would lack
  // their ends. The pointers returned refer to members and are valid only while this object lives.
  csv_->Flush();
  if (visits_) files.push_back(&*visits_);
  if (states_) files.push_back(&*states_);
  return files;
}

}  // namespace zuv::lab
