/*
 * Turns the words of --variant into edits and applies them to the text of a base scenario, so that
 * each variant becomes an experiment of its own. Parsing needs no scenario and checks the form of
 * an edit; whether a named resource exists shows when the edit is applied. The edits work on lines
 * of text, not on a parsed scenario, so untouched lines keep their bytes, and the result is then
 * loaded like any other scenario text. Errors are thrown as UsageError up to the last step, which
 * reports them and returns an empty list.
 */
#include "lab/commands/variants.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <utility>

#include "lab/experiment/scenario_run.h"
#include "scenario/parse_number.h"
#include "scenario/scenario_lines.h"

namespace zuv::lab {
namespace {

// The resource's name field keeps what the program keeps of a name.
constexpr std::size_t kNameLength = 20;

// Cuts spaces and tabs only, so a carriage return stays. The result is a view into the caller's
// text and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Splits at any white space, so a run of spaces inside a resource's name becomes a single one when
// EditOf joins the words again.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool HasControlByte(std::string_view text) {
  for (char c : text) {
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // control bytes, refusing names with accented letters in UTF-8.
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  }
  return false;
}

// A code of the command line: a whole number from 0 to 255.
std::optional<int> CodeOf(std::string_view text) {
  // A leading space is refused here, whatever ReadInteger would make of it.
  if (text.empty() || text.front() == ' ') return std::nullopt;
  std::optional<std::int32_t> value = ReadInteger(text);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return *value;
}

// Reads one edit, such as "+resource 13 like 12 Nova": code 13, resource "12", name "Nova". Each
// verb checks its count of words before it reads them by index. The resource stays as text,
// because only the scenario can tell which line it names.
VariantEdit EditOf(std::string_view text, const std::string& variant) {
  std::vector<std::string> words = Words(text);
  // Returns the error instead of throwing it, so each use reads as a throw. The message quotes the
  // trimmed edit, which tells several edits of one variant apart.
  auto fail = [&](const std::string& why) -> UsageError {
    return UsageError{"--variant " + variant + ": '" + std::string(Trim(text)) + "': " + why};
  };
  if (words.empty()) throw fail("prazdna uprava");
  const std::string& verb = words[0];
  VariantEdit edit{};
  if (verb == "+resource") {
    if (words.size() < 4 || words[2] != "like") {
      throw fail("ma tvar +resource KOD like ZDROJ [MENO]");
    }
    std::optional<int> code = CodeOf(words[1]);
    if (!code) throw fail("kod '" + words[1] + "' nie je cislo od 0 do 255");
    edit.kind = VariantEdit::Kind::kAddResource;
    edit.code = *code;
    edit.resource = words[3];
    for (std::size_t i = 4; i < words.size(); ++i) {
      if (i > 4) edit.name += " ";
      edit.name += words[i];
    }
    // A colon separates the fields of a record, so one inside the name would split it into two
    // fields.
    if (edit.name.find(':') != std::string::npos) throw fail("meno nesmie mat ':'");
  } else if (verb == "-resource") {
    if (words.size() != 2) throw fail("ma tvar -resource ZDROJ");
    edit.kind = VariantEdit::Kind::kRemoveResource;
    edit.resource = words[1];
  } else if (verb == "wage") {
    if (words.size() != 3) throw fail("ma tvar wage ZDROJ ZA_HODINU");
    std::optional<double> perHour = ReadReal(words[2]);
    if (!perHour || *perHour < 0 || words[2].find_first_of("eE") != std::string::npos) {
      throw fail("mzda '" + words[2] + "' nie je nezaporne cislo s desatinnou bodkou");
    }
    edit.kind = VariantEdit::Kind::kWage;
    edit.resource = words[1];
    // The wage is kept as typed; the parsed number serves only the test, so no digits change on
    // the way into the scenario.
    edit.value = words[2];
  } else if (verb == "skill") {
    if (words.size() != 4) throw fail("ma tvar skill ZDROJ SLUZBA HODNOTA");
    std::optional<int> service = CodeOf(words[2]);
    if (!service) throw fail("kod sluzby '" + words[2] + "' nie je cislo od 0 do 255");
    std::optional<double> value = ReadReal(words[3]);
    if (!value || *value < 0) {
      throw fail("hodnota '" + words[3] + "' nie je nezaporne cislo s desatinnou bodkou");
    }
    edit.kind = VariantEdit::Kind::kSkill;
    edit.resource = words[1];
    edit.code = *service;
    edit.value = words[3];
  } else if (verb == "set") {
    std::string line;
    // The words are joined without spaces, so "set 3 : 17" and "set 3:17" give the same line,
    // 3:17.
    for (std::size_t i = 1; i < words.size(); ++i) line += words[i];
    std::size_t colon = line.find(':');
    std::optional<std::int32_t> key =
        colon == std::string::npos ? std::nullopt : ReadInteger(line.substr(0, colon));
    std::optional<std::int32_t> value =
        colon == std::string::npos ? std::nullopt : ReadInteger(line.substr(colon + 1));
    if (!key || !value || *key < 0 || *key > 255 || *value < 0 || *value > 65535) {
      throw fail("ma tvar set KLUC:HODNOTA (cele cisla)");
    }
    edit.kind = VariantEdit::Kind::kSet;
    // Written anew from the two parsed numbers, so this text is ready to be appended as a record.
    edit.value = std::to_string(*key) + ":" + std::to_string(*value);
  } else {
    throw fail("neznama uprava '" + verb + "' (pozna +resource, -resource, wage, skill, set)");
  }
  return edit;
}

// The scenario's text cut into lines, each with its line end as written.
struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n", "\r" or, for a last line without one, ""
};

// Joining text and end of all lines gives the input back exactly: "a\r\nb" becomes "a" with "\r\n"
// and "b" with an empty end. Text that finishes with a line end yields no extra empty line, and
// empty text yields no lines.
std::vector<Line> LinesOf(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t stop = bytes.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(at)), ""});
      break;
    }
    std::size_t next = stop + 1;
    // A carriage return followed by a line feed is one line end; taken separately they would
    // produce an empty line between them.
    if (bytes[stop] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.push_back({std::string(bytes.substr(at, stop - at)),
                     std::string(bytes.substr(stop, next - stop))});
    at = next;
  }
  return lines;
}

// The text with its lines in sections: which section each record lies in.
class ScenarioText {
 public:
  explicit ScenarioText(std::string_view bytes) : lines_(LinesOf(bytes)) {
    // Stays "\n" when the text has no line end at all.
    end_ = "\n";
    for (const Line& line : lines_) {
      if (!line.end.empty()) {
        end_ = line.end;
        break;
      }
    }
  }

  // The places of the resource lines that `resource` names: its code, or
  // its name as the program keeps it.
  std::vector<std::size_t> ResourceLines(std::string_view resource) const {
    // A text that reads as a code is matched against codes only, so a resource whose name is a
    // number such as "12" cannot be reached by that name.
    std::optional<int> code = CodeOf(resource);
    std::vector<std::size_t> found;
    Walk([&](std::size_t i, Section section) {
      if (section != Section::kSpeedResources && section != Section::kDurationResources) return;
      Fields fields(lines_[i].text);
      std::string_view name = fields.Text(4);
      // The name matches in full or by its first kNameLength characters, so both the written and
      // the shortened form find the line.
      bool named = name == resource || name.substr(0, kNameLength) == resource;
      if (code ? fields.Byte(1) == *code : named) found.push_back(i);
    });
    return found;
  }

  // The code of the one resource that `resource` names; throws `fail`'s
  // error when none or several do.
  template <class Fail>
  std::size_t OneResource(std::string_view resource, Fail fail) const {
    // The result is an index into lines_, which CodeAt turns into the code. Several lines with one
    // code are accepted and the first is taken; several lines with one name are refused, since
    // they may be different resources.
    std::vector<std::size_t> found = ResourceLines(resource);
    if (found.empty()) throw fail("scenar nema zdroj '" + std::string(resource) + "'");
    if (found.size() > 1 && !CodeOf(resource)) {
      throw fail("zdroj '" + std::string(resource) + "' je v scenari viackrat, zadaj kod");
    }
    return found.front();
  }

  std::uint8_t CodeAt(std::size_t i) const { return Fields(lines_[i].text).Byte(1); }

  // The cost per hour, as written, that the costs section gives the code
  // last; none when no line does.
  std::optional<std::string> WageOf(std::uint8_t code) const {
    std::optional<std::string> wage;
    Walk([&](std::size_t i, Section section) {
      if (section != Section::kCosts) return;
      Fields fields(lines_[i].text);
      CostLine cost = CostLineOf(fields);
      // A later line overwrites an earlier one, so the last wage counts. Lines that give the cost
      // of a service are passed over, even when their number equals the code.
      if (!cost.service && cost.code == code) wage = std::string(Trim(fields.Text(2)));
    });
    return wage;
  }

  // Inserts `text` as a line right after line `i`, with its line end.
  void InsertAfter(std::size_t i, std::string text) {
    // Without this, a last line that has no line end would run together with the inserted one.
    if (lines_[i].end.empty()) lines_[i].end = end_;
    // Indexes up to i stay valid; those of later lines move by one.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i) + 1, {std::move(text), end_});
  }

  // Leaves out the resource lines of `code` and its lines of the costs
  // section.
  void RemoveResource(std::uint8_t code) {
    // Lines are marked first and removed afterwards, because removing them during the walk would
    // shift the indexes it hands out.
    std::vector<bool> drop(lines_.size(), false);
    Walk([&](std::size_t i, Section section) {
      Fields fields(lines_[i].text);
      if (section == Section::kSpeedResources || section == Section::kDurationResources) {
        drop[i] = fields.Byte(1) == code;
      } else if (section == Section::kCosts) {
        CostLine cost = CostLineOf(fields);
        // The cost of a service with the same number stays.
        drop[i] = !cost.service && cost.code == code;
      }
    });
    std::vector<Line> kept;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (!drop[i]) kept.push_back(std::move(lines_[i]));
    }
    // The section keywords are no records and stay in place even when their section becomes empty,
    // so last_ still names the section at the end of the text.
    lines_ = std::move(kept);
  }

  // Appends a record to the end of the text in `keyword`'s section.
  void Append(std::string_view keyword, std::string text) {
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = end_;
    // last_ starts empty, so the first append writes the keyword even if the base already ends in
    // that section. Appends in a row to one section share a keyword: two wages followed by a set
    // give NAKLADY once and then RIADENIE.
    if (last_ != keyword) lines_.push_back({std::string(keyword), end_});
    last_ = std::string(keyword);
    lines_.push_back({std::move(text), end_});
  }

  const std::string& TextAt(std::size_t i) const { return lines_[i].text; }

  std::string Bytes() const {
    std::string out;
    for (const Line& line : lines_) out += line.text + line.end;
    return out;
  }

 private:
  // Calls visit(i, section) for every record line, in the section that
  // holds it.
  template <class Visit>
  void Walk(Visit visit) const {
    // Records ahead of the first section line count as services. The section carries over from
    // line to line, so the walk has to start at the top.
    Section section = Section::kServices;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      LineShape shape = ShapeOf(lines_[i].text);
      if (shape.kind == LineShape::Kind::kSection) section = shape.section;
      if (shape.kind == LineShape::Kind::kRecord) visit(i, section);
    }
  }

  std::vector<Line> lines_;
  std::string end_;   // the line end of the lines made here: the file's first
  std::string last_;  // the keyword of the section appended last
};

// Line `line` of a resource with field 1 replaced by `code` and, when
// given, field 4 by `name`.
std::string CopiedResource(const std::string& line, int code, const std::string& name) {
  // Splits at every colon and keeps empty fields, so the copy has the fields of the original in
  // their places. Field 1 is fields[0], which exists even for a line without a colon.
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    std::size_t colon = line.find(':', at);
    fields.push_back(line.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  fields[0] = std::to_string(code);
  // A short line is filled up with empty fields so that the name lands in the fourth: "12:1" with
  // code 13 and name Eva becomes "13:1::Eva". An empty name leaves the copied one as it is.
  if (!name.empty()) {
    while (fields.size() < 4) fields.emplace_back();
    fields[3] = name;
  }
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ":";
    out += fields[i];
  }
  return out;
}

}  // namespace

// Splits "styri: +resource 13 like 12; wage 13 250" into the name "styri" and two edits. Only the
// first colon ends the name, so the colon of a set edit stays with its edit.
VariantInWords ParseVariant(std::string_view words) {
  std::size_t colon = words.find(':');
  if (colon == std::string_view::npos || Trim(words.substr(0, colon)).empty()) {
    throw UsageError{"--variant '" + std::string(words) +
                     "': chyba meno variantu pred ':' (napr. 'styri: +resource 13 like 12')"};
  }
  VariantInWords variant;
  variant.name = std::string(Trim(words.substr(0, colon)));
  if (HasControlByte(variant.name)) {
    throw UsageError{"--variant: meno variantu ma riadiaci znak"};
  }
  std::string_view rest = words.substr(colon + 1);
  variant.text = std::string(Trim(rest));
  while (true) {
    // Without a further semicolon the position is npos, and substr then takes all that is left.
    std::size_t semicolon = rest.find(';');
    std::string_view part = rest.substr(0, semicolon);
    // An empty part before a semicolon goes to EditOf, which refuses it. An empty part at the very
    // end is skipped, so a closing semicolon is allowed.
    if (!Trim(part).empty() || semicolon != std::string_view::npos) {
      variant.edits.push_back(EditOf(part, variant.name));
    }
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  // Reached only when nothing but blanks follows the colon.
  if (variant.edits.empty()) {
    throw UsageError{"--variant " + variant.name + ": ziadna uprava za ':'"};
  }
  return variant;
}

// The edits run in order on one text, so a later one sees the work of an earlier one: a resource
// added first can be given a wage or a skill by its new code. The base itself is not changed.
std::string ApplyVariant(std::string_view base, const VariantInWords& variant) {
  ScenarioText text(base);
  for (const VariantEdit& edit : variant.edits) {
    auto fail = [&](const std::string& why) -> UsageError {
      return UsageError{"--variant " + variant.name + ": " + why};
    };
    switch (edit.kind) {
      case VariantEdit::Kind::kAddResource: {
        // The new code is looked up as text, which ResourceLines reads as a code. Adding it twice
        // would leave two resources that no code could tell apart.
        if (!text.ResourceLines(std::to_string(edit.code)).empty()) {
          throw fail("kod " + std::to_string(edit.code) + " uz ma zdroj");
        }
        std::size_t like = text.OneResource(edit.resource, fail);
        // The wage stands in the costs section and not in the copied line, so it is read
        // separately and appended under the new code. A model without a wage gives the new
        // resource none.
        std::optional<std::string> wage = text.WageOf(text.CodeAt(like));
        text.InsertAfter(like, CopiedResource(text.TextAt(like), edit.code, edit.name));
        if (wage) text.Append("NAKLADY", std::to_string(edit.code) + ":" + *wage);
        break;
      }
      case VariantEdit::Kind::kRemoveResource:
        // Removal goes by code, so all resource lines with the code of the one found disappear
        // together.
        text.RemoveResource(text.CodeAt(text.OneResource(edit.resource, fail)));
        break;
      case VariantEdit::Kind::kWage: {
        std::uint8_t code = text.CodeAt(text.OneResource(edit.resource, fail));
        // An earlier wage is left in the text; the appended line comes later, and WageOf takes the
        // last one.
        text.Append("NAKLADY", std::to_string(code) + ":" + edit.value);
        break;
      }
      case VariantEdit::Kind::kSkill: {
        std::uint8_t code = text.CodeAt(text.OneResource(edit.resource, fail));
        text.Append("ZRUCNOSTI", std::to_string(code) + ":" + std::to_string(edit.code) + ":" +
                                     edit.value);
        break;
      }
      case VariantEdit::Kind::kSet:
        text.Append("RIADENIE", edit.value);
        break;
    }
  }
  return text.Bytes();
}

// Variants from the command line come first, then those of the file in the order of its lines; the
// result keeps that order.
std::vector<VariantInWords> ParseVariantOptions(const Arguments& arguments, LabContext& context) {
  std::vector<VariantInWords> variants;
  for (const std::string& words : arguments.Repeated("--variant")) {
    variants.push_back(ParseVariant(words));
  }
  if (arguments.Has("--variants")) {
    std::istringstream file(ReadWholeFile(context, arguments.Value("--variants")));
    for (std::string line; std::getline(file, line);) {
      // getline cuts at the line feed only, and Trim does not remove a carriage return, so it is
      // taken off here for files with "\r\n".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Blank lines and lines that start with # after any indent are skipped. The test for
      // emptiness comes first because front needs a character.
      if (Trim(line).empty() || Trim(line).front() == '#') continue;
      variants.push_back(ParseVariant(line));
    }
  }
  for (std::size_t i = 0; i < variants.size(); ++i) {
    // Each name is compared with those before it, so a name repeated between the command line and
    // the file is found too.
    for (std::size_t j = 0; j < i; ++j) {
      if (variants[i].name == variants[j].name) {
        throw UsageError{"--variant: meno " + variants[i].name + " je dvakrat"};
      }
    }
  }
  return variants;
}

// Returns one experiment per variant in the given order, or an empty list after the first failure,
// whose message is then already printed. No variants also give an empty list, so a caller tells
// the two apart by the size of what it passed in.
std::vector<std::unique_ptr<Experiment>> LoadVariants(LabContext& context,
                                                      const Experiment& base,
                                                      const std::vector<VariantInWords>& variants,
                                                      const RuleChoice& rules,
                                                      const FigureChoice& figures) {
  std::vector<std::unique_ptr<Experiment>> loaded;
  for (const VariantInWords& variant : variants) {
    try {
      std::unique_ptr<LoadedScenario> scenario = LoadedScenario::FromText(
          variant.name, ApplyVariant(base.bytes(), variant), context.platform);
      scenario->ChooseRules(rules);
      scenario->ChooseFigures(figures);
      loaded.push_back(ExperimentOf(std::move(scenario)));
    } catch (const UsageError& error) {
      ReportUsage(context, context.command, error);
      return {};
    } catch (const ScenarioRejectedError& rejected) {
      // This error does not know the variant, so its name is added here; a UsageError from
      // ApplyVariant already carries it.
      ReportUsage(context, context.command,
                  UsageError{"--variant " + variant.name + ": " + rejected.reason});
      return {};
    }
  }
  return loaded;
}

}  // namespace zuv::lab
