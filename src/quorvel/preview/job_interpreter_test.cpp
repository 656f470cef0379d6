// Byte streams as the demo drivers produce them, and the places the printer
// puts their text, worked out by hand in inches.
#include "quorvel/preview/job_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quorvel/printing/config_text.h"
#include "tests/harness/harness.h"

namespace qv::preview {
namespace {

// Places are quotients in floating point, so they are compared with a tolerance. It is far below
// the interpreter's smallest vertical step of 1/1080 inch, so a place wrong by one unit still
// fails.
constexpr double kNear = 1e-9;

// One text run together with the index of its page. Bold and underline are left out here and have
// tests of their own.
struct Placed {
  std::size_t page;
  double x_in;
  double y_in;
  std::string text;
};

enum class Driver { kEpsonFx, kEpsonLq, kPlain };

// A demo file that does not parse fails the test but still yields a default configuration, so the
// caller runs on to its own checks.
PrinterConfig driver(Driver d) {
  const char* file = d == Driver::kEpsonFx ? "EPSONFX.DRV" : d == Driver::kEpsonLq ? "EPSONLQ.DRV" : "PLAIN.DRV";
  auto config = parse_printer_config(harness::read_demo_file(file));
  EXPECT_TRUE(config.has_value()) << file;
  return config.value_or(PrinterConfig{});
}

// Flattens the pages in order, and the runs of each in the order they were printed. A blank page
// adds no entry; it shows only as a gap in the page numbers, as from 0 to 2 after two form feeds.
std::vector<Placed> placed(const Interpretation& r) {
  std::vector<Placed> out;
  for (std::size_t p = 0; p < r.pages.size(); ++p) {
    for (const TextRun& run : r.pages[p].runs) out.push_back({p, run.x_in, run.y_in, run.text});
  }
  return out;
}

// Short paper lets a few line feeds reach the page break: 2 lines are 2/6 inch.
Paper lines_of_paper(int lines, bool continuous) {
  Paper paper;
  paper.height = lines * kNormalLine;
  paper.continuous = continuous;
  return paper;
}

// One row of the table. The last two members have defaults, so most rows stop after `expected`; a
// row that expects skipped sequences must also write out the paper before the count.
struct Case {
  const char* name;
  Driver driver;
  std::string bytes;
  std::vector<Placed> expected;
  Paper paper = Paper{};
  int skipped = 0;
};

// GoogleTest finds this by its name and prints the row's name in messages instead of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Takes a std::string so that a row can pass parameters holding a zero byte, built with an
// explicit length; a plain literal would be cut at the zero.
std::string esc(std::string rest) { return "\x1b" + rest; }

// Vertical places follow from units of 1/1080 inch. ESC 3 with 9 on the nine-pin driver is 9 * 5 =
// 45 units, so two feeds give 90/1080 = 18/216 inch; ESC + with 15 on the other is 15 * 3 = 45
// units as well. In the perforation row two feeds of 180 fill the 360-unit page and put the head
// at the top of page 1; ESC j with 36 goes back 180, to 1/6 inch on page 0, while a single sheet
// holds it at the top of page 1. A literal is split where the next letter would be read as a hex
// digit.
const Case kCases[] = {
    {"TextStartsAtTopLeft", Driver::kPlain, "AB", {{0, 0, 0, "AB"}}},
    {"SpacesMoveTheHeadAtTenPerInch", Driver::kPlain, "\r\n   42", {{0, 0.3, 1.0 / 6, "42"}}},
    {"CarriageReturnGoesBackToTheLeftEdge", Driver::kPlain, "ABC\rD", {{0, 0, 0, "ABC"}, {0, 0, 0, "D"}}},
    {"LineFeedWithoutReturnKeepsTheColumn", Driver::kPlain, "AB\nC", {{0, 0, 0, "AB"}, {0, 0.2, 1.0 / 6, "C"}}},
    {"FxNormalSpacingIsSixLinesPerInch", Driver::kEpsonFx, esc("2") + "\r\n\r\nX", {{0, 0, 2.0 / 6, "X"}}},
    {"FxCompressedSpacingIsNinePer216", Driver::kEpsonFx, esc("3\x09") + "\r\n\r\nX", {{0, 0, 18.0 / 216, "X"}}},
    {"LqCompressedSpacingIsFifteenPer360", Driver::kEpsonLq, esc("+\x0f") + "\r\n\r\nX", {{0, 0, 30.0 / 360, "X"}}},
    {"LqEscThreeCountsIn180ths", Driver::kEpsonLq, esc("3\x1e") + "\r\nX", {{0, 0, 30.0 / 180, "X"}}},
    {"FxEscThreeCountsIn216ths", Driver::kEpsonFx, esc("3\x1e") + "\r\nX", {{0, 0, 30.0 / 216, "X"}}},
    {"FxReverseFeedIsTwiceEighteenPer216", Driver::kEpsonFx, "\r\n\r\n\r\n" + esc("j\x12") + esc("j\x12") + "X",
     {{0, 0, 0.5 - 36.0 / 216, "X"}}},
    {"LqReverseFeedIsThirtyPer180", Driver::kEpsonLq, "\r\n\r\n" + esc("j\x1e") + "X",
     {{0, 0, 2.0 / 6 - 30.0 / 180, "X"}}},
    {"FxForwardFeedIsPer216", Driver::kEpsonFx, esc("J\x24") + "X", {{0, 0, 36.0 / 216, "X"}}},
    {"CondensedPitchIs17Point14PerInchNotRounded", Driver::kEpsonFx, esc("P") + "\x0f" + "A B",
     {{0, 0, 0, "A"}, {0, 14.0 / 120, 0, "B"}}},
    {"DriverPitchSequenceEndsCondensed", Driver::kEpsonFx, esc("P\x0f") + esc("P") + "\x12" + " A", {{0, 0.1, 0, "A"}}},
    {"EliteIsTwelvePerInch", Driver::kEpsonFx, esc("M") + " A", {{0, 1.0 / 12, 0, "A"}}},
    {"BackspaceOverstrikesThePreviousCharacter", Driver::kPlain, "A\bB", {{0, 0, 0, "A"}, {0, 0, 0, "B"}}},
    {"TabGoesToTheNextEighthColumn", Driver::kPlain, "A\tB", {{0, 0, 0, "A"}, {0, 0.8, 0, "B"}}},
    {"FormFeedStartsANewPageAtTheTop", Driver::kPlain, "\r\nA\fB", {{0, 0, 1.0 / 6, "A"}, {1, 0, 0, "B"}}},
    {"TwoFormFeedsLeaveABlankPage", Driver::kPlain, "A\f\fB", {{0, 0, 0, "A"}, {2, 0, 0, "B"}}},
    {"PageBreaksAtThePageHeight", Driver::kPlain, "A\r\n\r\nB", {{0, 0, 0, "A"}, {1, 0, 0, "B"}},
     lines_of_paper(2, true)},
    {"ReverseFeedCrossesThePerforationOfContinuousPaper", Driver::kEpsonFx, "\r\n\r\n" + esc("j\x24") + "X",
     {{0, 0, 1.0 / 6, "X"}}, lines_of_paper(2, true)},
    {"ReverseFeedStopsAtTheTopOfASheet", Driver::kEpsonFx, "\r\n\r\n" + esc("j\x24") + "X", {{1, 0, 0, "X"}},
     lines_of_paper(2, false)},
    {"ReverseFeedStopsAtTheTopOfTheFirstForm", Driver::kEpsonFx, esc("j\x24") + "X", {{0, 0, 0, "X"}}},
    {"ResetReturnsToSixLinesPerInch", Driver::kEpsonFx, esc("3\x09") + esc("@") + "\r\nX", {{0, 0, 1.0 / 6, "X"}}},
    {"UnknownEscapeIsSteppedOverAndCounted", Driver::kPlain, "A" + esc("z") + "B", {{0, 0, 0, "AB"}}, Paper{}, 1},
    {"UnknownControlByteIsSteppedOverAndCounted", Driver::kPlain, "A\x1c" "B", {{0, 0, 0, "AB"}}, Paper{}, 1},
    {"QualityAndTypefaceChangeNoPlace", Driver::kEpsonLq, esc("x\x01") + esc(std::string("k\0", 2)) + "A",
     {{0, 0, 0, "A"}}},
    {"BitImageDataIsNeverDrawn", Driver::kEpsonFx, esc("K") + std::string("\x03\x00", 2) + "abcD", {{0, 0, 0, "D"}},
     Paper{}, 1},
    {"TabStopListEndsAtNul", Driver::kEpsonFx, esc("D") + std::string("\x05\x0a\x00", 3) + "A", {{0, 0, 0, "A"}}},
    {"AbsolutePositionIsPer60", Driver::kEpsonFx, esc("$") + std::string("\x1e\x00", 2) + "A", {{0, 0.5, 0, "A"}}},
    {"CodePage437BytesAreText", Driver::kPlain, "\xc9\xcd\xbb", {{0, 0, 0, "\xc9\xcd\xbb"}}},
};

class InterpretationTable : public testing::TestWithParam<Case> {};

TEST_P(InterpretationTable, PlacesTextWhereThePrinterPutsIt) {
  const Case& c = GetParam();
  const PrinterConfig config = driver(c.driver);
  const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
  // The family is derived from the same configuration, as it decides the units of the feed
  // commands and the lengths of the sequences.
  const Interpretation r = interpret_job({bytes, c.bytes.size()}, config, family_of(config), c.paper);
  const std::vector<Placed> got = placed(r);
  // Must stop the test on a mismatch, since the loop below indexes both lists by the same count.
  ASSERT_EQ(got.size(), c.expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].page, c.expected[i].page);
    EXPECT_NEAR(got[i].x_in, c.expected[i].x_in, kNear);
    EXPECT_NEAR(got[i].y_in, c.expected[i].y_in, kNear);
    EXPECT_EQ(got[i].text, c.expected[i].text);
  }
  EXPECT_EQ(r.skipped, c.skipped);
  // No row may end inside a sequence; truncated jobs are tested separately.
  EXPECT_FALSE(r.truncated);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Bytes, InterpretationTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Interprets on default paper. The span points into `bytes`, which only has to live until the call
// returns.
Interpretation run(const std::string& bytes, const PrinterConfig& config) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  return interpret_job({p, bytes.size()}, config, family_of(config), Paper{});
}

TEST(Interpretation, DemoDriversFamilies) {
  EXPECT_EQ(family_of(driver(Driver::kEpsonFx)), PrinterFamily::kNinePin);
  EXPECT_EQ(family_of(driver(Driver::kEpsonLq)), PrinterFamily::kTwentyFourPin);
  EXPECT_EQ(family_of(driver(Driver::kPlain)), PrinterFamily::kNinePin);
}

// The change of style alone splits the runs, since the head does not jump between them. A takes
// column 0 and the underlined B C columns 1 to 3, so D starts at 4 * 0.1 = 0.4 inch.
TEST(Interpretation, BoldAndUnderlineMarkTheirRuns) {
  const Interpretation r = run(esc("E") + "A" + esc("F") + esc("-\x01") + "B C" + esc(std::string("-\0", 2)) + "D",
                               driver(Driver::kEpsonFx));
  ASSERT_EQ(r.pages.size(), 1u);
  const auto& runs = r.pages[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_FALSE(runs[0].underline);
  EXPECT_EQ(runs[1].text, "B C");  // underlined blanks are printed
  EXPECT_TRUE(runs[1].underline);
  EXPECT_FALSE(runs[2].underline);
  EXPECT_NEAR(runs[2].x_in, 0.4, kNear);
}

// 0x0c is 0x04 for condensed plus 0x08 for bold. Bit 0x01 is clear, so the pitch is pica, whose
// condensed width is 7/120 inch.
TEST(Interpretation, MasterSelectSetsCondensedAndBold) {
  const Interpretation r = run(esc("!\x0c") + "AB", driver(Driver::kEpsonFx));
  ASSERT_EQ(r.pages[0].runs.size(), 1u);
  EXPECT_TRUE(r.pages[0].runs[0].bold);
  EXPECT_NEAR(r.pages[0].runs[0].char_width_in, 7.0 / 120, kNear);
}

// Neither sequence is a command the interpreter knows: ESC z is tried as an escape and byte 30 as
// a control byte, and both fall back to the driver's roles. Sequences resolved that way do not
// count as skipped.
TEST(Interpretation, DriverSequenceOutsideTheFamilyActsByItsRole) {
  PrinterConfig config;
  config.sequences[seq::kCompressedSpacing] = {27, 'z', 1, kSequenceEnd};
  config.sequences[seq::kCompressedPitch] = {30, kSequenceEnd};
  const Interpretation r = run(esc("z\x01") + "\x1e" + "\nAB", config);
  ASSERT_EQ(r.pages[0].runs.size(), 1u);
  EXPECT_NEAR(r.pages[0].runs[0].y_in, 1.0 / 24, kNear);
  EXPECT_NEAR(r.pages[0].runs[0].char_width_in, 7.0 / 120, kNear);
  EXPECT_EQ(r.skipped, 0);
}

// The same bytes without the flag leave C at 0.2 inch, as a row of the table shows.
TEST(Interpretation, CarriageReturnFlagReturnsTheHeadOnLineFeed) {
  PrinterConfig config = driver(Driver::kPlain);
  config.cr_flag = 'Y';
  const Interpretation r = run("AB\nC", config);
  ASSERT_EQ(r.pages[0].runs.size(), 2u);
  EXPECT_NEAR(r.pages[0].runs[1].x_in, 0, kNear);
}

// The tails break off after a bare ESC, before a parameter, inside a byte count, in a list without
// its closing zero, and inside a character definition. The interpreter takes the whole rest of the
// job as one skipped sequence, so the count is 1 whatever the tail's length.
TEST(Interpretation, TruncatedSequenceAtTheEndIsReportedAndNothingIsLost) {
  for (const std::string& tail : {esc(""), esc("3"), esc("K\x05"), esc("D\x05"), esc("&") + std::string("\0\x41", 2)}) {
    SCOPED_TRACE(tail.size());
    const Interpretation r = run("AB" + tail, driver(Driver::kEpsonFx));
    ASSERT_EQ(r.pages.size(), 1u);
    ASSERT_EQ(r.pages[0].runs.size(), 1u);
    EXPECT_EQ(r.pages[0].runs[0].text, "AB");
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.skipped, 1);
  }
}

// Callers may use pages[0] without a check, because a job that prints nothing still gets one page.
TEST(Interpretation, EmptyJobIsOneBlankPage) {
  const Interpretation r = run("", driver(Driver::kPlain));
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_TRUE(r.pages[0].runs.empty());
}

TEST(Interpretation, ContinuousFormEndingOnTheNextFormsFirstLineIsOnePage) {
  // What printing does for a continuous form without a form length: CR LF
  // down to line 67, the first line of the next form.
  std::string job = "A";
  // 66 feeds of 1/6 inch move the head 11 inches, onto the next page. Pages are created by
  // printing and not by moving the head, so the count stays 1.
  for (int i = 1; i < 67; ++i) job += "\r\n";
  EXPECT_EQ(run(job, driver(Driver::kPlain)).pages.size(), 1u);
}

// A length of 265 stands for 264 steps of 1/24 inch, which is 11 inches. Length 0 must give 11
// inches too, not paper of no height.
TEST(Interpretation, PaperOfAFormFollowsItsCatalogRecord) {
  records::FormIndexRecord form;
  form.set_line_spacing('C');
  form.set_form_length(265);
  form.set_feed_type('C');
  Paper paper = paper_for_form(form);
  EXPECT_NEAR(paper.height_in(), 264.0 / 24, kNear);
  EXPECT_TRUE(paper.continuous);
  form.set_form_length(0);
  form.set_feed_type('H');
  paper = paper_for_form(form);
  EXPECT_NEAR(paper.height_in(), 11.0, kNear);
  EXPECT_FALSE(paper.continuous);
}

}  // namespace
}  // namespace qv::preview
