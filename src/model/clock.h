// Clock values: unsigned 16-bit counts of simulated seconds that wrap
// modulo 65536, and their wrap-around order.
#ifndef ZUV_MODEL_CLOCK_H_
#define ZUV_MODEL_CLOCK_H_

#include <cstdint>

namespace zuv {

using ClockValue = std::uint16_t;

// Seconds since the start of the run: the sum of the step lengths taken,
// never wrapped.
using Elapsed = std::int64_t;

// The half range of clock values: x is not before y while x lies less than
// this many seconds ahead of y.
inline constexpr ClockValue kHalfRange = 32767;

// True when x is not before y: (x - y) mod 65536 is below kHalfRange. Equal
// values give true; x ahead of y by 1 to kHalfRange - 1 gives true, by
// kHalfRange to 65535 false.
constexpr bool NotBefore(ClockValue x, ClockValue y) {
  return static_cast<ClockValue>(x - y) < kHalfRange;
}

// (x + y) mod 65536.
constexpr ClockValue ClockPlus(ClockValue x, ClockValue y) {
  return static_cast<ClockValue>(x + y);
}

}  // namespace zuv

#endif  // ZUV_MODEL_CLOCK_H_
