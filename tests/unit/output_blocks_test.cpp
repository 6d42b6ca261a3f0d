// A file output writes in blocks: every kind of piece of a line keeps its
// bytes wherever a block ends, also when the end falls inside it, and a line
// made at once (LineText) is written exactly as its pieces one by one would
// be, down to where the blocks end.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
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
  out.Real(1234.565).Real(-0.004).Real(-DBL_MAX).Hundredths(65535);
  expected += "1234.57-0.00-17976931348" + std::string(298, '0') + ".00655.35";
  out.Text("sluzba: ").Text(std::string("Strihanie a farbenie")).Char('\t');
  expected += "sluzba: Strihanie a farbenie\t";
  out.Boolean(false).EndLine();
  expected += "FALSE\r\n";
}

// The block size, as the output itself shows it.
std::size_t BlockSize() {
  CaptureStream stream;
  TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
  while (stream.writes.empty()) out.Char('x');
  return stream.writes[0].size();
}

TEST(OutputBlocksTest, PiecesAcrossABlockEndKeepTheirBytes) {
  const std::size_t block = BlockSize();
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
  }
}

TEST(OutputBlocksTest, ALineMadeAtOnceIsWrittenAsItsPieces) {
  const std::size_t block = BlockSize();
  for (std::size_t before = 0; before <= 600; ++before) {
    CaptureStream bySteps;
    CaptureStream atOnce;
    TextOutput steps(bySteps, "zuv.out", TextOutput::Flushing::kWhenFull);
    TextOutput once(atOnce, "zuv.out", TextOutput::Flushing::kWhenFull);
    std::string filler(block - before, 'f');
    steps.Text(filler);
    once.Text(filler);
    for (std::uint16_t now : {0, 9, 12345, 65535}) {
      steps.Text("ZAC cas: ").Integer(now).Text("\tsluzba: Strihanie");
      steps.Hundredths(now).Text("ks\t  cena: ").Real(now / 7.0);
      steps.EndLine();

      char spare[TextOutput::kLongLine];
      char* start = once.LineStart(spare);
      LineText line(start);
      line.Text("ZAC cas: ").Integer(now).Text("\tsluzba: Strihanie");
      line.Hundredths(now).Text("ks\t  cena: ").Real(now / 7.0);
      once.LineFinish(start, line.end());
    }
    steps.Close();
    once.Close();
    ASSERT_EQ(atOnce.writes, bySteps.writes) << before << " bytes before";
  }
}

TEST(OutputBlocksTest, HundredthsAreRealsOfAWholeNumberOfHundredths) {
  // Every 16-bit quantity, shown in units: the same bytes either way.
  CaptureStream asReals;
  CaptureStream asHundredths;
  TextOutput reals(asReals, "a", TextOutput::Flushing::kWhenFull);
  TextOutput hundredths(asHundredths, "b", TextOutput::Flushing::kWhenFull);
  for (unsigned q = 0; q <= 65535; ++q) {
    reals.Real(static_cast<double>(q) / 100.0).Char(' ');
    hundredths.Hundredths(static_cast<std::uint16_t>(q)).Char(' ');
  }
  reals.Close();
  hundredths.Close();
  EXPECT_EQ(asHundredths.text, asReals.text);
}

}  // namespace
}  // namespace zuv
