// A file output writes in blocks: every kind of piece of a line keeps its
// bytes wherever a block ends, also when the end falls inside it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <string>

#include "platform/text_output.h"
#include "support/capture_stream.h"

namespace zuv {
namespace {

using testing::CaptureStream;

// One of each kind of piece, and the text it must give.
void WritePieces(TextOutput& out, std::string& expected) {
  out.Integer(42, 5).Integer(-123).Integer(65535, 3);
  expected += "   42-12365535";
  out.Real(1234.565).Real(-0.004).Real(-DBL_MAX);
  expected += "1234.57-0.00-17976931348" + std::string(298, '0') + ".00";
  out.Text("sluzba: ").Text(std::string("Strihanie a farbenie")).Char('\t');
  expected += "sluzba: Strihanie a farbenie\t";
  out.Boolean(false).EndLine();
  expected += "FALSE\r\n";
}

TEST(OutputBlocksTest, PiecesAcrossABlockEndKeepTheirBytes) {
  // The block size, as the output itself shows it.
  std::size_t block = 0;
  {
    CaptureStream stream;
    TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
    while (stream.writes.empty()) out.Char('x');
    block = stream.writes[0].size();
  }
  ASSERT_GT(block, 1000u);

  // Each piece in turn meets the end of the first block at each of its
  // characters.
  for (std::size_t before = 1; before <= 400; ++before) {
    CaptureStream stream;
    TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
    std::string expected(block - before, 'f');
    out.Text(expected);
    WritePieces(out, expected);
    WritePieces(out, expected);
    out.Close();
    ASSERT_EQ(stream.text, expected) << before << " bytes before the end";
    ASSERT_EQ(stream.writes.size(), 2u) << before;
    ASSERT_LE(stream.writes[0].size(), block);
  }
}

}  // namespace
}  // namespace zuv
