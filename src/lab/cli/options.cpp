/*
 * Builds help text from a command's declaration and looks options up in that same declaration, so
 * what is printed and what is accepted come from one list. HelpText walks the parts in order and
 * leaves option tables to AppendTable.
 */
#include "lab/cli/options.h"

#include <algorithm>

namespace zuv::lab {
namespace {

void AppendTable(std::string& out, std::span<const Option> options, std::size_t column) {
  for (const Option& option : options) {
    std::string head = "  " + std::string(option.name);
    if (option.TakesValue()) (head += ' ') += option.value;
    if (option.help.empty()) {
      out += head + "\n";
      continue;
    }
    // Pads to the help column, but by at least one space: with column 20, a head of 10 characters
    // grows to 20 and one of 25 to 26, pushing its first help line right.
    head.resize(std::max(head.size() + 1, column), ' ');
    out += head;
    std::string_view lines = option.help;
    bool first = true;
    while (!lines.empty()) {
      std::size_t end = lines.find('\n');
      // The piece includes its line end, so continuation lines are indented and the text's own
      // breaks are kept.
      end = end == std::string_view::npos ? lines.size() : end + 1;
      if (!first) out.append(column, ' ');
      out += lines.substr(0, end);
      lines.remove_prefix(end);
      first = false;
    }
    if (out.back() != '\n') out += '\n';
  }
}

}  // namespace

std::string HelpText(const CommandLine& line) {
  std::string out;
  for (const HelpPart& part : line.help) {
    switch (part.kind) {
      case HelpPart::Kind::kProse:
        out += part.text;
        break;
      case HelpPart::Kind::kTable:
        AppendTable(out, part.options, part.column);
        break;
      case HelpPart::Kind::kSynopsis:
        for (const Option& option : part.options) {
          (out += " [") += option.name;
          if (option.TakesValue()) (out += ' ') += option.value;
          out += ']';
        }
        break;
    }
  }
  return out;
}

std::vector<const Option*> DeclaredOptions(const CommandLine& line) {
  std::vector<const Option*> out;
  for (const HelpPart& part : line.help) {
    for (const Option& option : part.options) out.push_back(&option);
  }
  return out;
}

// Returns a pointer into the declaration, or null for an undeclared name. Names must match whole;
// abbreviations are not found.
const Option* FindOption(const CommandLine& line, std::string_view name) {
  for (const HelpPart& part : line.help) {
    for (const Option& option : part.options) {
      if (option.name == name) return &option;
    }
  }
  return nullptr;
}

}  // namespace zuv::lab
