// The random fraction of the arrivals: k / kFractionSteps for a whole k in
// 0 .. kFractionSteps - 1, so that exactly kFractionSteps values can occur.
#ifndef ZUV_MODEL_FRACTION_H_
#define ZUV_MODEL_FRACTION_H_

#include <cstdint>

namespace zuv {

inline constexpr std::uint16_t kFractionSteps = 32767;

constexpr double FractionOf(std::uint16_t k) {
  return static_cast<double>(k) / static_cast<double>(kFractionSteps);
}

}  // namespace zuv

#endif  // ZUV_MODEL_FRACTION_H_
