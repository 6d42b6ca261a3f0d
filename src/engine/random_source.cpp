/*
 * Seeds the generator from the clock and scales its state to a bounded draw.
 */
#include "engine/random_source.h"

namespace zuv {

void RandomSource::SeedFromTimeOfDay(const TimeOfDay& time) {
  auto high = static_cast<std::uint32_t>(time.second * 256 + time.hundredths);
  auto low = static_cast<std::uint32_t>(time.hour * 256 + time.minute);
  seed_ = high * 65536u + low;
}

std::uint16_t RandomSource::Random(std::uint16_t n) {
  NextSeed();
  // Widened to 64 bits before multiplying: seed 2^31 with n 10 gives 5.
  return static_cast<std::uint16_t>(
      (static_cast<std::uint64_t>(seed_) * n) >> 32);
}

}  // namespace zuv
