/*
 * Averages replicated series into one curve and picks how many leading observations of a curve to
 * drop. Mser5 scans the batch means once from the end, so each candidate cut extends the
 * statistics of the next later one instead of summing its tail afresh.
 */
#include "stats/truncation.h"

namespace zuv::stats {

std::vector<double> MeanCurve(std::size_t runs,
                              const std::function<std::vector<double>(std::size_t)>& run) {
  std::vector<double> mean;
  for (std::size_t i = 0; i < runs; ++i) {
    std::vector<double> series = run(i);
    // Runs seen before the curve grew count as 0 at the new points, since the divisor below is
    // `runs` everywhere.
    if (series.size() > mean.size()) mean.resize(series.size(), 0.0);
    for (std::size_t k = 0; k < series.size(); ++k) mean[k] += series[k];
  }
  for (double& value : mean) value /= static_cast<double>(runs);
  return mean;
}

Truncation Mser5(const std::vector<double>& series) {
  // A partial last batch is left out: 13 observations give 2 batches, and the last 3 are not used.
  const std::size_t batches = series.size() / kMserBatch;
  std::vector<double> means(batches);
  for (std::size_t j = 0; j < batches; ++j) {
    double sum = 0;
    for (std::size_t k = 0; k < kMserBatch; ++k) sum += series[j * kMserBatch + k];
    means[j] = sum / kMserBatch;
  }
  Truncation best;
  if (batches < 2) {
    double sum = 0;
    for (double v : series) sum += v;
    best.meanAfter = series.empty() ? 0 : sum / static_cast<double>(series.size());
    return best;
  }
  // From the last batch backwards, Welford's update over the batches kept;
  // d = batches - kept is a candidate while d <= batches / 2.
  std::vector<double> mser(batches / 2 + 1);
  std::vector<double> keptMean(batches / 2 + 1);
  double mean = 0;
  double squares = 0;
  for (std::size_t kept = 1; kept <= batches; ++kept) {
    double value = means[batches - kept];
    double delta = value - mean;
    mean += delta / static_cast<double>(kept);
    squares += delta * (value - mean);
    std::size_t d = batches - kept;
    // With 5 batches d runs 4, 3, 2, 1, 0 and only 2, 1 and 0 are stored; the earlier steps just
    // build up the sums.
    if (d <= batches / 2) {
      mser[d] = squares / (static_cast<double>(kept) * static_cast<double>(kept));
      keptMean[d] = mean;
    }
  }
  std::size_t chosen = 0;
  for (std::size_t d = 1; d < mser.size(); ++d) {
    // Strictly less, so a tie keeps the smaller cut; a constant series of zeros drops nothing.
    if (mser[d] < mser[chosen]) chosen = d;
  }
  best.observations = chosen * kMserBatch;
  best.meanAfter = keptMean[chosen];
  return best;
}

}  // namespace zuv::stats
