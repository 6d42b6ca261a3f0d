// The shape of a scenario file's lines, shared by the reader and the
// checker: comments, the section keywords, and records whose fields are cut
// at every ":".
#ifndef ZUV_SCENARIO_SCENARIO_LINES_H_
#define ZUV_SCENARIO_SCENARIO_LINES_H_

#include <cstdint>
#include <string_view>

#include "scenario/parse_number.h"

namespace zuv {

enum class Section { kServices, kSpeedResources, kDurationResources, kControl };

struct LineShape {
  enum class Kind {
    kComment,      // starts with "#"
    kSection,      // SLUZBY, ZDROJE1, ZDROJE2 or RIADENIE, exactly
    kInteractive,  // INTERAKT, exactly
    kRecord,       // anything else, the empty line included
  };
  Kind kind = Kind::kRecord;
  Section section = Section::kServices;  // for kSection
};

LineShape ShapeOf(std::string_view line);

// The fields of a record line, cut at every ":"; fields the line does not
// reach are empty. Refers to the line, which must outlive it.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}

  // Field `number`, counted from 1.
  std::string_view Text(int number) const;
  // Whether the line reaches field `number`.
  bool Has(int number) const;

  // Number fields, as the reader keeps them: 8 or 16 low bits of the
  // integer, or the real.
  std::uint8_t Byte(int number) const {
    return static_cast<std::uint8_t>(ParseInteger(Text(number)));
  }
  std::uint16_t Word(int number) const {
    return static_cast<std::uint16_t>(ParseInteger(Text(number)));
  }
  double Real(int number) const { return ParseReal(Text(number)); }

 private:
  std::string_view line_;
};

}  // namespace zuv

#endif  // ZUV_SCENARIO_SCENARIO_LINES_H_
