/*
 * Redraws one line of progress from the elapsed time and wipes it at the end; drawn_ tells whether
 * a line is on the screen, so Finish can be called more than once.
 */
#include "lab/output/progress.h"

#include <cstdio>

namespace zuv::lab {

Progress::Progress(Platform& clock, OutputStream& err, bool enabled, std::size_t total)
    : clock_(clock),
      err_(err),
      enabled_(enabled),
      total_(total),
      start_(clock.MonotonicSeconds()),
      last_(start_) {}

Progress::~Progress() { Finish(); }

void Progress::Update(std::size_t done) {
  if (!enabled_) return;
  double now = clock_.MonotonicSeconds();
  // The first and the last update are drawn whatever the time.
  if (drawn_ && done < total_ && now - last_ < 0.2) return;
  last_ = now;
  double seconds = now - start_;
  double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  char line[128];
  int size;
  if (rate > 0) {
    // 50 of 200 done in 10 s is 5 per second, so 150 / 5 = 30 s are left.
    double left = static_cast<double>(total_ - done) / rate;
    size = std::snprintf(line, sizeof line, "\r%zu/%zu replikacii, %.1f behov/s, zostava %.0f s   ",
                         done, total_, rate, left);
  } else {
    size = std::snprintf(line, sizeof line, "\r%zu/%zu replikacii   ", done, total_);
  }
  if (size > 0) (void)err_.Write(line, static_cast<std::size_t>(size));
  drawn_ = true;
}

void Progress::Finish() {
  if (!drawn_) return;
  static const char kWipe[] = "\r\033[K";
  (void)err_.Write(kWipe, sizeof kWipe - 1);
  drawn_ = false;
}

}  // namespace zuv::lab
