// Bytes of a scenario or a file name shown where a person reads them: a
// control byte (below 32, and 127) as a visible escape, so that it can
// neither move the cursor nor end a line, nor pass as what it is not.
#ifndef ZUV_PLATFORM_VISIBLE_TEXT_H_
#define ZUV_PLATFORM_VISIBLE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zuv {

// Writes into `out` the form of `c`: itself, or "\t", "\n", "\r" or
// "\xHH". Returns the length, 1 to 4.
std::size_t VisibleByte(char c, char out[4]) noexcept;

// The text with every control byte escaped as VisibleByte does; a tab too,
// which would otherwise move the columns of a table.
std::string Visible(std::string_view text);

}  // namespace zuv

#endif  // ZUV_PLATFORM_VISIBLE_TEXT_H_
