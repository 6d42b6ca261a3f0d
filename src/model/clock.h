// Clock values: unsigned 16-bit counts of simulated seconds that wrap
// modulo 65536, and their wrap-around order.
#ifndef ZUV_MODEL_CLOCK_H_
#define ZUV_MODEL_CLOCK_H_

#include <cstdint>

namespace zuv {

using ClockValue = std::uint16_t;

// True when x is not before y: (x - y) mod 65536 is below 32767. Equal values
// give true; x ahead of y by 1..32766 gives true, by 32767..65535 false.
constexpr bool NotBefore(ClockValue x, ClockValue y) {
  return static_cast<ClockValue>(x - y) < 32767;
}

// (x + y) mod 65536.
constexpr ClockValue ClockPlus(ClockValue x, ClockValue y) {
  return static_cast<ClockValue>(x + y);
}

}  // namespace zuv

#endif  // ZUV_MODEL_CLOCK_H_
