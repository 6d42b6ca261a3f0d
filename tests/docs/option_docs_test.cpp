// The options that the manual's chapter on statistics and the manual page
// list for each zuvlab command are those that the command declares: every
// declared option is listed in both, and nothing undeclared is. The places
// read:
// - docs/statistics.md: the table under the header "| Command | Options |",
//   a row per command;
// - zuvlab.1: the command's line of the SYNOPSIS, and in its subsection of
//   COMMANDS the tags of its .TP items and the lists of options that a line
//   "is as for" or "are as for" closes.
// --help is every command's and is not listed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lab/cli/options.h"
#include "lab/program/lab_program.h"

namespace zuv::lab {
namespace {

using Listed = std::map<std::string, std::set<std::string>>;  // by command

std::vector<std::string> Lines(const char* path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The options a line names: "-n", "--seed-from", with man's "\-" read as "-".
std::set<std::string> OptionsIn(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\-") == 0) ++i;
    line += text[i];
  }
  static const std::regex kOption(R"((^|[\s\[(`])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), kOption);
       it != std::sregex_iterator(); ++it) {
    out.insert((*it)[2]);
  }
  out.erase("--help");
  return out;
}

// The chapter's table of options: its first cell names the command, the
// second holds the options.
Listed OptionsTable(const std::vector<std::string>& lines) {
  Listed out;
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind("| Command | Options |", 0) != 0) ++at;
  EXPECT_LT(at, lines.size()) << "docs/statistics.md: no table \"| Command | Options |\"";
  for (at += 2; at < lines.size() && lines[at].rfind("|", 0) == 0; ++at) {
    std::vector<std::string> cells;
    std::stringstream row(lines[at].substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    std::smatch command;
    if (cells.size() < 2 || !std::regex_search(cells[0], command, std::regex("`([a-z]+)"))) {
      ADD_FAILURE() << "docs/statistics.md: a row of the table of options names no command: "
                    << lines[at];
      continue;
    }
    out[command[1]] = OptionsIn(cells[1]);
  }
  return out;
}

// The SYNOPSIS: a line per command, ".B zuvlab NAME" up to the next ".br".
Listed ManSynopsis(const std::vector<std::string>& lines) {
  Listed out;
  bool inside = false;
  std::string command;
  for (const std::string& line : lines) {
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH SYNOPSIS";
      command.clear();
      continue;
    }
    if (!inside) continue;
    if (line == ".br") {
      command.clear();
    } else if (line.rfind(".B zuvlab ", 0) == 0 && line.find(' ', 10) == std::string::npos) {
      command = line.substr(10);
      out[command];
    } else if (!command.empty()) {
      out[command].merge(OptionsIn(line));
    }
  }
  return out;
}

// COMMANDS: the subsection ".SS NAME" of each command, its .TP tags and its
// lists closed by "is as for" / "are as for".
Listed ManCommands(const std::vector<std::string>& lines) {
  static const std::regex kAsFor("^(is|are) as for$");
  static const std::regex kListItem(R"(^(\.BR? .*|and)$)");
  Listed out;
  bool inside = false;
  std::string command;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH COMMANDS";
      command.clear();
    } else if (inside && line.rfind(".SS ", 0) == 0) {
      command = line.substr(4);
      out[command];
    } else if (!command.empty() && line == ".TP" && i + 1 < lines.size()) {
      out[command].merge(OptionsIn(lines[i + 1]));
    } else if (!command.empty() && std::regex_match(line, kAsFor)) {
      for (std::size_t j = i; j-- > 0 && std::regex_match(lines[j], kListItem);) {
        out[command].merge(OptionsIn(lines[j]));
      }
    }
  }
  return out;
}

// Fails once for each difference between what `place` lists and what the
// commands declare.
void ExpectListsDeclared(const Listed& listed, const std::string& place) {
  std::set<std::string> commands;
  for (const LabCommand& command : LabCommands()) {
    const std::string name(command.name);
    commands.insert(name);
    auto found = listed.find(name);
    if (found == listed.end()) {
      ADD_FAILURE() << place << ": no list of the options of " << name;
      continue;
    }
    std::set<std::string> declared;
    for (const Option* option : DeclaredOptions(command.line)) {
      declared.emplace(option->name);
      if (found->second.count(std::string(option->name)) == 0) {
        ADD_FAILURE() << place << ", " << name << ": " << option->name
                      << " is declared but not listed";
      }
    }
    for (const std::string& option : found->second) {
      if (declared.count(option) == 0) {
        ADD_FAILURE() << place << ", " << name << ": " << option
                      << " is listed but not declared";
      }
    }
  }
  for (const auto& [name, options] : listed) {
    if (commands.count(name) == 0) ADD_FAILURE() << place << ": no command " << name;
  }
}

TEST(OptionDocsTest, TheStatisticsChapterListsTheDeclaredOptions) {
  ExpectListsDeclared(OptionsTable(Lines(ZUV_OPTIONS_PAGE)), "docs/statistics.md, table of options");
}

TEST(OptionDocsTest, TheManualPageListsTheDeclaredOptions) {
  std::vector<std::string> page = Lines(ZUV_LAB_MANUAL);
  ExpectListsDeclared(ManSynopsis(page), "zuvlab.1, SYNOPSIS");
  ExpectListsDeclared(ManCommands(page), "zuvlab.1, COMMANDS");
}

// The readers above on small pages: an option they missed would let a
// page lack it unnoticed.
TEST(OptionDocsTest, TheReadersFindEveryFormOfListing) {
  EXPECT_EQ(OptionsIn(R"(.BI \-\-arrivals " rule\fR, " \-\-work " rule")"),
            (std::set<std::string>{"--arrivals", "--work"}));
  EXPECT_EQ(OptionsIn("| `-n N`, `--seed-from S`, `--help` |"),
            (std::set<std::string>{"-n", "--seed-from"}));
  EXPECT_EQ(OptionsIn(R"(.IR v n " + " n " \- 1")"), std::set<std::string>{});

  const std::vector<std::string> page = {
      ".SH SYNOPSIS", ".B zuvlab merge", ".IR file.csv ...", ".RB [ \\-\\-format",
      ".IR format ]", ".br", ".B zuvlab", ".BR \\-\\-help \" | \" \\-\\-version",
      ".SH COMMANDS", ".SS merge", "Joins the files of", ".B replicate \\-\\-out", ".",
      ".B \\-\\-format", "and", ".B \\-\\-quiet", "are as for", ".BR replicate .",
      ".TP", ".BI \\-\\-shard \" k\" / n", "The shard; see", ".B \\-\\-jobs",
      ".SH FILES", ".TP", ".B \\-\\-other"};
  EXPECT_EQ(ManSynopsis(page), (Listed{{"merge", {"--format"}}}));
  EXPECT_EQ(ManCommands(page), (Listed{{"merge", {"--format", "--quiet", "--shard"}}}));
  EXPECT_EQ(OptionsTable({"| Command | Options |", "|---|---|", "| `warmup SCENARIO` | `-n N` |",
                         "", "| `stats` | `--seed N` |"}),
            (Listed{{"warmup", {"-n"}}}));
}

}  // namespace
}  // namespace zuv::lab
