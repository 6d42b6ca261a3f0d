/*
 * Runs one scenario under many seeds and prints a summary of its figures, on request also writing
 * a row for each replication that can be merged later. ParsePlan turns the options into a
 * ReplicationPlan, which gives the replication numbers and through them the seeds, and
 * ReplicationSummary tells how many more replications it wants. ReplicateCommand makes each such
 * stage in one of three ways: one by one with records, singly on several threads, or in whole
 * chunks. All three hand their results over in replication order to the summary and to the row
 * file, and the files are finished together with the report.
 */
#include <cmath>
#include <memory>
#include <optional>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/csv_table.h"
#include "lab/output/data_format.h"
#include "lab/output/figure_names.h"
#include "lab/output/progress.h"
#include "lab/output/records_csv.h"
#include "lab/output/replication_file.h"
#include "lab/experiment/replication_pool.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/experiment/scenario_run.h"
#include "lab/output/replication_summary.h"
#include "lab/commands/scenario_loading.h"
#include "platform/fatal.h"
#include "stats/figures_tally.h"

namespace zuv::lab {
namespace {

constexpr Option kOptions[] = {
    kReplicationsOption.WithHelp("pocet replikacii (pri --precision pilot, aspon 20)\n"),
    kSeedFromOption,
    kJobsOption.WithHelp("pocet vlakien (predvolene vsetky jadra); vysledok je\n"
                         "rovnaky pre kazde J\n"),
    kUntilOption.WithHelp("kazdy beh az po tento cas (kroky, kym dalsi skonci pred\n"
                          "nim) namiesto cielov scenara\n"),
    kWarmupOption,
    {"--precision", "P%",
     "dvojstupnovy postup: z pilota -n replikacii urci, kolko\n"
     "dalsich treba, aby chyba priemeru ukazovatela bola\n"
     "s 95 % istotou najviac P % (polsirka najviac P/(1+P) %\n"
     "priemeru); suhrn je z tych dalsich, bez pilota\n"},
    {"--metric", "NAZOV",
     "ukazovatel pre --precision (predvolene revenue; aj napr.\n"
     "service_1_wait_mean, resource_10_utilisation)\n"},
    {"--max", "M",
     "najviac replikacii s pilotom pri --precision (aspon 40,\n"
     "predvolene 1000)\n"},
    {"--out", "SUBOR.csv", "zapise jeden riadok na replikaciu (pre zuvlab merge)\n"},
    {"--shard", "K/N",
     "len replikacie i, kde i mod N = K (beh na viacerych\n"
     "strojoch; zluci ich zuvlab merge)\n"},
    kRecordsOption.WithHelp("zapise jeden riadok CSV na navstevu zakaznika v kazdej\n"
                            "replikacii (ako zuvlab records -n N); replikacie potom\n"
                            "idu po poradi v jednom vlakne\n"),
    kStatesOption,
    kFormatOption,
    kTableOption.WithHelp("pri --format csv jedna z tabuliek: figures (predvolene),\n"
                          "seeds alebo hours (po hodinach)\n"),
    kHoursOption,
    kQuietOption,
};

constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab replicate SCENAR -n N [volby]\n"
          "Spusti N replikacii scenara a pre kazdy ukazovatel behu, sluzieb a zdrojov\n"
          "vypise priemer, polsirku 95 % intervalu spolahlivosti (Studentovo t),\n"
          "smerodajnu odchylku, minimum a maximum. Replikacia i dostane semienko P(i)\n"
          "z pevnej permutacie cisel 0 az 65535 urcenej zakladnym semienkom S\n"
          "(P(0) = S); semienko kazdej replikacie je vo vystupe.\n"
          "\n"),
    Table(kOptions),
    Table(kRuleOptions),
    Table(kFigureOptions),
};

// "5%": a percentage above 0, with its sign.
double ParsePercent(const std::string& text) {
  std::string number = text;
  if (number.empty() || number.back() != '%') {
    throw UsageError{"--precision chce percento so znakom %, napr. 5%, nie '" + text + "'"};
  }
  number.pop_back();
  double value = 0;
  // The number of characters stod has read. "5x%" leaves "5x", of which only 1 character of 2 is
  // read, so the text is refused.
  std::size_t used = 0;
  try {
    value = std::stod(number, &used);
  } catch (...) {
    // stod throws when there is no number or it is out of range; npos can match no length, so the
    // check below refuses both.
    used = std::string::npos;
  }
  if (used != number.size() || number.empty() || !std::isfinite(value) || value <= 0) {
    throw UsageError{"--precision chce kladne percento, napr. 5%, nie '" + text + "'"};
  }
  return value;
}

void ParseShard(const std::string& text, ReplicationPlan& plan) {
  std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    throw UsageError{"--shard chce K/N, napr. 0/8, nie '" + text + "'"};
  }
  // N is read before K because it sets the limit of K: with N = 8, K may be 0 to 7.
  plan.shards = static_cast<std::size_t>(ParseWhole("--shard N", text.substr(slash + 1), 1, 65536));
  plan.shard = static_cast<std::size_t>(
      ParseWhole("--shard K", text.substr(0, slash), 0, static_cast<std::int64_t>(plan.shards) - 1));
}

// `count` has two meanings: with --precision it is the size of the pilot, otherwise the number of
// all replications. Options that fit only the other form are refused, not ignored.
ReplicationPlan ParsePlan(const Arguments& a) {
  ReplicationPlan plan;
  plan.seedFrom = ParseSeedFrom(a);
  plan.span = ParseRunSpan(a);
  if (a.Has("--precision")) {
    plan.precisionPercent = ParsePercent(a.Value("--precision"));
    if (a.Has("--metric")) plan.metric = a.Value("--metric");
    // --max is read before -n because the pilot may take at most half of it: with a maximum of
    // 1000, -n may be up to 500, which leaves at least as many for the second stage. The lower
    // limit of --max, twice the smallest pilot, keeps the range of -n from being empty.
    if (a.Has("--max")) {
      plan.max = static_cast<std::size_t>(ParseWhole("--max", a.Value("--max"),
                                                     2 * kLeastForPrecision, 65536));
    }
    plan.count = kLeastForPrecision;
    if (a.Has("-n")) {
      plan.count = static_cast<std::size_t>(
          ParseWhole("-n", a.Value("-n"), kLeastForPrecision,
                     static_cast<std::int64_t>(plan.max / 2)));
    }
    // The size of the second stage follows from the whole pilot, which a single shard would not
    // have.
    if (a.Has("--shard")) {
      throw UsageError{"--precision sa neda rozdelit na --shard (pravidlo zastavenia "
                       "potrebuje replikacie po poradi)"};
    }
  } else {
    if (a.Has("--metric") || a.Has("--max")) {
      throw UsageError{"--metric a --max patria k --precision"};
    }
    if (!a.Has("-n")) throw UsageError{"chyba pocet replikacii -n N"};
    plan.count = static_cast<std::size_t>(ParseWhole("-n", a.Value("-n"), 1, 65536));
  }
  // Reached with --shard only for a fixed count. Without the option the plan keeps its initial
  // shard.
  if (a.Has("--shard")) ParseShard(a.Value("--shard"), plan);
  return plan;
}

// The --out file, written as the replications come and put in place when
// complete, with the digest of what it holds.
class OutFile {
 public:
  OutFile(Platform& platform, const std::string& name) : file_(platform, name) {}
  // Each text goes to the digest and to the file alike, so the digest matches what has been
  // written so far.
  void Write(const std::string& text) {
    digest_.Add(text);
    file_.Write(text);
  }
  const FileDigest& digest() const { return digest_; }
  // Meant for finishing the file. Text written through it directly would be missing from the
  // digest.
  ReplacingFile& file() { return file_; }

 private:
  ReplacingFile file_;
  FileDigest digest_;
};

// A chunk of replications made on a worker: their sums, seeds and the rows
// of the --out file.
struct ChunkMade {
  // Takes the figures of this chunk alone, so the workers share no sums and need no lock.
  stats::FiguresTally tally;
  // One seed for each replication of the chunk, in order; their number also tells how many rows
  // the chunk has.
  std::vector<std::uint16_t> seeds;
  // Stays empty without --out.
  std::string rows;
};

}  // namespace

constexpr CommandLine kReplicateCommandLine{kHelp};

// Everything that can be refused is checked before the first replication: first the options alone,
// then those that depend on the loaded scenario. Only after that is a file opened for output.
int ReplicateCommand(std::span<const std::string> args, LabContext& context) {
  ReplicationPlan plan;
  Format format = Format::kText;
  std::string_view table;
  Arguments a;
  RuleChoice rules;
  try {
    a = ParseArguments(args, kReplicateCommandLine);
    if (AnswerHelp(a, kReplicateCommandLine, context)) return 0;
    rules = ParseRules(a);
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    plan = ParsePlan(a);
    plan.rules = rules;
    plan.figures = ParseFigures(a);
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
    table = ChooseTable(a, format, {"figures", "seeds", "hours"});
  } catch (const UsageError& error) {
    return ReportUsage(context, "replicate", error);
  }
  unsigned jobs = 1;
  try {
    jobs = ParseJobs(a, context.hardwareThreads);
  } catch (const UsageError& error) {
    return ReportUsage(context, "replicate", error);
  }

  const std::string& path = a.Positional(0);
  std::unique_ptr<Experiment> scenario = LoadForCommand(context, path, rules, plan.figures);
  if (!scenario) return kUsageStatus;
  try {
    // These checks need the labels, step length and end of the scenario, so they follow the
    // loading.
    CheckCostCodes(plan.figures, {&scenario->labels()});
    CheckWarmupBeforeEnd(plan.span, scenario->stepLength(), scenario->OwnEnd());
  } catch (const UsageError& error) {
    return ReportUsage(context, "replicate", error);
  }
  const stats::ScenarioLabels& labels = scenario->labels();
  // The metric matters only to the stopping rule, so it is looked up only with --precision. A
  // wrong name is caught here and not after a long pilot.
  if (plan.precisionPercent && !FindFigure(labels, plan.metric)) {
    return ReportUsage(context, "replicate",
                       UsageError{"neznamy ukazovatel --metric " + plan.metric +
                                  UnknownFigureHint(labels, plan.metric)});
  }

  // Written as the replications come, put in place when complete.
  std::optional<OutFile> out;
  if (a.Has("--out")) {
    out.emplace(context.platform, a.Value("--out"));
    // Holds the hash of the scenario's content and the plan, by which zuvlab merge tells whether
    // files belong together. It has to be written before any row.
    ReplicationFileHeader header{std::string(LabVersion()), path, ContentHash(scenario->bytes()),
                                 plan, labels};
    out->Write(FormatHeader(header));
  }

  // A null pointer stands for an option that was not given.
  RecordsFiles records(context, labels, a.Has("--records") ? &a.Value("--records") : nullptr,
                       a.Has("--states") ? &a.Value("--states") : nullptr);
  ReplicationSummary summary(path, labels, plan);
  const DayShape day = scenario->Day();
  // Hours are collected for a shaped day, for --hours or for the hours table, and this has to be
  // switched on before the first run. The second argument of ShowHours is false when the table
  // alone asks for them.
  if (day.shaped || a.Flag("--hours") || table == "hours") {
    scenario->KeepHours();
    summary.ShowHours(day, day.shaped || a.Flag("--hours"));
  }
  // From here on a replication has a position in this list and a number: in shard 1 of 4, position
  // 2 is replication 9. Seeds, rows and records go by the number, while `done` and the progress
  // count positions.
  std::vector<std::size_t> replications = plan.Replications();
  std::vector<std::uint16_t> seeds;
  const ReplicationSeeds permutation(plan.seedFrom);
  // Derived from the number and not from the position, so a shard gives each replication the seed
  // it would have in an undivided run.
  for (std::size_t i : replications) seeds.push_back(permutation(i));
  Progress progress(context.platform, context.err,
                    context.errIsTerminal && !a.Flag("--quiet"), seeds.size());
  std::size_t rows = 0;
  std::vector<WorldCache> worlds(jobs);  // each worker reads the scenario once
  // Called from several threads at once: it only reads the seeds and the plan, and each worker
  // changes a cache of its own.
  auto run = [&](std::size_t at, unsigned worker) {
    return scenario->Run(seeds[at], plan.span, &worlds[worker]);
  };
  // Stage by stage (with --precision the pilot, then the production stage
  // it asks for), `done` the replications made before the stage.
  std::size_t done = 0;
  // Asked again after each stage, when all its figures are in the summary; 0 ends the loop. The
  // positions it asks for must stay within `replications`.
  while (const std::size_t wanted = summary.Wanted()) {
    if (RecordsCsv* csv = records.csv()) {
      // The records in replication order, each row written as it comes.
      for (std::size_t k = 0; k < wanted; ++k) {
        ThrowIfInterrupted(context.platform);
        const std::size_t at = done + k;
        csv->SetReplication(replications[at]);
        stats::RunFigures figures = scenario->RunRecorded(seeds[at], plan.span, &worlds[0], *csv);
        if (out) out->Write(FormatRow({replications[at], figures}));
        ++rows;
        summary.Add(figures);
        progress.Update(at + 1);
      }
    } else if (jobs > 1 && wanted < 4 * std::size_t{jobs} * stats::kChunk) {
      // Too few chunks to keep every thread busy: the replications come in
      // one by one and their chunks are summed here.
      RunJobsInOrder(
          context.platform, wanted, jobs,
          [&](std::size_t k, unsigned worker) { return run(done + k, worker); },
          [&](std::size_t k, stats::RunFigures&& figures) {
            // Results arrive here in replication order whichever thread made them, so the file and
            // the sums do not depend on the number of jobs. With 8 jobs this way is taken below 32
            // chunks.
            if (out) out->Write(FormatRow({replications[done + k], figures}));
            ++rows;
            summary.Add(figures);
            progress.Update(done + k + 1);
            return true;
          });
    } else {
      // Each worker sums whole chunks, so that little is left to do here.
      RunBlocksInOrder<ChunkMade>(
          context.platform, wanted, stats::kChunk, jobs,
          [&](std::size_t begin, std::size_t end, unsigned worker) {
            // Sized by the services and resources of the scenario, as the figures added to it are.
            ChunkMade chunk{{labels.services.size(), labels.resources.size()}, {}, {}};
            for (std::size_t k = begin; k < end; ++k) {
              ThrowIfInterrupted(context.platform);
              stats::RunFigures figures = run(done + k, worker);
              // The rows are formatted on the worker and kept as text; the file itself is written
              // only where the chunks are taken over in order.
              if (out) chunk.rows += FormatRow({replications[done + k], figures});
              chunk.tally.Add(figures);
              chunk.seeds.push_back(seeds[done + k]);
            }
            return chunk;
          },
          [&](std::size_t begin, ChunkMade&& chunk) {
            if (out) out->Write(chunk.rows);
            rows += chunk.seeds.size();
            // Sums and seeds go in together, chunk after chunk, so the summary gets the same
            // sequence as when the replications come singly.
            summary.AddChunk(chunk.tally, chunk.seeds);
            // `begin` counts from the start of the stage, so the replications of earlier stages
            // are added.
            progress.Update(done + begin + chunk.seeds.size());
            return true;
          });
    }
    // Moved on only when the whole stage is in, because the functions above refer to `done` while
    // they run.
    done += wanted;
  }
  progress.Finish();
  // The closing line carries the number of rows and the digest of everything before it, so it must
  // be the last text written.
  if (out) out->Write(FormatEnd(rows, out->digest()));
  std::vector<ReplacingFile*> files = records.Flushed();
  if (out) files.push_back(&out->file());
  // The report is complete before FinishOutputs is entered, so a failure while making it comes
  // before the files are finished.
  FinishOutputs(context, files, summary.Report(format, table));
  return 0;
}

}  // namespace zuv::lab
