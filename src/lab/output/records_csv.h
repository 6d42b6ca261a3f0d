// The records of runs as two CSV tables, each one header line and one row
// per record: the visits (one row per customer visit) and the resources'
// states (one row per change). Rows are written as they come, through a
// buffer of bounded size, so that no run's records are held whole.
#ifndef ZUV_LAB_OUTPUT_RECORDS_CSV_H_
#define ZUV_LAB_OUTPUT_RECORDS_CSV_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/cli/lab_context.h"
#include "platform/replacing_file.h"

#include "stats/run_figures.h"
#include "stats/visit_records.h"

namespace zuv::lab {

// Where a table's bytes go, a piece at a time.
using CsvSink = std::function<void(std::string_view bytes)>;

// The labels must outlive the writer. A table without a sink is not
// written. Every row starts with the replication and seed given last to
// SetReplication and the seed of the run that starts. Columns of the visits: replication, seed, customer, visit,
// service, service_name, arrival, start, end, wait, work, resource,
// resource_name, quantity, price, queue_at_arrival, outcome; of the
// states: replication, seed, resource, resource_name, time, state,
// customer. Times are elapsed seconds, quantities in the service's unit,
// prices in money units (what the request pays if
// started: quantity x price), every number the shortest text that reads back
// as its exact value; a value a record lacks is an empty field.
class RecordsCsv final : public stats::RecordSink {
 public:
  RecordsCsv(const stats::ScenarioLabels& labels, CsvSink visits, CsvSink states);

  // The replication whose run comes next (0 until set).
  void SetReplication(std::size_t replication) { replication_ = replication; }
  void RunStarts(std::uint32_t seed) override;
  void Visit(const stats::VisitRecord& record) override;
  void State(const stats::StateRecord& record) override;
  // Hands on what the buffers hold; call it at the end.
  void Flush();

 private:
  struct Table {
    CsvSink sink;
    std::string buffer;
    void Add(const std::string& line);
    void Flush();
  };

  const stats::ScenarioLabels* labels_;
  Table visits_;
  Table states_;
  std::size_t replication_ = 0;
  std::string run_ = "0,0";  // "replication,seed" of the present run
};

// The --records and --states files of a command (kRecordsOption,
// kStatesOption), written as the runs go and put in place by Commit once
// complete. The context, the labels and the names must outlive it.
class RecordsFiles {
 public:
  // Either name may be null: that table is not written.
  RecordsFiles(LabContext& context, const stats::ScenarioLabels& labels,
               const std::string* visits, const std::string* states);
  // The writer, or null when neither file was asked for.
  RecordsCsv* csv() { return csv_ ? &*csv_ : nullptr; }
  // Hands the rows still buffered to the files and returns those files,
  // to be put in place with the command's other outputs.
  std::vector<ReplacingFile*> Flushed();

 private:
  std::optional<ReplacingFile> visits_;
  std::optional<ReplacingFile> states_;
  std::optional<RecordsCsv> csv_;
};

// The words of an outcome and of a state as the tables write them.
std::string_view OutcomeKey(stats::Outcome outcome);
std::string_view StateKey(stats::ResourceState state);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_RECORDS_CSV_H_
