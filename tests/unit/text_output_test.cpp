// The output text: reals with two decimals, integers, booleans, line ends,
// the two flushing modes and the failure report of a lost write.
#include "platform/text_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fatal.h"
#include "support/capture_stream.h"
#include "support/fake_platform.h"

namespace zuv {
namespace {

using testing::Captured;
using testing::CaptureStream;
using testing::FakePlatform;

// The string is built from the buffer and what FormatReal returns, so its extent doesn't depend on
// a terminating zero in the buffer.
std::string Formatted(double value) {
  char text[kMaxRealText];
  return std::string(text, FormatReal(value, text));
}

// One row of the rounding table. A row fails alone: the loop in the Table test goes on to the next
// one and prints why beside the mismatch.
struct RealCase {
  double value;
  const char* expected;
  // Mostly the exact binary value, because the literal misleads: 2.675 looks like a half but is
  // stored just below it, so 2.67 is right.
  const char* why;
};

// Each expectation follows from the exact binary value of the double (noted
// where it matters): round half away from zero at the second decimal, then
// every digit after the eleventh significant one becomes 0.
const RealCase kRealCases[] = {
    {0.0, "0.00", "zero"},
    {-0.0, "0.00", "negative zero is not below zero"},
    {1.0, "1.00", "whole number"},
    {0.05, "0.05", "0.05000000000000000277"},
    {1234.5, "1234.50", "one decimal"},
    {65535.0, "65535.00", "largest 16-bit value"},
    {0.125, "0.13", "exact half rounds away"},
    {-0.125, "-0.13", "exact negative half rounds away"},
    {2.675, "2.67", "2.67499999999999982236 lies below the half"},
    {-2.675, "-2.67", "the same below zero"},
    {1.005, "1.00", "1.00499999999999989342 lies below the half"},
    {0.145, "0.14", "0.14499999999999999001 lies below the half"},
    {0.995, "0.99", "0.99499999999999999556 lies below the half"},
    {9.995, "9.99", "9.99499999999999921840 lies below the half"},
    {0.115, "0.12", "0.11500000000000000500 lies above the half"},
    {0.005, "0.01", "0.00500000000000000010 lies above the half"},
    {0.0025, "0.00", "third decimal 2"},
    {0.999, "1.00", "0.99899999999999999911 carries into the units"},
    {999.995, "1000.00", "999.99500000000000454747 carries into a new digit"},
    {-1.5, "-1.50", "negative"},
    {-1e-10, "-0.00", "tiny negative keeps its sign"},
    {-0.004, "-0.00", "negative that rounds to zero"},
    {-5e-324, "-0.00", "smallest negative double"},
    {5e-324, "0.00", "smallest positive double"},
    {-0.005, "-0.01", "-0.00500000000000000010 rounds away"},
    {123456789.125, "123456789.13", "nine integer digits: all kept"},
    {1234567890.125, "1234567890.10",
     "ten integer digits: rounded to .13 first, then the second decimal is 0"},
    {1234567890.99, "1234567890.90", "ten integer digits, no carry"},
    {1234567890.005, "1234567890.00",
     "1234567890.00500011444: rounds to .01, whose 1 is the twelfth digit"},
    {12345678901.25, "12345678901.00", "eleven integer digits: no decimals"},
    {9999999999.995, "10000000000.00",
     "9999999999.99500083923 rounds up to eleven integer digits"},
    {99999999999.995, "99999999999.00", "99999999999.99499511719"},
    {123456789012.345, "123456789010.00", "twelve digits: the last is 0"},
    {123456789019.99, "123456789010.00", "cut digits are not rounded"},
    {-123456789012.5, "-123456789010.00", "negative and above 10^11"},
    {4503599627370495.5, "4503599627300000.00", "2^52 - 0.5, a fraction left"},
    {1e20, "100000000000000000000.00", "exactly 10^20"},
    {123456789012345678901.0, "123456789010000000000.00",
     "the double is 123456789012345683968"},
};

TEST(FormatRealTest, Table) {
  for (const RealCase& c : kRealCases) {
    EXPECT_EQ(Formatted(c.value), c.expected) << c.why;
  }
}

// The expected texts are put together from the leading digits and a run of zeros: 11 digits and
// 298 zeros make the 309 integer digits of DBL_MAX.
TEST(FormatRealTest, VeryLargeDoublesKeepElevenDigits) {
  // 1e300 is 1000000000000000052504760255204420248704468581108159154915...
  EXPECT_EQ(Formatted(1e300), "1" + std::string(300, '0') + ".00");
  // The largest double has 309 integer digits, 17976931348623157081...
  EXPECT_EQ(Formatted(DBL_MAX), "17976931348" + std::string(298, '0') + ".00");
  EXPECT_EQ(Formatted(-DBL_MAX),
            "-17976931348" + std::string(298, '0') + ".00");
  // The longest finite text is a sign, 309 digits, the point and two decimals, 313 characters.
  // Formatted's buffer has exactly kMaxRealText characters, so a smaller constant would let this
  // value overrun it.
  EXPECT_LE(Formatted(-DBL_MAX).size(), kMaxRealText);
}

// Real on an output must give the same text as FormatReal, so values from both sides of a half and
// both kinds of negative zero text are repeated here through the stream.
TEST(TextOutputTest, RealGoesThroughTheSameRule) {
  Captured c;
  c.out.Real(2.675).Char(' ').Real(0.125).Char(' ').Real(-0.0).Char(' ').Real(
      -1e-300);
  EXPECT_EQ(c.Text(), "2.67 0.13 0.00 -0.00");
}

TEST(TextOutputTest, Integers) {
  struct Case {
    std::int64_t value;
    // The least number of characters, sign included, filled with spaces on the left: -5 in 3 gives
    // one space and "-5". A longer number is written whole, as 12345 in 3 shows. Here 0 selects
    // the call without a width.
    int width;
    const char* expected;
  };
  // Besides padding, the rows cover numbers that just fill the width, such as -42 in 3, and ones
  // that exceed it. INT64_MIN has no positive counterpart in 64 bits, so code that simply negates
  // a negative value would overflow on it.
  const Case cases[] = {
      {0, 0, "0"},
      {7, 0, "7"},
      {65535, 0, "65535"},
      {-5, 0, "-5"},
      {7, 3, "  7"},
      {255, 3, "255"},
      {12345, 3, "12345"},
      {-5, 3, " -5"},
      {-42, 3, "-42"},
      {-1234, 3, "-1234"},
      {42, 5, "   42"},
      {65535, 5, "65535"},
      {123456, 5, "123456"},
      {-1, 5, "   -1"},
      {0, 5, "    0"},
      {-2147483648LL, 0, "-2147483648"},
      {INT64_MIN, 3, "-9223372036854775808"},
  };
  for (const Case& k : cases) {
    // A new Captured for each row keeps the text of one case out of the next.
    Captured c;
    if (k.width == 0) {
      c.out.Integer(k.value);
    } else {
      c.out.Integer(k.value, k.width);
    }
    EXPECT_EQ(c.Text(), k.expected) << k.value << " in " << k.width;
  }
}

// The short decimals of the event log's lines (clock values, quantities),
// written by length: every value of every length.
TEST(TextOutputTest, SmallDecimalsOfEveryLength) {
  // The range 0 to 99999 takes in every value of one to five digits, so both edges of each length,
  // such as 999 and 1000, are met.
  for (unsigned value = 0; value < 100000; ++value) {
    // Five digits are the most this loop writes, so eight characters are enough. A wider range
    // needs a larger buffer.
    char text[8];
    LineText line(text);
    // LineText writes straight into text, and end() points just past the last character. For 1234
    // it is text + 4, so the view has length 4 and needs no terminating zero.
    std::string_view written(text, static_cast<std::size_t>(line.Integer(value).end() - text));
    // ASSERT stops at the first wrong value instead of reporting up to 100000 of them.
    ASSERT_EQ(written, std::to_string(value));
  }
}

TEST(TextOutputTest, TextsBooleansAndLineEnds) {
  Captured c;
  c.out.Text("ID").Char('\t').Boolean(true).Char(' ').Boolean(false).EndLine();
  c.out.EndLine();
  // The explicit length 3 carries the zero byte into the string; built from the bare literal, it
  // would end after "a". The empty text must add nothing.
  c.out.Text(std::string("a\0b", 3)).Text("").EndLine();
  // The length is given because of the zero byte inside: 15 bytes for the first line, 2 for the
  // empty one and 5 for the last make 22.
  EXPECT_EQ(c.Text(), std::string("ID\tTRUE FALSE\r\n\r\na\0b\r\n", 22));
}

TEST(TextOutputTest, EveryLineOutputWritesAtEachLineEnd) {
  CaptureStream stream;
  TextOutput out(stream, "", TextOutput::Flushing::kEveryLine);
  // Text without a line end stays in the buffer even in this mode; only EndLine or Flush sends it
  // out.
  out.Text(":");
  EXPECT_TRUE(stream.writes.empty());
  out.Flush();  // a prompt is flushed before a read
  out.Text("A").Integer(1).EndLine();
  out.Text("B").EndLine();
  // The three calls that make up "A1" and its line end reach the stream as one write. ASSERT
  // guards the indexing below.
  ASSERT_EQ(stream.writes.size(), 3u);
  EXPECT_EQ(stream.writes[0], ":");
  EXPECT_EQ(stream.writes[1], "A1\r\n");
  EXPECT_EQ(stream.writes[2], "B\r\n");
  out.Flush();  // nothing buffered: no empty write
  EXPECT_EQ(stream.writes.size(), 3u);
}

TEST(TextOutputTest, WhenFullOutputWritesNothingUntilFlushedOrFull) {
  CaptureStream stream;
  TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
  // Each line is 6 bytes with its line end, so 600 bytes are buffered. The test relies on the
  // buffer being larger than that.
  for (int i = 0; i < 100; ++i) out.Text("line").EndLine();
  EXPECT_TRUE(stream.writes.empty());
  out.Flush();
  ASSERT_EQ(stream.writes.size(), 1u);
  EXPECT_EQ(stream.text.size(), 600u);

  // A large amount goes out in blocks, in order, with nothing lost.
  std::string expected = stream.text;
  // These lines add 90000 bytes and the big text another 100000, far beyond what was held back
  // above, so blocks must go out without a Flush.
  for (int i = 0; i < 30000; ++i) {
    out.Integer(i % 10).EndLine();
    expected += std::to_string(i % 10) + "\r\n";
  }
  std::string big(100000, 'x');
  out.Text(big);
  expected += big;
  EXPECT_GT(stream.writes.size(), 2u);
  // Some of the text is still buffered at this point. Close has to write that tail before it
  // closes the stream, which the comparison after it checks.
  EXPECT_LT(stream.text.size(), expected.size());
  out.Close();
  EXPECT_EQ(stream.text, expected);
  EXPECT_EQ(stream.closes, 1);
}

// Text still buffered when an output is destroyed is dropped, so its owner must call Flush, Close
// or Salvage first. The inner block ends the output while the stream lives on to be examined.
TEST(TextOutputTest, DestroyingDoesNotFlush) {
  CaptureStream stream;
  {
    TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
    out.Text("lost").EndLine();
  }
  EXPECT_TRUE(stream.writes.empty());
}

// One failure and the report it must lead to, used for failed writes and for failed closes.
struct FailureCase {
  const char* name;  // the output's file name; empty for standard output
  int code;          // what the stream reports
  const char* what;  // the expected report text
};

// The name is decisive before the code: with a file name, a full disk has its own text and other
// codes get the general one, while an empty name gives the standard output text even for
// kDiskFull.
const FailureCase kWriteFailures[] = {
    {"zuv.out", kDiskFull, kDiskFullText},
    {"zuv.out", EIO, kWriteFailed},
    {"", EIO, kStdoutFailed},
    {"", kDiskFull, kStdoutFailed},
};

TEST(TextOutputTest, FailedWriteIsFatal) {
  for (const FailureCase& f : kWriteFailures) {
    SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.code));
    CaptureStream stream;
    // Writes are counted from 1, so the first line goes out and the second one fails. That shows
    // the earlier text survives.
    stream.failWrite = 2;
    stream.writeCode = f.code;
    TextOutput out(stream, f.name, TextOutput::Flushing::kEveryLine);
    out.Text("one").EndLine();
    try {
      out.Text("two").EndLine();
      // ADD_FAILURE records the miss without leaving the test, so the checks below and the
      // remaining rows still run.
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), f.code);
      EXPECT_STREQ(error.what(), f.what);
      EXPECT_EQ(error.name(), f.name);
    }
    EXPECT_TRUE(out.failed());
    // Nothing more goes out after the failure, not even by Salvage.
    out.Text("three");
    out.Salvage();
    // The stream also records the failed attempt, hence 2 writes, while its text holds only the
    // line that succeeded. A third entry would mean that Salvage had tried again.
    EXPECT_EQ(stream.writes.size(), 2u);
    EXPECT_EQ(stream.text, "one\r\n");
  }
}

// Follows a full disk from the platform's stream through FatalError to the finished report line,
// where the other tests look at the error's parts.
TEST(TextOutputTest, FailedWriteReportText) {
  FakePlatform platform;
  std::unique_ptr<OutputStream> file;
  ASSERT_EQ(platform.CreateForWriting("zuv.out", file), 0);
  platform.FailAt(FakePlatform::Op::kFileWrite, 1, kDiskFull);
  std::string name = "zuv.out";
  TextOutput out(*file, name, TextOutput::Flushing::kWhenFull);
  // With kWhenFull this only fills the buffer, so the planned failure comes from the Flush inside
  // the try block.
  out.Text("ZAC").EndLine();
  try {
    out.Flush();
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    char report[256];
    // The report joins the error's code, its text and the file name, then ends the line.
    EXPECT_EQ(
        std::string(report, FormatFatalReport(error, report, sizeof report)),
        "Chyba 101: disk je plny: zuv.out\r\n");
  }
}

TEST(TextOutputTest, StandardOutputFailureReportText) {
  FakePlatform platform;
  platform.FailAt(FakePlatform::Op::kOutputWrite, 1, EIO);
  TextOutput out(platform.StandardOutput(), "",
                 TextOutput::Flushing::kEveryLine);
  try {
    // EndLine triggers the write in this mode, so it is the call that throws. Since the output has
    // no name, the report ends after the text, with no colon and name.
    out.Text("zadaj: h").EndLine();
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    char report[256];
    EXPECT_EQ(
        std::string(report, FormatFatalReport(error, report, sizeof report)),
        "Chyba 5: chyba pri zapise na standardny vystup\r\n");
  }
  EXPECT_EQ(platform.output, "");
}

TEST(TextOutputTest, FailureAtCloseIsFatal) {
  // EIO on a named file gives kCloseFailed here, not the kWriteFailed of a failed write; the other
  // two texts are the same for both steps.
  const FailureCase cases[] = {
      {"zuv.out", EIO, kCloseFailed},
      {"zuv.out", kDiskFull, kDiskFullText},
      {"", EIO, kStdoutFailed},
  };
  for (const FailureCase& f : cases) {
    SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.code));
    CaptureStream stream;
    stream.closeCode = f.code;
    TextOutput out(stream, f.name, TextOutput::Flushing::kWhenFull);
    // The line is still buffered when Close is called, and closeCode makes only the closing step
    // fail, so the text must already have reached the stream.
    out.Text("last").EndLine();
    try {
      out.Close();
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), f.code);
      EXPECT_STREQ(error.what(), f.what);
      EXPECT_EQ(error.name(), f.name);
    }
    // The buffered line was written before the close.
    EXPECT_EQ(stream.text, "last\r\n");
  }
}

TEST(TextOutputTest, WriteFailureDuringCloseIsReportedBeforeClosing) {
  CaptureStream stream;
  stream.failWrite = 1;
  stream.writeCode = EIO;
  TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
  out.Text("last").EndLine();
  try {
    out.Close();
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), EIO);
    // EIO from the close itself would read kCloseFailed, so this text shows that the error came
    // from writing the buffered line.
    EXPECT_STREQ(error.what(), kWriteFailed);
  }
}

TEST(TextOutputTest, SalvageWritesWhatIsBufferedAndIgnoresFailure) {
  CaptureStream stream;
  TextOutput out(stream, "zuv.out", TextOutput::Flushing::kWhenFull);
  // The last part has no line end on purpose: Salvage must also write an unfinished line.
  out.Text("ZAC cas: 1").EndLine().Text("half");
  out.Salvage();
  EXPECT_EQ(stream.text, "ZAC cas: 1\r\nhalf");
  out.Salvage();  // nothing left
  EXPECT_EQ(stream.writes.size(), 1u);

  CaptureStream failing;
  failing.failWrite = 1;
  failing.writeCode = EIO;
  TextOutput lost(failing, "zuv.out", TextOutput::Flushing::kWhenFull);
  lost.Text("x").EndLine();
  // A failed Flush or Close throws FatalError, but Salvage swallows the failure. The count below
  // proves that it did try the write.
  EXPECT_NO_THROW(lost.Salvage());
  EXPECT_EQ(failing.writes.size(), 1u);
}

}  // namespace
}  // namespace zuv
