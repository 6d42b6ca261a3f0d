// RandomSource: the program's one source of chance, a 32-bit linear
// congruential generator fixed to the bit, so that a seed given in a
// scenario file always yields the same draws.
#ifndef ZUV_ENGINE_RANDOM_SOURCE_H_
#define ZUV_ENGINE_RANDOM_SOURCE_H_

#include <cstdint>

#include "model/fraction.h"
#include "platform/platform.h"

namespace zuv {

class RandomSource {
 public:
  // seed := (second * 256 + hundredths) * 65536 + hour * 256 + minute.
  void SeedFromTimeOfDay(const TimeOfDay& time);

  // seed := value; its upper 16 bits become 0.
  void SetSeed(std::uint16_t value) { seed_ = value; }

  // seed := (seed * 134775813 + 1) mod 2^32.
  void NextSeed() { seed_ = seed_ * 134775813u + 1u; }

  // Advances the seed once; the upper 32 bits of seed * n, so 0..n-1 (0 for
  // n 0).
  std::uint16_t Random(std::uint16_t n);

  // Random(32767) / 32767: k / 32767 for k in 0..32766.
  double UniformFraction() { return FractionOf(FractionStep()); }
  // The k of UniformFraction's k / 32767, from the same single draw.
  std::uint16_t FractionStep() { return Random(kFractionSteps); }

  std::uint32_t seed() const { return seed_; }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace zuv

#endif  // ZUV_ENGINE_RANDOM_SOURCE_H_
