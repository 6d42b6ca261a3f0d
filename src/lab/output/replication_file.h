// The file of --out: one CSV row per replication (the replication, every
// run figure beginning with the seed, the notice, then
// service_<code>_<key> and resource_<code>_<key>) after comment lines that
// record what the rows belong to (program version, scenario, its content
// hash, the options, the shard, the labels), a comment line with the number
// of rows, so that a file cut short is told from a whole one, and last the
// digest (64-bit FNV-1a) of every byte before it, so that a file whose rows
// were edited or damaged is told from one as written.
// pandas reads it with read_csv(path, comment='#').
#ifndef ZUV_LAB_OUTPUT_REPLICATION_FILE_H_
#define ZUV_LAB_OUTPUT_REPLICATION_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lab/output/replication_plan.h"
#include "stats/run_figures.h"

namespace zuv::lab {

// 64-bit FNV-1a of the bytes, the scenario's content hash.
std::uint64_t ContentHash(std::string_view bytes);

// The same, over text given in pieces: the digest of what a writer wrote.
class FileDigest {
 public:
  void Add(std::string_view bytes);
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct ReplicationFileHeader {
  std::string version;
  std::string scenario;  // the path given to replicate
  std::uint64_t hash = 0;
  ReplicationPlan plan;
  stats::ScenarioLabels labels;
};

struct ReplicationRow {
  std::size_t replication = 0;
  stats::RunFigures figures;
};

// The comment lines and the CSV header row.
std::string FormatHeader(const ReplicationFileHeader& header);
std::string FormatRow(const ReplicationRow& row);
// The row count and the digest line; `digest` has taken every byte written
// before.
std::string FormatEnd(std::size_t rows, FileDigest digest);

// Thrown by ReadReplicationFile with a Slovak message naming the file.
struct BadReplicationFile {
  std::string message;
};

struct ReplicationFile {
  ReplicationFileHeader header;
  std::string options;  // the recorded options, as written
  // Every line up to the column names, without line ends: what shards
  // merged together must share (but for the shard line).
  std::vector<std::string> headerLines;
  std::vector<ReplicationRow> rows;
};

// Reads the whole text of a file written by FormatHeader, FormatRow and
// FormatEnd, with LF or CR LF line ends; `name` is for messages. Throws
// BadReplicationFile for a file that is not one of these, is cut short, has
// more rows than its end line counts, or holds a figure that no run gives
// (not a finite number, negative, a share above 1, or missing where the
// figure always has a value).
ReplicationFile ReadReplicationFile(std::string_view text, const std::string& name);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_REPLICATION_FILE_H_
