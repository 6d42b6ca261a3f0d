/*
 * Reads the files of separately run replications, checks that they belong to one run and prints
 * the summary of them together. MergeCommand reads all the files, compares each with the first,
 * collects their rows by replication number in `owner`, looks for gaps and then feeds the rows in
 * rising order to a ReplicationSummary. A mismatch found on the way ends the command with a usage
 * report before any summary is written. `owner` points into the rows held by `files`, so that
 * vector must stay unchanged once it is filled.
 */
#include <algorithm>
#include <map>

#include "lab/cli/arguments.h"
#include "lab/commands/commands.h"
#include "lab/output/csv_table.h"
#include "lab/output/replication_file.h"
#include "lab/output/replication_summary.h"

namespace zuv::lab {
namespace {

constexpr Option kOptions[] = {
    kFormatOption,
    kTableOption.WithHelp("pri --format csv jedna z tabuliek: figures (predvolene)\n"
                          "alebo seeds\n"),
};

constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab merge SUBOR.csv... [--format text|csv|json]\n"
          "Zluci subory replikacii z zuvlab replicate --out (napr. casti --shard K/N\n"
          "z viacerych strojov) a vypise suhrn, rovnaky ako keby sa vsetky replikacie\n"
          "spustili naraz. Subory musia patrit k tomu istemu scenaru (rovnaky hash\n"
          "obsahu a hlavicka), k tym istym volbam a verzii programu; ziadna\n"
          "replikacia nesmie byt dvakrat a ziadna nesmie chybat.\n"
          "\n"),
    Table(kOptions),
};

// "3, 11, 19" and at most a few more.
std::string ListReplications(const std::vector<std::size_t>& list) {
  std::string text;
  // A list of 25 gives its first 20 numbers and then " a 5 dalsich"; an empty list gives an empty
  // text.
  for (std::size_t i = 0; i < list.size() && i < 20; ++i) {
    if (i) text += ", ";
    text += std::to_string(list[i]);
  }
  if (list.size() > 20) text += " a " + std::to_string(list.size() - 20) + " dalsich";
  return text;
}

}  // namespace

constexpr CommandLine kMergeCommandLine{kHelp};

int MergeCommand(std::span<const std::string> args, LabContext& context) {
  Arguments a;
  Format format = Format::kText;
  std::string_view table;
  try {
    a = ParseArguments(args, kMergeCommandLine);
    // Help is answered before the files are asked for, so it works with no file named.
    if (AnswerHelp(a, kMergeCommandLine, context)) return 0;
    if (a.positional.empty()) throw UsageError{"chce aspon jeden subor replikacii"};
    if (a.Has("--format")) format = ParseFormat(a.Value("--format"));
    table = ChooseTable(a, format, {"figures", "seeds"});
  } catch (const UsageError& error) {
    return ReportUsage(context, "merge", error);
  }

  // Returns the exit status of the report, so that each check below can return it directly.
  auto bad = [&](const std::string& message) {
    return ReportUsage(context, "merge", UsageError{message});
  };
  std::vector<ReplicationFile> files;
  for (const std::string* name : a.positional) {
    std::string text = ReadWholeFile(context, *name);
    try {
      files.push_back(ReadReplicationFile(text, *name));
    } catch (const BadReplicationFile& error) {
      return bad(error.message);
    }
  }

  // The file the others are measured against. It exists because an empty argument list was refused
  // above; in the loop it is also compared with itself, which passes.
  const ReplicationFile& first = files[0];
  const std::string& firstName = a.Positional(0);
  // Where each replication is: its file and its row.
  struct Place {
    std::size_t file;
    const ReplicationRow* row;
  };
  std::map<std::size_t, Place> owner;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const ReplicationFile& file = files[f];
    const std::string& name = a.Positional(f);
    // This and the next two checks come before the comparison of header lines, so that these
    // differences get a message of their own.
    if (file.header.version != first.header.version) {
      return bad(name + " je z verzie " + file.header.version + ", " + firstName + " z verzie " +
                 first.header.version);
    }
    if (file.header.hash != first.header.hash) {
      return bad(name + " a " + firstName + " su z roznych scenarov (iny hash obsahu)");
    }
    // The number of shards has to agree because replications are dealt out by their remainder:
    // shards of 4 and of 8 would overlap or leave gaps.
    if (file.options != first.options || file.header.plan.shards != first.header.plan.shards) {
      return bad(name + " a " + firstName + " maju rozne volby (" + file.options + " /" +
                 std::to_string(file.header.plan.shards) + " casti; " + first.options + " /" +
                 std::to_string(first.header.plan.shards) + " casti)");
    }
    // Every other line of the header too, but for the shard's own and the
    // scenario's name (a shard may name it by another path).
    for (std::size_t i = 0; i < std::max(file.headerLines.size(), first.headerLines.size()); ++i) {
      const std::string none;
      // The loop runs to the longer header and a missing line counts as an empty one, so extra
      // text at the end of either header is noticed too.
      const std::string& line = i < file.headerLines.size() ? file.headerLines[i] : none;
      const std::string& want = i < first.headerLines.size() ? first.headerLines[i] : none;
      if (line != want && line.rfind("# shard: ", 0) != 0 && line.rfind("# scenario: ", 0) != 0) {
        return bad(name + " a " + firstName + " sa lisia v riadku hlavicky " +
                   std::to_string(i + 1) + ": '" + line + "' a '" + want + "'");
      }
    }
    const ReplicationPlan& plan = file.header.plan;
    for (const ReplicationRow& row : file.rows) {
      // A row belongs to its file when its number is under the plan's limit, falls to the file's
      // shard and carries the seed the plan gives it. Shard 2 of 8 may hold 2, 10 and 18, while 11
      // is refused because 11 % 8 is 3.
      if (row.replication >= plan.Limit() || row.replication % plan.shards != plan.shard ||
          row.figures.run[stats::RunIndex("seed")] != plan.Seed(row.replication)) {
        return bad(name + ": replikacia " + std::to_string(row.replication) +
                   " nepatri k volbam suboru");
      }
      // emplace keeps the entry already there, so on a duplicate `it` leads to the file that
      // brought the replication first, which may be this same file.
      auto [it, inserted] = owner.emplace(row.replication, Place{f, &row});
      if (!inserted) {
        return bad("replikacia " + std::to_string(row.replication) + " je dvakrat (" +
                   a.Positional(it->second.file) + " a " + name + ")");
      }
    }
  }
  ReplicationPlan plan = first.header.plan;
  // The merged plan is shard 0 of 1, which takes in every replication, as if the run had never
  // been split.
  plan.shard = 0;
  plan.shards = 1;
  // With a fixed count every replication must be there; a stopping rule
  // ends where its file ends.
  std::size_t expected = plan.precisionPercent ? (owner.empty() ? 0 : owner.rbegin()->first + 1)
                                               : plan.count;
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < expected; ++i) {
    if (!owner.count(i)) missing.push_back(i);
  }
  if (!missing.empty()) {
    return bad("chybaju replikacie " + ListReplications(missing) + " (z " +
               std::to_string(expected) + ")");
  }

  ReplicationSummary summary(first.header.scenario, first.header.labels, plan);
  bool more = true;  // whether the plan asks for another replication
  // The rows go in by rising replication number whatever the order of the files, because the
  // stopping rule depends on the order in which figures arrive.
  for (const auto& [replication, place] : owner) {
    more = summary.Add(place.row->figures);
    // The rule may stop only at the last row. If 58 are expected and it already stops after
    // replication 49, the later rows cannot come from the same run.
    if (!more && replication + 1 != expected) {
      return bad("pravidlo --precision by skoncilo uz po replikacii " +
                 std::to_string(replication) + ": subory nie su z jedneho behu");
    }
  }
  // The opposite case: the rows ran out while the rule still asks for more. Files without any rows
  // end here too, `more` being still true.
  if (plan.precisionPercent && more) {
    return bad("pravidlo --precision po " + std::to_string(expected) +
               " replikaciach este neskoncilo: chybaju dalsie replikacie");
  }
  WriteOut(context, summary.Report(format, table));
  return 0;
}

}  // namespace zuv::lab
