// The longest texts that model objects keep.
#ifndef ZUV_MODEL_TEXT_LIMITS_H_
#define ZUV_MODEL_TEXT_LIMITS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zuv {

inline constexpr std::size_t kMaxNameLength = 20;
inline constexpr std::size_t kMaxUnitLength = 5;

// The first `limit` characters of `text`.
inline std::string CutText(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, limit));
}

}  // namespace zuv

#endif  // ZUV_MODEL_TEXT_LIMITS_H_
