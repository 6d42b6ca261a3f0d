// A command's declared options: its --help laid out from them, its command
// line read by them, and the declarations of zuvlab's commands well formed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lab/cli/arguments.h"
#include "lab/cli/options.h"
#include "lab/program/lab_program.h"

namespace zuv::lab {
namespace {

// Checks that one set of option declarations drives both the printed help and the parsing of a
// command line. The tables of a made-up command go through kHelp into kLine, which feeds HelpText
// in the first test and ParseArguments in the second, so a changed row can alter what both expect.
// The last test puts the declarations from LabCommands() through HelpText too.
constexpr Option kOwn[] = {
    {"-o", "SUBOR", "kam zapisat\n"},
    {"--nazov-prilis-dlhy", "HODNOTA", "prvy riadok\ndruhy riadok\n"},
    {"--tiche", {}, "bez priebehu\n"},
    {"--znova", "X", "viac raz\n", true},
    {"--holy", "H"},
};
constexpr Option kShared[] = {{"--pravidlo", "P", "a alebo b\n"}};
// Parts print in this order. The 16 is the column where help text starts: "  -o SUBOR" is 10
// characters, so 6 blanks follow. The table without a number starts its text at column 21.
constexpr HelpPart kHelp[] = {
    Prose("Pouzitie: zuvlab pokus SUBOR"), Synopsis(kShared), Prose("\n\n"),
    Table(kOwn, 16),                       Table(kShared),
};
constexpr CommandLine kLine{kHelp};

TEST(LabOptionsTest, HelpIsLaidOutFromTheDeclaration) {
  EXPECT_EQ(HelpText(kLine),
            "Pouzitie: zuvlab pokus SUBOR [--pravidlo P]\n"
            "\n"
            "  -o SUBOR      kam zapisat\n"
            // A head as wide as the column or wider keeps one blank.
            "  --nazov-prilis-dlhy HODNOTA prvy riadok\n"
            "                druhy riadok\n"
            "  --tiche       bez priebehu\n"
            "  --znova X     viac raz\n"
            "  --holy H\n"
            "  --pravidlo P       a alebo b\n");
}

TEST(LabOptionsTest, TheCommandLineIsReadByTheDeclaration) {
  // "-o" takes the next argument whatever it looks like, a lone "-" is positional, and "--help" is
  // accepted though kLine doesn't declare it.
  const std::vector<std::string> args = {"a.inp", "--znova", "1", "--tiche", "-o",
                                         "-x",    "b.inp",   "--znova", "2", "-", "--help"};
  Arguments a = ParseArguments(args, kLine);
  EXPECT_EQ(a.AllPositional(), (std::vector<std::string>{"a.inp", "b.inp", "-"}));
  EXPECT_TRUE(a.Flag("--tiche"));
  EXPECT_TRUE(a.Flag("--help"));
  EXPECT_EQ(a.Value("-o"), "-x");  // a value may start with '-'
  EXPECT_EQ(a.Repeated("--znova"), (std::vector<std::string>{"1", "2"}));
  // For an option given several times, Value returns the last one.
  EXPECT_EQ(a.Value("--znova"), "2");

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // An empty value counts as missing. With "=", an option that takes a value gets the hint to use
  // a blank, while a flag is reported as unknown.
  for (const Case& c : std::vector<Case>{
           {{"-o", "a", "-o", "b"}, "volba -o je zadana viac ako raz"},
           {{"-o"}, "volbe -o chyba hodnota"},
           {{"--pravidlo", ""}, "volbe --pravidlo chyba hodnota"},
           {{"--tiche", "x", "--tiche=1"}, "neznama volba --tiche=1"},
           {{"--znova=1"}, "volbu a jej hodnotu oddelte medzerou: --znova 1"},
           {{"--ine"}, "neznama volba --ine"},
           {{"-oSUBOR"}, "neznama volba -oSUBOR"},
       }) {
    try {
      ParseArguments(c.args, kLine);
      // Without this, a bad command line that parses without throwing would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
}

// Each command declares an option once, and every option has its help.
TEST(LabOptionsTest, EveryCommandDeclaresEachOptionOnceWithItsHelp) {
  for (const LabCommand& command : LabCommands()) {
    SCOPED_TRACE(command.name);
    // Fresh for each command, so different commands may declare the same option.
    std::set<std::string_view> names;
    for (const Option* option : DeclaredOptions(command.line)) {
      EXPECT_TRUE(names.insert(option->name).second) << option->name << " twice";
      EXPECT_FALSE(option->help.empty()) << option->name;
      EXPECT_EQ(option->help.back(), '\n') << option->name;
      EXPECT_NE(option->name, "--help");
    }
    const std::string help = HelpText(command.line);
    // Searching back from position 0 can match only at the start.
    EXPECT_EQ(help.rfind("Pouzitie: zuvlab " + std::string(command.name) + " ", 0), 0u);
    for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
      end = help.find('\n', at);
      // Must be ASSERT: npos + 1 wraps to 0, and the loop would start over without end.
      ASSERT_NE(end, std::string::npos) << "the help does not end with a line end";
      EXPECT_LE(end - at, 79u) << help.substr(at, end - at);
    }
  }
}

}  // namespace
}  // namespace zuv::lab
