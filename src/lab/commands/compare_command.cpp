/*
 * Runs a base scenario and its variants over the same number of replications and prints how they
 * differ. The command reads all options first, then loads the scenarios from files and those made
 * from the base, and checks them together before any replication starts. From then on `scenarios`
 * and `paths` run in parallel, with the base at index 0, and `same` holds one entry per variant,
 * so variant v is at same[v - 1]. The checks decide whether the scenarios can be paired on common
 * random numbers; the plan and these lists then go to CompareScenarios, whose report is written in
 * one piece at the end.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/commands/comparison.h"
#include "lab/commands/scenario_loading.h"
#include "lab/commands/variants.h"
#include "lab/output/csv_table.h"
#include "lab/experiment/replication_seeds.h"
#include "stats/best.h"

namespace zuv::lab {
namespace {

// The options of this command alone; those for variants, rules and figures come from their own
// tables in kHelp. An entry here is both accepted and documented, but it has an effect only where
// CompareCommand reads it.
constexpr Option kOptions[] = {
    kReplicationsOption,
    kSeedFromOption,
    kJobsOption,
    kUntilOption.WithHelp("kazdy beh az po tento cas namiesto cielov scenara\n"),
    kWarmupOption,
    {"--independent", {},
     "nezavisle vzorky: variant v dostane replikacie v*N az\n"
     "v*N+N-1 permutacie, ziadne semienko dvakrat; porovna\n"
     "aj varianty s inymi prichodmi\n"},
    {"--best", "UKAZOVATEL",
     "porovnanie s najlepsim podla ukazovatela (kluc behu ako\n"
     "profit alebo nazov stlpca ako service_1_wait_mean):\n"
     "intervaly kazdeho scenara proti najlepsiemu z ostatnych,\n"
     "spolu s istotou 95 %, a ktore scenare mozu byt\n"
     "najlepsie; pri dvoch a viac variantoch predvolene profit\n"},
    kFormatOption,
    kTableOption.WithHelp("pri --format csv jedna z tabuliek: differences\n"
                          "(predvolene), best, seeds alebo hours (po hodinach)\n"),
    kHoursOption,
    kQuietOption,
};

constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab compare ZAKLAD [VARIANT...] -n N [volby]\n"
          "Spusti zakladny scenar a kazdy variant s tymi istymi N semienkami\n"
          "(spolocne nahodne cisla; replikacia i so semienkom P(i) ako v replicate)\n"
          "a pre kazdy ukazovatel vypise priemer rozdielu variant - zaklad\n"
          "s polsirkou 95 % intervalu spolahlivosti a zmenou v % priemeru\n"
          "zakladu; '*' znaci interval, ktory nezahrna 0. Sluzby a zdroje sa\n"
          "paruju podla kodu, riadky maju vsetky, ktore ma niektory scenar.\n"
          "Varianty musia mat tie iste sluzby s rovnakymi prichodmi a rovnaky\n"
          "krok; pri Poissonovych prichodoch (kluc 4:1) ma kazda sluzba zakaznikov\n"
          "svojich, nezavislych od kroku, zdrojov aj inych sluzieb, a porovnanie\n"
          "vypise, ktore sluzby ich maju spolocne. Varianty daju subory aj\n"
          "--variant a --variants: zakladny scenar s upravami.\n"
          "\n"),
    Table(kOptions),
    Table(kVariantOptions),
    Table(kRuleOptions),
    Table(kFigureOptions),
};

}  // namespace

// Visible to other sources only through the extern declaration in commands.h, as constexpr alone
// would make it internal.
constexpr CommandLine kCompareCommandLine{kHelp};

// Returns 0 after a printed report or help, and 2 when the options or the scenarios do not fit
// together. Until the report is written, standard output gets nothing but the help text.
int CompareCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  RuleChoice rules;
  FigureChoice figures;
  Format format = Format::kText;
  std::string_view table;
  std::size_t n = 0;
  std::uint16_t seedFrom = 1;
  RunSpan span;
  unsigned jobs = 1;
  std::vector<VariantInWords> variants;
  try {
    a = ParseArguments(args, kCompareCommandLine);
    if (AnswerHelp(a, kCompareCommandLine, context)) return 0;
    rules = ParseRules(a);
    figures = ParseFigures(a);
    variants = ParseVariantOptions(a, context);
    // The base has to be a file, while the variants may be files or options: one file with one
    // --variant is enough, two variants without a file are not.
    if (a.positional.empty() || a.positional.size() + variants.size() < 2) {
      throw UsageError{"chce zakladny scenar a aspon jeden variant"};
    }
    if (!a.Has("-n")) throw UsageError{"chyba pocet replikacii -n N"};
    n = static_cast<std::size_t>(ParseWhole("-n", a.Value("-n"), 1, 65536));
    seedFrom = ParseSeedFrom(a);
    span = ParseRunSpan(a);
    const std::size_t count = a.positional.size() + variants.size();
    // Each scenario takes its own block of n seeds, so 3 scenarios with n = 30000 would need 90000
    // of the 65536. With common seeds the number of scenarios does not matter. n is at most 65536
    // here, which keeps the product small.
    if (a.Flag("--independent") && n * count > kSeedCount) {
      throw UsageError{"s --independent potrebuje " + std::to_string(count) +
                       " x " + std::to_string(n) + " roznych semienok, je ich len 65536"};
    }
    jobs = ParseJobs(a, context.hardwareThreads);
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
    table = ChooseTable(a, format, {"differences", "best", "seeds", "hours"});
  } catch (const UsageError& error) {
    return ReportUsage(context, "compare", error);
  }

  std::vector<std::string> paths = a.AllPositional();
  std::vector<std::unique_ptr<Experiment>> scenarios =
      LoadCompared(context, paths, rules, figures, span);
  // An empty list means that loading failed, as the base at least is always asked for.
  if (scenarios.empty()) return kUsageStatus;
  // Variants made by options start from the loaded base, so this has to wait until scenarios[0]
  // exists.
  std::vector<std::unique_ptr<Experiment>> made =
      LoadVariants(context, *scenarios[0], variants, rules, figures);
  // Fewer experiments than asked for means that one could not be made; going on would pair names
  // with the wrong scenarios.
  if (made.size() != variants.size()) return kUsageStatus;
  for (std::size_t v = 0; v < made.size(); ++v) {
    try {
      // LoadVariants is not given the span, so the warm-up is checked here, against each variant's
      // own step and end, which its changes may have moved.
      CheckWarmupBeforeEnd(span, made[v]->stepLength(), made[v]->OwnEnd());
    } catch (const UsageError& error) {
      return ReportUsage(context, "compare", UsageError{variants[v].name + ": " + error.message});
    }
    // Name and experiment are appended together to keep the two lists parallel. made[v] is empty
    // after the move.
    paths.push_back(variants[v].name);
    scenarios.push_back(std::move(made[v]));
  }
  try {
    std::vector<const stats::ScenarioLabels*> labels;
    for (const auto& scenario : scenarios) labels.push_back(&scenario->labels());
    // Waits until the variants have joined the list, so that the cost codes are checked against
    // the labels of all scenarios.
    CheckCostCodes(figures, labels);
  } catch (const UsageError& error) {
    return ReportUsage(context, "compare", error);
  }
  const Experiment& base = *scenarios[0];
  // The ranking's figure, in every scenario, and which way it is better.
  std::optional<std::string> bestMetric;
  // A ranking is made when asked for, or by default from three scenarios on; with just a base and
  // one variant the difference already tells which is better.
  if (a.Has("--best")) {
    bestMetric = a.Value("--best");
  } else if (scenarios.size() > 2) {
    bestMetric = std::string(kDefaultBest);
  }
  ComparisonPlan plan;
  if (bestMetric) {
    // Plain pointers in the order of `paths`; `scenarios` keeps the ownership.
    std::vector<const Experiment*> ranked;
    for (const auto& scenario : scenarios) ranked.push_back(scenario.get());
    try {
      RankBy(plan, ranked, paths, *bestMetric);
    } catch (const UsageError& error) {
      return ReportUsage(context, "compare", error);
    }
  }
  std::vector<bool> same;
  // Starts at 1 because the base is not compared with itself. Each pass that does not return adds
  // exactly one entry to `same`.
  for (std::size_t v = 1; v < scenarios.size(); ++v) {
    std::optional<std::vector<int>> shared = base.SharedCustomers(*scenarios[v]);
    // With a list of shared services, partial sharing is enough to go on; without one, or with
    // --independent, the arrivals as a whole decide below.
    if (shared && !a.Flag("--independent")) {
      // Poisson customers depend on their own service alone: say which
      // services the comparison pairs on common random numbers.
      std::size_t count = base.labels().services.size();
      std::string codes;
      for (int code : *shared) codes += (codes.empty() ? "" : ", ") + std::to_string(code);
      // Sharing some services is not enough to count as the same: with 2 of 3 services shared the
      // comparison runs, but the entry is false.
      same.push_back(shared->size() == count && base.SameArrivals(*scenarios[v]));
      // With no service in common nothing could be paired, so the command stops here instead of
      // presenting the result as a paired comparison.
      if (shared->empty()) {
        WriteErr(context, "zuvlab compare: " + paths[v] + " nema so " + paths[0] +
                              " spolocnych zakaznikov v ziadnej sluzbe (pravidlo prichodov, "
                              "poradie, kody, mnozstva alebo medzicasy sluzieb sa lisia), "
                              "porovnanie by nebolo na spolocnych nahodnych cislach; "
                              "s --independent sa spravi aj tak\n");
        return kUsageStatus;
      }
      WriteErr(context, "zuvlab compare: " + paths[v] + ": spolocnych zakaznikov so " +
                            paths[0] + " maju " +
                            (shared->empty() ? std::string("ziadne sluzby")
                             : shared->size() == count ? "vsetky sluzby (" + codes + ")"
                                                       : "sluzby " + codes + ", ostatne nie") +
                            "\n");
      continue;
    }
    same.push_back(base.SameArrivals(*scenarios[v]));
    if (same.back()) continue;
    // Different arrivals are an error only when common random numbers were expected; with
    // --independent they are allowed and just noted on standard error.
    if (!a.Flag("--independent")) {
      return ReportUsage(context, "compare",
                         UsageError{paths[v] + " nema tie iste prichody ako " +
                                    paths[0] +
                                    " (sluzby, ich kody, mnozstva a medzicasy alebo dlzka "
                                    "kroku sa lisia), porovnanie by nebolo na spolocnych "
                                    "nahodnych cislach; s --independent sa spravi aj tak"});
    }
    WriteErr(context, "zuvlab compare: " + paths[v] +
                          ": porovnanie nie je na spolocnych nahodnych cislach (ine prichody)\n");
  }

  plan.n = n;
  plan.seedFrom = seedFrom;
  plan.span = span;
  plan.independent = a.Flag("--independent");
  plan.jobs = jobs;
  // Progress is shown only on a terminal, so a redirected standard error gets no progress lines.
  plan.progress = context.errIsTerminal && !a.Flag("--quiet");
  // The hourly tables, when a scenario has a day or they are asked for.
  bool shaped = false;
  std::vector<DayShape> days;
  for (const auto& scenario : scenarios) {
    days.push_back(scenario->Day());
    shaped = shaped || days.back().shaped;
  }
  // One scenario with a day is enough to turn the hours on for all of them, so that each has
  // hourly figures to compare.
  const bool hours = shaped || a.Flag("--hours") || table == "hours";
  if (hours) {
    // Has to come before CompareScenarios, as the hours are kept while the runs go on.
    for (const auto& scenario : scenarios) scenario->KeepHours();
  }
  std::vector<const Experiment*> compared;
  for (const auto& scenario : scenarios) compared.push_back(scenario.get());
  // `paths` and `same` are moved away here and must not be read afterwards. `compared` only points
  // into `scenarios`, which therefore has to stay as it is during the call.
  CompareReport report =
      CompareScenarios(context, compared, std::move(paths), plan, std::move(same));
  report.table = table;
  if (hours) report.days = std::move(days);
  // Leaves out the case table == "hours": choosing that CSV table collects the hours but does not
  // by itself ask for them in the text report.
  report.hoursInText = shaped || a.Flag("--hours");
  WriteOut(context, report.Report(format));
  return 0;
}

}  // namespace zuv::lab
