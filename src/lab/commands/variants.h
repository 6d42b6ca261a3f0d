// Variants of a scenario said in a few words instead of a file of their
// own: "styri: +resource 13 like Zuzana Lucia; wage 13 9.00". A variant is
// the text of its base scenario with its edits made, in their order:
//
//   +resource CODE like RES [NAME]  a copy of resource RES's line with the
//                                   code CODE (and the name NAME), right
//                                   after RES's line, at RES's wage
//   -resource RES                   RES's line and its wage left out
//   wage RES PER_HOUR               RES's cost per hour
//   skill RES SERVICE VALUE         RES also performs service SERVICE (a
//                                   code), with VALUE its speed or duration
//                                   for it (a skills line)
//   set KEY:VALUE                   a control line, after the others
//
// RES is a resource's code or its name. compare and report take variants
// with --variant WORDS and --variants FILE (one variant a line, "#" lines
// aside).
#ifndef ZUV_LAB_COMMANDS_VARIANTS_H_
#define ZUV_LAB_COMMANDS_VARIANTS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lab/cli/arguments.h"
#include "lab/cli/lab_context.h"
#include "lab/cli/options.h"
#include "lab/experiment/experiment.h"

namespace zuv::lab {

inline constexpr Option kVariantOptions[] = {
    {.name = "--variant",
     .value = "'MENO: UPRAVY'",
     .help = "variant zakladneho scenara, upravy oddelene ';':\n"
             "+resource KOD like ZDROJ [MENO], -resource ZDROJ,\n"
             "wage ZDROJ ZA_HODINU, skill ZDROJ SLUZBA HODNOTA,\n"
             "set KLUC:HODNOTA (ZDROJ je kod alebo meno zdroja;\n"
             "aj viac variantov)\n",
     .repeatable = true},
    {"--variants", "SUBOR", "varianty zo suboru, jeden na riadok ako --variant\n"},
};

struct VariantEdit {
  enum class Kind { kAddResource, kRemoveResource, kWage, kSkill, kSet };
  Kind kind;
  std::string resource;  // RES: a code or a name
  int code = 0;          // kAddResource: the new code; kSkill: the service's
  std::string name;      // kAddResource: the new name, empty: RES's
  std::string value;     // kWage: the cost per hour; kSkill: the speed or
                         // duration; kSet: "KEY:VALUE"
};

struct VariantInWords {
  std::string name;
  std::vector<VariantEdit> edits;
  std::string text;  // the edits as given
};

// Reads "NAME: EDIT; EDIT...". Throws UsageError saying what is wrong.
VariantInWords ParseVariant(std::string_view words);

// The text of `base` with the variant's edits made. Lines of `base` that
// no edit touches keep their bytes and line ends. Throws UsageError
// naming the edit that cannot be made (a resource that is not there, a
// code that is taken).
std::string ApplyVariant(std::string_view base, const VariantInWords& variant);

// The variants that --variant and --variants give, in that order. Throws
// UsageError.
std::vector<VariantInWords> ParseVariantOptions(const Arguments& arguments, LabContext& context);

// Each variant of `base` (whose text it takes), loaded to run by `rules`
// and counted by `figures`, its name as its path. Returns none after
// printing the reason, as a usage error, when a variant cannot be made or
// its text is rejected.
std::vector<std::unique_ptr<Experiment>> LoadVariants(LabContext& context,
                                                      const Experiment& base,
                                                      const std::vector<VariantInWords>& variants,
                                                      const RuleChoice& rules,
                                                      const FigureChoice& figures);

}  // namespace zuv::lab

#endif  // ZUV_LAB_COMMANDS_VARIANTS_H_
