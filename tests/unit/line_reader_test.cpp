// The line reader: the three line ends, the 255-character cut, the end of
// the text at character 26, reads cut at odd places, and read failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/text_input.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::FakePlatform;
using Lines = std::vector<std::string>;
using Substitute = LineReader::Substitute;

// All lines of `text`, read from a file of the fake platform whose reads
// hand out at most `piece` bytes.
Lines ReadAll(const std::string& text, std::size_t piece,
              Substitute substitute = Substitute::kEndsText) {
  FakePlatform platform;
  platform.files["in"] = text;
  platform.readPiece = piece;
  std::unique_ptr<InputStream> stream;
  EXPECT_EQ(platform.OpenForReading("in", stream), 0);
  LineReader reader(*stream, "in", substitute);
  Lines lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  // The end stays the end.
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(line, "");
  return lines;
}

struct Case {
  std::string text;
  Lines lines;
  const char* why;
};

const std::string k255(255, 'x');

const Case kCases[] = {
    {"", {}, "empty input: no line"},
    {"a", {"a"}, "last line without a line end"},
    {"a\r", {"a"}, "a line end at the very end starts no line"},
    {"a\r\n", {"a"}, "CR LF at the very end"},
    {"a\n", {"a"}, "bare LF at the very end"},
    {"a\rb\r\nc\nd", {"a", "b", "c", "d"}, "CR, CR LF and LF each end a line"},
    {"\r\n", {""}, "one empty line"},
    {"\r\r", {"", ""}, "two CRs: two empty lines"},
    {"\n\n", {"", ""}, "two LFs: two empty lines"},
    {"\r\n\r\n", {"", ""}, "two CR LFs: two empty lines"},
    {"\n\r", {"", ""}, "LF then CR: two line ends"},
    {"\r\n\n", {"", ""}, "only the LF right after a CR belongs to it"},
    {"a\r\n\r\nb", {"a", "", "b"}, "an empty line between two lines"},
    {"\ta b \xff\x01", {"\ta b \xff\x01"}, "bytes are taken as they are"},
    {k255 + "\r\nz", {k255, "z"}, "255 characters are kept whole"},
    {k255 + "yyy\r\nz", {k255, "z"}, "a longer line is cut, the rest skipped"},
    {k255 + std::string(70000, 'y') + "\r\nz\r\n",
     {k255, "z"},
     "the skipped rest spans more than one buffer"},
    {k255 + "y\r", {k255}, "a cut last line ending at the very end"},
    {"a\r\nb\x1a"
     "c\r\nd",
     {"a", "b"},
     "character 26 ends the text"},
    {"a\r\n\x1a\r\nb", {"a"}, "character 26 right after a line end"},
    {"\x1a"
     "a",
     {},
     "character 26 first: nothing"},
    {"a\r\x1a", {"a"}, "character 26 where an LF could follow"},
};

TEST(LineReaderTest, Table) {
  for (std::size_t piece :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
    for (const Case& c : kCases) {
      EXPECT_EQ(ReadAll(c.text, piece), c.lines)
          << c.why << " (reads of " << piece << ")";
    }
  }
}

TEST(LineReaderTest, CharacterTwentySixIsTextForTheConsole) {
  EXPECT_EQ(ReadAll("a\x1a"
                    "b\r\n\x1a\r\n",
                    1, Substitute::kIsText),
            (Lines{"a\x1a"
                   "b",
                   "\x1a"}));
  EXPECT_EQ(ReadAll("a\x1a"
                    "b\r\n\x1a\r\n",
                    1 << 20, Substitute::kIsText),
            (Lines{"a\x1a"
                   "b",
                   "\x1a"}));
}

// Standard input of a console: the bytes arrive a piece at a time, as the
// user types them.
class TypedInput final : public InputStream {
 public:
  explicit TypedInput(Lines pieces) : pieces_(std::move(pieces)) {}
  int Read(char* buffer, std::size_t capacity, std::size_t& count) override {
    ++reads;
    count = 0;
    if (next_ == pieces_.size()) return 0;
    const std::string& piece = pieces_[next_++];
    EXPECT_LE(piece.size(), capacity);
    piece.copy(buffer, piece.size());
    count = piece.size();
    return 0;
  }
  int Close() override { return 0; }

  int reads = 0;

 private:
  Lines pieces_;
  std::size_t next_ = 0;
};

TEST(LineReaderTest, LineIsReturnedAsSoonAsItsLineEndArrives) {
  // A CR at the end of a read, its LF in the next one: the line is handed
  // out without waiting for the next read, and the LF is then skipped.
  TypedInput input({"h\r", "\nk\n", "\r", "\n", "q"});
  LineReader reader(input, "", Substitute::kIsText);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "h");
  EXPECT_EQ(input.reads, 1);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "k");
  EXPECT_EQ(input.reads, 2);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(input.reads, 3);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "q");
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(LineReaderTest, ReadFailureIsFatal) {
  struct Failure {
    bool file;  // a file, or standard input
    int nth;    // the failing read
    const char* what;
  };
  const Failure failures[] = {
      {true, 1, kReadFailed},
      {true, 3, kReadFailed},
      {false, 1, kStdinFailed},
      {false, 4, kStdinFailed},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(std::string(f.file ? "file" : "stdin") + " read " +
                 std::to_string(f.nth));
    FakePlatform platform;
    platform.readPiece = 1;
    platform.files["zuv.inp"] = "ab\r\ncd\r\n";
    platform.input = "ab\r\ncd\r\n";
    std::unique_ptr<InputStream> file;
    ASSERT_EQ(platform.OpenForReading("zuv.inp", file), 0);
    platform.FailAt(
        f.file ? FakePlatform::Op::kRead : FakePlatform::Op::kInputRead, f.nth,
        EIO);
    std::string name = f.file ? "zuv.inp" : "";
    LineReader reader(f.file ? *file : platform.StandardInput(), name,
                      Substitute::kEndsText);
    std::string line;
    try {
      while (reader.ReadLine(line)) {
      }
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), EIO);
      EXPECT_STREQ(error.what(), f.what);
      EXPECT_EQ(error.name(), name);
    }
  }
}

}  // namespace
}  // namespace zuv
