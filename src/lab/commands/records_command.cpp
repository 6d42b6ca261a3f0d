// zuvlab records: one CSV row per customer visit of one run or of
// replications, on standard output.
#include <memory>
#include <optional>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/commands/scenario_loading.h"
#include "lab/experiment/replication_seeds.h"
#include "lab/experiment/scenario_run.h"
#include "lab/output/records_csv.h"
#include "platform/fatal.h"

namespace zuv::lab {
namespace {

constexpr Option kOptions[] = {
    {"--seed", "N", "semienko namiesto riadku 3:N scenara (0 az 65535)\n"},
    kReplicationsOption.WithHelp("N replikacii so semienkami ako zuvlab replicate -n N\n"
                                 "namiesto jedneho behu\n"),
    kSeedFromOption,
    kUntilOption.WithHelp("namiesto cielov behu kroky, kym dalsi skonci pred\n"
                          "tymto casom\n"),
    kStatesOption,
};

constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab records SCENAR [volby]\n"
          "Spusti scenar ako davkovy beh programu zuv (alebo N replikacii) a vypise\n"
          "v CSV jeden riadok na navstevu zakaznika: replikacia, semienko, zakaznik,\n"
          "navsteva, sluzba, prichod, zaciatok, koniec, cakanie, doba prace, zdroj,\n"
          "mnozstvo, cena, dlzka radu pri prichode a vysledok (served, in_service,\n"
          "waiting; released a cleared pri riadkoch riadenia). Casy su sekundy od\n"
          "zaciatku behu; cakanie nezacateho je jeho vek na konci. Jedna hlavicka,\n"
          "nic ine: pandas.read_csv ho nacita bez volieb.\n"
          "\n"),
    Table(kOptions),
    Table(kRuleOptions),
};

}  // namespace

constexpr CommandLine kRecordsCommandLine{kHelp};

// Checks the options, loads the scenario and then lets each run write its visits into one
// RecordsCsv, which passes the bytes on as they come. The same writer serves all the replications,
// so that the output is one table.
int RecordsCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  RuleChoice rules;
  RunSpan span;
  std::optional<std::size_t> count;
  std::optional<std::uint16_t> seed;
  try {
    a = ParseArguments(args, kRecordsCommandLine);
    if (AnswerHelp(a, kRecordsCommandLine, context)) return 0;
    rules = ParseRules(a);
    if (a.positional.size() != 1) throw UsageError{"chce prave jeden scenar"};
    // One given seed and a series of derived seeds exclude each other, so the combination is
    // refused instead of one option being ignored.
    if (a.Has("--seed")) {
      if (a.Has("-n") || a.Has("--seed-from")) {
        throw UsageError{"--seed plati pre jeden beh, -n a --seed-from pre replikacie"};
      }
      // The range keeps the cast to 16 bits from losing anything.
      seed = static_cast<std::uint16_t>(ParseWhole("--seed", a.Value("--seed"), 0, 65535));
    }
    if (a.Has("--seed-from") && !a.Has("-n")) throw UsageError{"--seed-from patri k -n"};
    // The upper limit is the number of different 16-bit seeds; past it they would have to repeat.
    if (a.Has("-n")) count = static_cast<std::size_t>(ParseWhole("-n", a.Value("-n"), 1, 65536));
    span = ParseRunSpan(a);
  } catch (const UsageError& error) {
    return ReportUsage(context, "records", error);
  }

  const std::string& path = a.Positional(0);
  std::unique_ptr<LoadedScenario> scenario = LoadScenarioForCommand(context, path, rules);
  if (!scenario) return kUsageStatus;
  try {
    // Has to wait for the scenario to be loaded, as it needs its step length and end.
    CheckWarmupBeforeEnd(span, scenario->settings().stepLength, scenario->OwnEnd());
  } catch (const UsageError& error) {
    return ReportUsage(context, "records", error);
  }

  // Declared before `csv` because the sink refers to it and it has to outlive the writer. Without
  // --states both stay empty.
  std::optional<ReplacingFile> states;
  CsvSink toStates;
  if (a.Has("--states")) {
    states.emplace(context.platform, a.Value("--states"));
    toStates = [&states](std::string_view bytes) { states->Write(bytes); };
  }
  RecordsCsv csv(scenario->labels(),
                 [&context](std::string_view bytes) { WriteOut(context, bytes); },
                 std::move(toStates));
  RunOptions options;
  options.until = span.until;
  options.records = &csv;
  // One cache is enough for all the runs, since they follow one another on this thread.
  WorldCache worlds;
  options.worlds = &worlds;
  if (count) {
    const ReplicationSeeds permutation(ParseSeedFrom(a));
    for (std::size_t i = 0; i < *count; ++i) {
      ThrowIfInterrupted(context.platform);
      // The replication and its seed are set before the run starts, because its rows carry both.
      csv.SetReplication(i);
      options.seed = permutation(i);
      scenario->Run(options);
    }
  } else {
    // Stays empty without --seed, and the run then uses the seed of the scenario itself.
    options.seed = seed;
    scenario->Run(options);
  }
  // Must come before FinishOutputs, so that rows still held by the writer reach standard output
  // and the states file before that file is completed.
  csv.Flush();
  std::vector<ReplacingFile*> files;
  if (states) files.push_back(&*states);
  FinishOutputs(context, files, {});
  return 0;
}

}  // namespace zuv::lab
