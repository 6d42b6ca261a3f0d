// The progress line of a long command on standard error: replications done
// of the total, runs per second and the time left, redrawn in place with a
// carriage return at most a few times a second, and wiped at the end. It
// writes nothing when disabled (standard error not a terminal, or --quiet).
#ifndef ZUV_LAB_PROGRESS_H_
#define ZUV_LAB_PROGRESS_H_

#include <cstddef>

#include "platform/platform.h"

namespace zuv::lab {

// `clock` (the platform, for its monotonic clock) and `err` must outlive
// the Progress.
class Progress {
 public:
  Progress(Platform& clock, OutputStream& err, bool enabled, std::size_t total);
  ~Progress();

  void Update(std::size_t done);
  // Wipes the line; also done by the destructor.
  void Finish();

 private:
  Platform& clock_;
  OutputStream& err_;
  bool enabled_;
  bool drawn_ = false;
  std::size_t total_;
  double start_;  // seconds on the monotonic clock
  double last_;
};

}  // namespace zuv::lab

#endif  // ZUV_LAB_PROGRESS_H_
