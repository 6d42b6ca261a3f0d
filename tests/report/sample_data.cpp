/*
 * Fills ReportData by hand, with no simulation behind it, so the same call gives the same data
 * each time. SampleData writes out a full day, MarkupData overwrites names and units in that
 * result, and LongData generates a run of the asked size by arithmetic. Busy shares and wait
 * figures are derived from the actions and waits, so those must be complete before the helpers
 * run. Lists are matched by position: resourceRuns with resources, serviceRuns with services.
 */
#include "report/sample_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zuv::report::testing {

// Sorts its own copy, so the caller's order stays. The rank counts from 1: for 37 waits at 95
// percent, 35.15 rounds up to 36 and index 35 is taken. The lower bound of 1 serves 0 percent,
// where the index would wrap; a percent above 100 would read past the end.
double NearestRank(std::vector<double> values, double percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  auto rank = static_cast<std::size_t>(std::ceil(percent / 100 * static_cast<double>(values.size())));
  return values[std::max<std::size_t>(rank, 1) - 1];
}

namespace {

void Summarise(ServiceRun& run) {
  run.waitMean = run.waits.empty() ? 0
      : std::accumulate(run.waits.begin(), run.waits.end(), 0.0) /
            static_cast<double>(run.waits.size());
  run.waitP95 = NearestRank(run.waits, 95);
}

// Needs runEnd set and not zero. An action that passes the run's end counts only up to it. Twelve
// actions of 1800 s in 27000 s give 21600 / 27000 = 0.8, and held becomes 0.88.
void Utilise(ReportData& data) {
  for (ResourceRun& run : data.resourceRuns) {
    double busy = 0;
    for (const ActionSpan& a : run.actions) busy += std::min(a.end, data.runEnd) - a.start;
    run.utilisation = busy / data.runEnd;
    // Held a little longer than worked, to the step's end after each action.
    run.held = std::min(1.0, run.utilisation * 1.1);
  }
}

}  // namespace

ReportData SampleData() {
  ReportData data;
  data.scenario = "examples/kadernictvo.inp";
  data.version = "1.0.0";
  data.date = "2024-05-06";
  data.services = {{1, "Strihanie", "ks", 1, 1, 900, 15},
                   {2, "Farbenie", "g", 30, 90, 4800, 0.8}};
  data.resources = {{10, "Jana", 1, 0, ResourceKind::kDuration, 1800},
                    {11, "Eva", 1, 0, ResourceKind::kDuration, 1800},
                    {12, "Zuzana", 1, 0, ResourceKind::kDuration, 1800},
                    {20, "Monika", 2, 1, ResourceKind::kSpeed, 1.6667},
                    {21, "Petra", 2, 1, ResourceKind::kSpeed, 1.6667}};
  data.control = {28801, 0, 1800, false, std::nullopt};
  data.runSeed = 4242;
  data.seedBase = 1;
  data.runEnd = 27000;
  data.resourceRuns.resize(5);
  data.serviceRuns.resize(2);
  // Hairdressers: a cut of 1800 s in most steps, a free step now and then.
  for (int r = 0; r < 3; ++r) {
    for (int step = 0; step < 15; ++step) {
      // The free step shifts with the resource: the first rests in steps 4, 9 and 14, the second
      // in 3, 8 and 13. Each does 12 cuts, 36 together, the count used for the revenue below.
      if ((step + r) % 5 == 4) continue;
      const double start = 1800.0 * step;
      data.resourceRuns[r].actions.push_back({start, start + 1800, 0});
    }
  }
  // Colourists: longer work of varying length.
  const double colour[] = {4000, 6000, 2200, 5400, 3800};
  for (int r = 3; r < 5; ++r) {
    double start = r == 3 ? 1800 : 3600;
    for (int i = 0; start < 27000; ++i) {
      const double length = colour[(i + r) % 5];
      data.resourceRuns[r].actions.push_back({start, start + length, 1});
      // Rounds the end up to a whole step and adds a free step after each odd i. For r = 3 and i =
      // 1, work from 7200 ends at 11000, which rounds to 12600, so the next starts at 14400.
      start = std::ceil((start + length) / 1800) * 1800 + (i % 2) * 1800;
    }
  }
  Utilise(data);
  // Waits and queues: the queue of cuts grows in the afternoon.
  data.serviceRuns[0].waits = {0, 0, 0, 1800, 0, 1800, 1800, 3600, 0, 1800, 3600,
                               3600, 5400, 1800, 0, 3600, 5400, 7200, 1800, 0,
                               3600, 1800, 0, 0, 1800, 3600, 5400, 7200, 9000,
                               1800, 0, 0, 1800, 3600, 1800, 0, 1800};
  data.serviceRuns[1].waits = {0, 0, 1800, 3600, 1800, 0, 0, 5400, 1800, 0};
  const std::int64_t cutQueue[] = {1, 2, 1, 3, 2, 4, 3, 5, 6, 4, 5, 7, 6, 8, 7};
  const std::int64_t colourQueue[] = {0, 1, 0, 1, 2, 1, 0, 1, 1, 0, 2, 1, 0, 0, 1};
  for (int step = 0; step < 15; ++step) {
    data.serviceRuns[0].queue.push_back({1800.0 * step, cutQueue[step]});
    data.serviceRuns[1].queue.push_back({1800.0 * step, colourQueue[step]});
  }
  data.serviceRuns[0].revenue = 15.0 * 36;
  data.serviceRuns[1].revenue = 0.8 * 60 * 10;
  for (ServiceRun& run : data.serviceRuns) Summarise(run);

  ReplicationSummary replications;
  replications.runs = 20;
  replications.waitMean = {{2450, 610}, {1320, 480}};
  replications.revenue = {{532.5, 18.25}, {462, 51.5}};
  replications.utilisation = {{0.78, 0.04}, {0.8, 0.035}, {0.77, 0.05},
                              {0.93, 0.03}, {0.88, 0.04}};
  data.replications = replications;

  ComparisonSummary comparison;
  comparison.runs = 20;
  // Names as a sweep gives them, longer than a label's line.
  comparison.variants = {"examples/kadernictvo_styri.inp", "examples/dlhsi_krok.inp"};
  // Each row holds the base, the two variants, then each variant minus the base: 1105.25 - 994.5 =
  // 110.75. The index is -1 for a figure of the whole run.
  comparison.figures = {
      {FigureKind::kRunRevenue, -1, {994.5, 40}, {{1105.25, 38}, {990, 45}}, {{110.75, 12}, {-4.5, 20}}},
      {FigureKind::kServiceWaitMean, 0, {2450, 610}, {{900, 300}, {2600, 650}}, {{-1550, 420}, {150, 300}}},
      {FigureKind::kResourceUtilisation, 0, {0.78, 0.04}, {{0.6, 0.05}, {0.8, 0.04}}, {{-0.18, 0.04}, {0.02, 0.03}}},
  };
  data.comparison = comparison;

  // The decision: the base and its two variants, the first variant the one
  // that can be the best by profit.
  const double nan = std::nan("");
  Headline& headline = data.headline;
  headline.runs = 20;
  headline.scenarios = {data.scenario, comparison.variants[0], comparison.variants[1]};
  // The third row is the first less the second, as 994.5 - 443.2 = 551.3, so the three must change
  // together.
  headline.money = {{"trzba", false, {{994.5, 40}, {1105.25, 38}, {990, 45}}},
                    {"naklady", false, {{443.2, 5.1}, {515, 5.2}, {443.2, 5.1}}},
                    {"zisk", false, {{551.3, 38}, {590.25, 36.5}, {546.8, 44}}}};
  // The base has no difference from itself, so NaN holds its place and the list stays in step with
  // the scenarios.
  headline.moneyDifferences = {{"zisk", false, {{nan, nan}, {38.95, 12.8}, {-4.5, 20}}}};
  headline.serviceLevel = {{"zacate do 600 s: Strihanie", true, {{0.156, 0.03}, {0.938, 0.03}, {0.15, 0.04}}},
                           {"zacate do 600 s: Farbenie", true, {{0.47, 0.09}, {0.47, 0.09}, {0.44, 0.1}}}};
  std::vector<StaffGroup> staff = {{"Strihanie", {"Jana", "Eva", "Zuzana"}, {8.5, 8.5, 8.5}},
                                   {"Farbenie", {"Monika", "Petra"}, {9.5, 9.5}}};
  data.sketches = {{data.scenario, "", staff, false, false, 28801, 1800},
                   {comparison.variants[0], "+resource 13 like Zuzana Lucia", staff, true, false, 28801, 60},
                   {comparison.variants[1], "set 2:3600", staff, false, true, 28801, 3600}};
  // Each sketch has its own copy of the staff, so just this variant gains a member. Names and
  // wages are parallel lists and grow together.
  data.sketches[1].staff[0].names.push_back("Lucia");
  data.sketches[1].staff[0].wages.push_back(6);
  // After the three profits come their gaps to the best of the other two, losses in one list and
  // gains in the next: 551.3 - 590.25 = -38.95 for the base, and 38.95 for the first variant.
  data.decision = Decision{"zisk", false, true, 0.95, {551.3, 590.25, 546.8},
                           {-38.95, 0, -43.45}, {0, 38.95, 0}, {false, true, false}};
  return data;
}

// SampleData has already copied names into the comparison and the sketches, so a copy there has to
// be replaced on its own. The numbers stay the sample's.
ReportData MarkupData() {
  ReportData data = SampleData();
  data.scenario = "<iframe src=x>.inp";
  data.date = "2024-05-06 <b>dnes</b>";
  data.services[0].name = "<script>alert(1)</script>";
  data.services[0].unit = "<b>";
  data.services[1].name = "a & b \"c\" 'd' \xc3\xa9\x01\x7f";
  data.services[1].unit = "\xc2\xb5g";
  data.resources[0].name = "<img src=x onerror=alert(1)>";
  data.resources[1].name = "</svg><script>x</script>";
  data.resources[2].name = "\"><style>*{}</style>";
  data.resources[3].name = "]]><!--";
  data.comparison->variants = {"<object data=x>.inp", "&amp;.inp"};
  // Names with diacritics, in UTF-8 as the loader hands every name on (it
  // drops a character that the reader's 20-byte cut split, and reads a
  // file that is not UTF-8 as Latin-1).
  data.resources[4].name = "Petra \xc5\xa0\xc5\xa5" "astn\xc3\xa1";
  data.sketches[1].name = "<object data=x>.inp";
  data.sketches[2].name = "&amp;.inp";
  // The literal is split before "astn" because a hex escape takes every hex digit that follows,
  // and "a" is one. Three names keep the list as long as its wages.
  data.sketches[0].staff[0].names = {"<img src=x onerror=alert(1)>",
                                     "Zuzana \xc5\xa0\xc5\xa5" "astn", "\xc3\xa9va"};
  return data;
}

// Both `step` and `actionLength` + `gap` must be above 0, or the loops over t never end.
ReportData LongData(std::size_t services, std::size_t resources, double seconds,
                    double actionLength, double gap, double step) {
  ReportData data;
  data.scenario = "dlhy.inp";
  data.version = "1.0.0";
  data.date = "2024-05-06";
  data.runEnd = seconds;
  data.control.stepLength = static_cast<std::int64_t>(step);
  for (std::size_t i = 0; i < services; ++i) {
    data.services.push_back({static_cast<int>(i), "Sluzba " + std::to_string(i), "ks", 1, 1, 60, 1});
    ServiceRun run;
    std::int64_t length = 0;
    for (double t = 0; t < seconds; t += step) {
      // A fixed recurrence keeps the lengths repeatable and below 500: the first service gets 3,
      // 24, 171, 200, 403.
      length = (length * 7 + 3 + static_cast<std::int64_t>(i)) % 500;
      run.queue.push_back({t, length});
      run.waits.push_back(static_cast<double>(length) * step);
    }
    Summarise(run);
    data.serviceRuns.push_back(std::move(run));
  }
  for (std::size_t r = 0; r < resources; ++r) {
    // Deals the services out in turn; the bound of 1 avoids a remainder by zero when there are
    // none.
    const int service = static_cast<int>(r % std::max<std::size_t>(services, 1));
    data.resources.push_back({static_cast<int>(r), "Zdroj " + std::to_string(r), service,
                              service, ResourceKind::kDuration, actionLength});
    ResourceRun run;
    for (double t = 0; t < seconds; t += actionLength + gap) {
      run.actions.push_back({t, t + actionLength, service});
    }
    data.resourceRuns.push_back(std::move(run));
  }
  Utilise(data);
  return data;
}

}  // namespace zuv::report::testing
