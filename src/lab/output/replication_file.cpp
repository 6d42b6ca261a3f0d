/*
 * Writes replication results as text and reads that text back, refusing what does not match. A
 * writer emits FormatHeader, then one FormatRow per replication, then FormatEnd, and feeds the
 * header and rows to a FileDigest on the way, because FormatEnd seals them with it.
 * ReadReplicationFile walks the text once in the same order with a Reader, which holds the
 * position and throws BadReplicationFile at the first mismatch. Both directions rely on the order
 * of Columns, so the labels in the header decide how wide a row is, and a change of layout has to
 * be made on both sides.
 */
#include "lab/output/replication_file.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>

#include "lab/output/data_format.h"
#include "lab/output/figure_names.h"

namespace zuv::lab {
namespace {

constexpr std::string_view kMagic = "# zuvlab replications";
constexpr std::string_view kVersion = "# version: ";
constexpr std::string_view kScenario = "# scenario: ";
constexpr std::string_view kHash = "# hash: fnv1a64:";
constexpr std::string_view kOptions = "# options: ";
constexpr std::string_view kShard = "# shard: ";
constexpr std::string_view kService = "# service: ";
constexpr std::string_view kResource = "# resource: ";
constexpr std::string_view kEnd = "# end: ";
constexpr std::string_view kDigest = "# digest: fnv1a64:";

// The column order is a contract: FormatRow writes its fields in it and ReadReplicationFile finds
// them by position. AllFigures also lists the run figures, which are skipped there because they
// already stand before the notice.
std::vector<std::string> Columns(const stats::ScenarioLabels& labels) {
  std::vector<std::string> columns = {"replication"};
  for (const stats::RunFigure& figure : stats::kRunFigures) columns.emplace_back(figure.key);
  columns.emplace_back("notice");
  for (FigureRef figure : AllFigures(labels)) {
    if (figure.section != Section::kRun) columns.push_back(FigureName(labels, figure));
  }
  return columns;
}

// The first figure one list of columns has and the other lacks.
std::string ColumnDifference(const std::vector<std::string>& written,
                             const std::vector<std::string>& expected) {
  auto has = [](const std::vector<std::string>& columns, const std::string& column) {
    for (const std::string& c : columns) {
      if (c == column) return true;
    }
    return false;
  };
  // A missing column is named before a surplus one. With {replication, a} written and
  // {replication, b} expected, the answer is that b is missing. The last return is meant for lists
  // already known to differ.
  for (const std::string& column : expected) {
    if (!has(written, column)) return "chyba stlpec " + column;
  }
  for (const std::string& column : written) {
    if (!has(expected, column)) return "navyse je stlpec " + column;
  }
  return "stlpce su v inom poradi";
}

// The result includes its line end, which is why FormatHeader adds none after it.
std::string Join(const std::vector<std::string>& fields) {
  CsvRow row;
  for (const std::string& field : fields) row.Text(field);
  return row.Line();
}

class Reader {
 public:
  // Keeps a view of the text and a reference to the name, so both must outlive the reader.
  Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  [[noreturn]] void Bad(const std::string& what) const {
    throw BadReplicationFile{name_ + ": " + what};
  }
  [[noreturn]] void NotOurs() const {
    Bad("nie je subor replikacii zuvlab (z replicate --out)");
  }
  [[noreturn]] void CutShort() const { Bad("subor je neuplny (konci predcasne)"); }

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t position() const { return pos_; }
  bool StartsWith(std::string_view prefix) const {
    return text_.substr(pos_, prefix.size()) == prefix;
  }
  // The rest of the line after `prefix`, which must begin it.
  std::string Line(std::string_view prefix) {
    // The line feed is looked for before the prefix, so a last line without one counts as cut
    // short even if it also begins wrongly. A matching prefix contains no line feed, so the length
    // below cannot wrap: for "# end: 20" it is 9 - 7 = 2 characters.
    if (AtEnd()) CutShort();
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) CutShort();
    if (!StartsWith(prefix)) NotOurs();
    std::string line(text_.substr(pos_ + prefix.size(), end - pos_ - prefix.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF line ends
    pos_ = end + 1;
    return line;
  }
  std::vector<std::string> Record() {
    std::vector<std::string> fields;
    if (!ReadCsvRecord(text_, pos_, fields)) CutShort();
    return fields;
  }
  // For header lines whose content is CSV, such as a scenario path or a label's name, which may be
  // quoted; Line would hand the quotes back as text.
  std::vector<std::string> RecordAfter(std::string_view prefix) {
    if (AtEnd()) CutShort();
    if (!StartsWith(prefix)) NotOurs();
    pos_ += prefix.size();
    return Record();
  }

  // The lines read so far, without their line ends.
  std::vector<std::string> LinesSoFar() const {
    std::vector<std::string> lines;
    // Needs pos_ to stand just after a line feed. The CR is dropped as in Line, so that LF and CR
    // LF copies of one file give equal header lines.
    for (std::size_t from = 0; from < pos_;) {
      std::size_t end = text_.find('\n', from);
      std::string line(text_.substr(from, end - from));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      from = end + 1;
    }
    return lines;
  }

 private:
  std::string_view text_;
  const std::string& name_;
  std::size_t pos_ = 0;
};

// The whole text has to be the number. from_chars stops at the first foreign character, so "12x"
// is caught by comparing the end, while an empty or overflowing text is caught by the error code.
template <typename Int>
bool ParseInt(const std::string& text, Int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// from_chars accepts inf and nan, hence the test for a finite value.
bool ParseValue(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// What a figure of a replication's row may be.
struct FigureRule {
  bool mayBeMissing = false;    // an empty field: no value
  bool share = false;           // at most 1
  bool money = false;           // at most kMostMoney
  bool loss = false;            // may be below 0 (down to -kMostMoney)
};

// Entry k must describe the k-th value that ReadReplicationFile collects: the run figures, then
// the services' and then the resources', in label order. A money figure may be negative when its
// key is profit.
std::vector<FigureRule> Rules(const stats::ScenarioLabels& labels) {
  std::vector<FigureRule> rules;
  for (FigureRef figure : AllFigures(labels)) {
    const stats::FigureKind kind = FigureKindOf(figure.section, figure.key);
    const bool money = kind == stats::FigureKind::kMoney;
    rules.push_back({FigureMayBeMissing(figure.section, figure.key),
                     kind == stats::FigureKind::kShare, money,
                     money && FigureKey(figure.section, figure.key) == "profit"});
  }
  return rules;
}

// Reads the options as OptionsText writes them: pairs of an option and its
// value, in that order; anything else, or in another order, is refused.
bool ParseOptions(const std::string& text, ReplicationPlan& plan) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  if (words.size() % 2 != 0) return false;
  for (std::size_t w = 0; w < words.size(); w += 2) {
    const std::string& option = words[w];
    const std::string& value = words[w + 1];
    bool ok = true;
    if (option == "-n") {
      ok = ParseInt(value, plan.count);
    } else if (option == "--seed-from") {
      ok = ParseInt(value, plan.seedFrom);
    } else if (option == "--precision") {
      // OptionsText writes a percent sign after the bound, so "5%" gives 5 and a bare "5" is
      // refused.
      std::string percent = value;
      double number = 0;
      ok = !percent.empty() && percent.back() == '%';
      if (ok) percent.pop_back();
      ok = ok && ParseValue(percent, number) && std::isfinite(number);
      plan.precisionPercent = number;
    } else if (option == "--metric") {
      plan.metric = value;
    } else if (option == "--max") {
      ok = ParseInt(value, plan.max);
    } else if (option == "--until") {
      std::int64_t until = 0;
      ok = ParseInt(value, until);
      plan.span.until = until;
    } else if (option == "--warmup") {
      ok = ParseInt(value, plan.span.warmup);
    } else if (option == "--arrivals" || option == "--work" || option == "--time") {
      // OptionsText passes these same keys to RuleName, so a name is looked up under the key it
      // was written with. For an unknown name 0 is stored, but the pair is refused below.
      const std::uint8_t key = option == "--arrivals" ? 4 : option == "--work" ? 5 : 6;
      const int named = RuleValueNamed(key, value);
      ok = named >= 0;
      const auto rule = static_cast<std::uint16_t>(named < 0 ? 0 : named);
      if (key == 4) plan.rules.arrivals = static_cast<ArrivalRule>(rule);
      if (key == 5) plan.rules.work = static_cast<WorkRule>(rule);
      if (key == 6) plan.rules.time = static_cast<TimeRule>(rule);
    } else if (option == "--cost") {
      const std::size_t eq = value.find('=');
      int code = 0;
      double perHour = 0;
      // emplace tells whether the code was new, so a second cost for the same code is refused, not
      // ignored. "3=12.5" stores 12.5 under code 3.
      ok = eq != std::string::npos && ParseInt(value.substr(0, eq), code) &&
           ParseValue(value.substr(eq + 1), perHour) &&
           plan.figures.costPerHour.emplace(code, perHour).second;
    } else if (option == "--within") {
      ok = ParseValue(value, plan.figures.within);
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  // Writing the plan out again catches what the loop lets through: a different order, a repeated
  // option, another spelling of a number. "-n 050" is read as 50 but written as "-n 50", so it is
  // refused. An option added to OptionsText has to be added to the loop as well.
  return plan.OptionsText() == text;
}

// The text with CR LF line ends as LF: a file whose only change is its
// line ends keeps its digest.
std::string WithLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR without a line feed after it is content and stays: "a\r\nb" becomes "a\nb", but "a\rb"
    // is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// The digest of a file's text up to its digest line.
std::string Digest(std::string_view text) {
  // Sixteen hex digits and the terminating zero. Padding keeps leading zeros, so the text can be
  // compared with the one FormatEnd writes.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(ContentHash(text)));
  return hex;
}

}  // namespace

void FileDigest::Add(std::string_view bytes) {
  for (char c : bytes) {
    // Without the cast a signed char from 0x80 up would be sign-extended and flip the upper bits
    // of the hash as well. The product wraps modulo 2^64, as FNV intends.
    hash_ ^= static_cast<unsigned char>(c);
    hash_ *= 0x100000001b3ull;
  }
}

// Equals a FileDigest fed the same bytes in pieces, so the reader can check in one call what a
// writer summed up as it went.
std::uint64_t ContentHash(std::string_view bytes) {
  FileDigest digest;
  digest.Add(bytes);
  return digest.value();
}

// The reader expects exactly this order of lines. The hash is padded because the reader refuses
// any length but 16, and the scenario goes through CsvField because it is read back as a CSV
// record of one field.
std::string FormatHeader(const ReplicationFileHeader& header) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(header.hash));
  std::string out = std::string(kMagic) + "\n";
  out += std::string(kVersion) + header.version + "\n";
  out += std::string(kScenario) + CsvField(header.scenario) + "\n";
  out += std::string(kHash) + hash + "\n";
  out += std::string(kOptions) + header.plan.OptionsText() + "\n";
  out += std::string(kShard) + std::to_string(header.plan.shard) + "/" +
         std::to_string(header.plan.shards) + "\n";
  for (const stats::ServiceLabel& s : header.labels.services) {
    out += std::string(kService) + Join({std::to_string(s.code), s.name, s.unit});
  }
  for (const stats::ResourceLabel& r : header.labels.resources) {
    out += std::string(kResource) +
           Join({std::to_string(r.code), r.name, std::to_string(r.service)});
  }
  out += Join(Columns(header.labels));
  return out;
}

// The figures must have as many services and resources as the header has labels; otherwise the
// reader refuses the row for its number of fields.
std::string FormatRow(const ReplicationRow& row) {
  const stats::RunFigures& f = row.figures;
  CsvRow line;
  line.Count(static_cast<std::int64_t>(row.replication));
  for (double v : f.run) line.Number(v);
  line.Text(f.notice);
  for (const stats::ServiceRow& s : f.services) {
    for (double v : s) line.Number(v);
  }
  for (const stats::ResourceRow& r : f.resources) {
    for (double v : r) line.Number(v);
  }
  return line.Line();
}

// The digest comes by value, so the caller's own stays as it was. The count line is added before
// the value is taken and is therefore covered; the digest line itself is not.
std::string FormatEnd(std::size_t rows, FileDigest digest) {
  std::string end = std::string(kEnd) + std::to_string(rows) + "\n";
  digest.Add(end);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.value()));
  return end + std::string(kDigest) + hex + "\n";
}

ReplicationFile ReadReplicationFile(std::string_view text, const std::string& name) {
  Reader in(text, name);
  ReplicationFile file;
  ReplicationFileHeader& h = file.header;
  if (in.AtEnd()) in.Bad("subor je prazdny");
  in.Line(kMagic);
  h.version = in.Line(kVersion);
  {
    std::vector<std::string> scenario = in.RecordAfter(kScenario);
    if (scenario.size() != 1) in.NotOurs();
    h.scenario = scenario[0];
  }
  std::string hash = in.Line(kHash);
  auto [hend, hec] = std::from_chars(hash.data(), hash.data() + hash.size(), h.hash, 16);
  // from_chars would also take a shorter number such as "ff", so the length is tested too.
  if (hash.size() != 16 || hec != std::errc() || hend != hash.data() + hash.size()) in.NotOurs();
  file.options = in.Line(kOptions);
  if (!ParseOptions(file.options, h.plan)) in.NotOurs();
  std::string shard = in.Line(kShard);
  std::size_t slash = shard.find('/');
  // Shards count from 0, so 2/3 passes and 3/3 does not. Zero shards are refused because the count
  // serves as the step in ReplicationPlan::Replications, which would not advance.
  if (slash == std::string::npos || !ParseInt(shard.substr(0, slash), h.plan.shard) ||
      !ParseInt(shard.substr(slash + 1), h.plan.shards) || h.plan.shards == 0 ||
      h.plan.shard >= h.plan.shards) {
    in.NotOurs();
  }
  // Both loops may find nothing. Each ends at the first line with another prefix, so the services
  // have to come before the resources.
  while (in.StartsWith(kService)) {
    std::vector<std::string> f = in.RecordAfter(kService);
    stats::ServiceLabel label;
    if (f.size() != 3 || !ParseInt(f[0], label.code)) in.NotOurs();
    label.name = f[1];
    label.unit = f[2];
    h.labels.services.push_back(std::move(label));
  }
  while (in.StartsWith(kResource)) {
    std::vector<std::string> f = in.RecordAfter(kResource);
    stats::ResourceLabel label;
    if (f.size() != 3 || !ParseInt(f[0], label.code) || !ParseInt(f[2], label.service)) {
      in.NotOurs();
    }
    label.name = f[1];
    h.labels.resources.push_back(std::move(label));
  }
  if (in.AtEnd()) in.CutShort();
  // The expected names are built from the labels just read, so the comparison also ties the label
  // lines to the column row.
  const std::vector<std::string> columns = Columns(h.labels);
  const std::vector<std::string> written = in.Record();
  if (written != columns) {
    if (written.empty() || written[0] != columns[0]) in.NotOurs();
    // A file of another version of zuvlab, whose figures were others.
    in.Bad("subor ma ine ukazovatele, nez pozna tato verzia zuvlab (" +
           ColumnDifference(written, columns) + "): zopakujte replicate touto verziou");
  }
  file.headerLines = in.LinesSoFar();

  const std::size_t services = h.labels.services.size();
  const std::size_t resources = h.labels.resources.size();
  const std::vector<FigureRule> rules = Rules(h.labels);
  for (;;) {
    if (in.AtEnd()) in.CutShort();
    // Tested before reading a record, as the end line would otherwise be read as a row.
    if (in.StartsWith(kEnd)) break;
    std::vector<std::string> f = in.Record();
    const std::string rowName = "riadok replikacie " + std::to_string(file.rows.size() + 1);
    if (f.size() != columns.size()) {
      in.Bad(rowName + " nema " + std::to_string(columns.size()) + " poli");
    }
    ReplicationRow row;
    if (!ParseInt(f[0], row.replication)) {
      in.Bad(rowName + ", pole replication: '" + f[0] + "' nie je cele cislo");
    }
    row.figures.notice = f[1 + stats::kRunFigures.size()];
    row.figures.services.resize(services);
    row.figures.resources.resize(resources);
    // The pointers lead into row's own vectors, so these get their final size first, and row is
    // moved away after the last write through a pointer.
    std::vector<double*> values;
    for (double& v : row.figures.run) values.push_back(&v);
    for (stats::ServiceRow& s : row.figures.services) {
      for (double& v : s) values.push_back(&v);
    }
    for (stats::ResourceRow& r : row.figures.resources) {
      for (double& v : r) values.push_back(&v);
    }
    // Were there 10 run figures, values[9] would come from field 10 and values[10] from field 12,
    // passing over the notice in field 11.
    for (std::size_t k = 0; k < values.size(); ++k) {
      // The run's figures, the notice, then the rows' figures.
      const std::size_t column = k < stats::kRunFigures.size() ? 1 + k : 2 + k;
      const std::string& text = f[column];
      const std::string field = rowName + ", pole " + columns[column];
      // An empty field becomes NaN where the figure may lack a value. ParseValue refuses a written
      // nan, so the range tests further down see finite numbers.
      if (text.empty()) {
        if (!rules[k].mayBeMissing) in.Bad(field + " je prazdne");
        *values[k] = std::numeric_limits<double>::quiet_NaN();
      } else if (!ParseValue(text, *values[k])) {
        in.Bad(field + ": '" + text + "' nie je cislo");
      } else if (*values[k] < 0 && !rules[k].loss) {
        in.Bad(field + ": '" + text + "' je zaporne");
      } else if (rules[k].money && std::fabs(*values[k]) > stats::kMostMoney) {
        in.Bad(field + ": '" + text + "' je mimo rozsahu, v ktorom sa peniaze scitaju presne");
      } else if (rules[k].share && *values[k] > 1) {
        in.Bad(field + ": '" + text + "' je viac ako 1");
      }
    }
    file.rows.push_back(std::move(row));
  }
  std::string end = in.Line(kEnd);
  std::size_t count = 0;
  if (!ParseInt(end, count)) in.NotOurs();
  // A mismatch either way is refused, but only a count above the rows read is called incomplete: 3
  // rows under an end line of 5.
  if (count != file.rows.size()) {
    in.Bad(std::string(count > file.rows.size() ? "subor je neuplny: " : "") +
           "pocet riadkov replikacii je " + std::to_string(file.rows.size()) +
           ", ale posledny riadok hlasi " + std::to_string(count));
  }
  // The position after the end line and before the digest line bounds the same stretch that
  // FormatEnd digests.
  std::size_t digested = in.position();
  std::string digest = in.Line(kDigest);
  if (digest != Digest(WithLineFeeds(text.substr(0, digested)))) {
    in.Bad("obsah suboru nesedi s jeho digestom (riadky boli zmenene alebo poskodene)");
  }
  // The digest does not cover what follows its own line, so appended text, such as a second file
  // joined on, has to be refused here.
  if (!in.AtEnd()) in.Bad("za koncom suboru nasleduje dalsi text");
  return file;
}

}  // namespace zuv::lab
