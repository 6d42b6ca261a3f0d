// The number rules of scenario fields and console arguments. A text that is
// not, as a whole, a well-formed number gives 0, and the caller is told
// nothing.
#ifndef ZUV_SCENARIO_PARSE_NUMBER_H_
#define ZUV_SCENARIO_PARSE_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace zuv {

// Leading blanks (character 32 only), then an optional "+" or "-", then
// either decimal digits whose signed value lies in the 32-bit range, or "$"
// and hexadecimal digits whose value fits in 32 bits, taken as a two's
// complement number. Anything else, a trailing blank included, gives 0.
std::int32_t ParseInteger(std::string_view text);

// Leading blanks, an optional sign, digits with an optional "." and further
// digits (5, 5., .5, 5.5), then optionally "E" or "e" and an exponent of an
// optional sign and digits, of magnitude at most 63. Correctly rounded;
// anything else, or a value beyond the range of reals, gives 0.
double ParseReal(std::string_view text);

// The same rules, telling the caller: none where the above give 0 for a
// text that is not a well-formed number (or is out of range).
std::optional<std::int32_t> ReadInteger(std::string_view text);
std::optional<double> ReadReal(std::string_view text);

}  // namespace zuv

#endif  // ZUV_SCENARIO_PARSE_NUMBER_H_
