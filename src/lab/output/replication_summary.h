// The summary of a replicate run or of merged shards: the figures of each
// replication added in replication order, the stopping rule of --precision
// decided after each one, and the report in text, CSV or JSON, with the
// seed of every replication. Whatever adds the same replications in the
// same order prints the same bytes.
//
// --precision P% is a two-stage procedure (after C. Stein, Annals of
// Mathematical Statistics 16, 1945, with the corrected relative target of
// Law and Kelton, Simulation Modeling and Analysis, 3rd ed., 9.4.1). With
// gamma = P / 100 the target of the relative half-width is gamma / (1 +
// gamma), which bounds the error of the mean by gamma of the true mean.
// A pilot of n0 = max(-n, 20) replications estimates the half-width h0 and
// the mean m0; the production stage is then N = max(n0, ceil(n0 (h0 /
// (target |m0|))^2)) further replications (at most --max - n0), and the
// report summarises the production stage alone. Its replications are
// independent of the pilot that chose their number, so every interval of
// the report keeps its nominal coverage; a procedure that stops as soon as
// the interval looks narrow enough stops on lucky stretches of low
// variance and covers a little less (on skewed waits 94.1 % against 94.9 %
// over every base seed). The report says whether the production stage
// reached the target.
#ifndef ZUV_LAB_OUTPUT_REPLICATION_SUMMARY_H_
#define ZUV_LAB_OUTPUT_REPLICATION_SUMMARY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lab/experiment/experiment.h"
#include "lab/output/data_format.h"
#include "lab/output/figure_names.h"
#include "lab/output/printer.h"
#include "lab/output/replication_plan.h"
#include "stats/figures_tally.h"
#include "stats/run_figures.h"
#include "stats/summary.h"

namespace zuv::lab {

// `labels` must outlive the summary. The plan's metric must name a figure
// of the labels (checked by the caller with FindFigure).
class ReplicationSummary {
 public:
  ReplicationSummary(std::string scenario, const stats::ScenarioLabels& labels,
                     const ReplicationPlan& plan);

  // Adds the next replication; returns false once the plan needs no more
  // (the production stage made).
  bool Add(const stats::RunFigures& figures);
  // Adds the next replications, summed apart in `chunk` (see
  // stats::FiguresTally::AddChunk), whose seeds are `seeds`: a whole chunk
  // of the stage that Wanted counts, counted from that stage's start, or
  // its last one. Returns false once the plan needs no more.
  bool AddChunk(const stats::FiguresTally& chunk, const std::vector<std::uint16_t>& seeds);
  // The replications that the plan's next stage still wants (the pilot,
  // then the production stage; without --precision the one stage); 0 once
  // the plan needs no more.
  std::size_t Wanted() const;
  // The replications summarised: with --precision, the production stage.
  std::size_t count() const { return tally_.count(); }
  // The pilot's replications, which the report leaves out (0 without
  // --precision).
  std::size_t pilot() const { return pilotCount_; }
  bool precisionReached() const { return reached_; }
  // The summary of --precision's figure over the replications added.
  stats::Summary MetricSummary() const;
  // The bound of the relative half-width at which --precision stops.
  double PrecisionTarget() const;
  // The pilot's number of replications.
  std::size_t PilotSize() const;

  // Shows the hourly table of the replications (their RunFigures::hours):
  // in JSON and as the CSV table "hours" whenever the runs kept one, in
  // the text when `inText`.
  void ShowHours(const DayShape& day, bool inText) {
    day_ = day;
    hoursInText_ = inText;
  }

  // CSV holds one `table`: "figures" (the summaries), "seeds" or "hours".
  std::string Report(Format format, std::string_view table = "figures") const;

 private:
  std::string TextReport() const;
  std::string CsvReport(std::string_view table) const;
  std::string JsonReport() const;
  // After the pilot's last replication: the production stage's size.
  void EndPilot();
  // After the production stage's last replication.
  void EndProduction();

  std::string scenario_;
  const stats::ScenarioLabels& labels_;
  ReplicationPlan plan_;
  FigureRef metric_;
  stats::FiguresTally tally_;
  std::vector<std::uint16_t> seeds_;  // of the replications added, in order
  bool reached_ = false;
  stats::FiguresTally pilotTally_;   // with --precision, of the pilot
  std::size_t pilotCount_ = 0;       // replications of the pilot so far
  std::size_t planned_ = 0;          // of the production stage, once known
  DayShape day_;
  bool hoursInText_ = false;
};

// The JSON object of one summary: n, mean, sd, half_width, min, max.
void JsonSummary(JsonWriter& json, const stats::Summary& summary);

// The mean wait per customer over all replications (stats::RatioSummary),
// beside each service's figures: its key in the data outputs and its words.
inline constexpr std::string_view kCustomerWaitKey = "wait_customer_mean";
inline constexpr std::string_view kCustomerWaitWords = "cakanie zakaznika priemer (s)";
// Its JSON object: as JsonSummary's (sd, min and max null), with the
// customers counted and the method.
void JsonCustomerWaits(JsonWriter& json, const stats::RatioSummary& summary);

}  // namespace zuv::lab

#endif  // ZUV_LAB_OUTPUT_REPLICATION_SUMMARY_H_
