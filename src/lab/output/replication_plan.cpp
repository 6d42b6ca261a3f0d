/*
 * Turns a plan into the indices its shard runs and into the options text recorded with the
 * results. The order and spelling of that text are fixed, because the reader of replication files
 * parses it and then demands that OptionsText give the same text again.
 */
#include "lab/output/replication_plan.h"

#include "lab/output/printer.h"

namespace zuv::lab {

std::vector<std::size_t> ReplicationPlan::Replications() const {
  std::vector<std::size_t> out;
  // Shard 1 of 3 with a limit of 8 gives 1, 4, 7. shards must not be 0.
  for (std::size_t i = shard; i < Limit(); i += shards) out.push_back(i);
  return out;
}

std::string SpanText(const RunSpan& span) {
  std::string text;
  if (span.until) text += " --until " + std::to_string(*span.until);
  if (span.warmup > 0) text += " --warmup " + std::to_string(span.warmup);
  return text;
}

std::string ReplicationPlan::OptionsText() const {
  // The numbers of options as a script would give them again.
  const Printer& data = PrinterFor(Format::kCsv);
  std::string text = "-n " + std::to_string(count) + " --seed-from " + std::to_string(seedFrom);
  if (precisionPercent) {
    text += " --precision " + data.Number(*precisionPercent) + "% --metric " + metric +
            " --max " + std::to_string(max);
  }
  text += SpanText(span);
  if (rules.arrivals) {
    text += " --arrivals " + std::string(RuleName(4, static_cast<std::uint16_t>(*rules.arrivals)));
  }
  if (rules.work) {
    text += " --work " + std::string(RuleName(5, static_cast<std::uint16_t>(*rules.work)));
  }
  if (rules.time) {
    text += " --time " + std::string(RuleName(6, static_cast<std::uint16_t>(*rules.time)));
  }
  for (const auto& [code, perHour] : figures.costPerHour) {
    text += " --cost " + std::to_string(code) + "=" + data.Number(perHour);
  }
  // Left out at its default, so a plan that does not set it records no such option.
  if (figures.within != FigureChoice{}.within) text += " --within " + data.Number(figures.within);
  return text;
}

}  // namespace zuv::lab
