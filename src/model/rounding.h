// RoundHalfAway: a real to the nearest signed 32-bit integer, an exact half
// away from zero (12.5 gives 13, -12.5 gives -13, 12.49 gives 12).
#ifndef ZUV_MODEL_ROUNDING_H_
#define ZUV_MODEL_ROUNDING_H_

#include <cstdint>
#include <optional>

namespace zuv {

// None when the rounded value lies outside the signed 32-bit range (or is
// not a number): no undefined conversion ever happens.
inline std::optional<std::int32_t> RoundHalfAway(double x) {
  // The rounded value is in range exactly when x lies strictly between
  // -2^31 - 0.5 and 2^31 - 0.5 (both exact doubles). Within that range the
  // rest after truncation is exact, so no call to the library is needed.
  if (!(x > -2147483648.5 && x < 2147483647.5)) return std::nullopt;
  auto whole = static_cast<std::int64_t>(x);
  double rest = x - static_cast<double>(whole);
  if (rest >= 0.5) {
    ++whole;
  } else if (rest <= -0.5) {
    --whole;
  }
  return static_cast<std::int32_t>(whole);
}

// The low 16 bits of a rounded value, as the engine keeps clock values,
// quantities and counts. The callers' values always lie in range; one that
// did not would give 0.
inline std::uint16_t RoundHalfAwayLow16(double x) {
  return static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(RoundHalfAway(x).value_or(0)));
}

}  // namespace zuv

#endif  // ZUV_MODEL_ROUNDING_H_
