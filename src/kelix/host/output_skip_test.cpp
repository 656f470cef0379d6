/*
 * Checks that shortened output leaves the same screen as the whole output, and that StreamPosition
 * knows when shortening may be considered. The skip cases feed two screen models, one with the
 * full chunk and one with the replacement and the rest, then compare cells and cursor. The
 * position cases feed fragments of sequences and characters and ask whether the stream is between
 * them.
 */
#include "kelix/host/output_skip.h"

#include <gtest/gtest.h>

#include <string>

#include "kelix/host/screen_model.h"

namespace kelix::host {
namespace {

// A small screen keeps the cases short: a skip needs twice the rows in line feeds, here 10, so the
// nine lines of TooFewLines fall just short.
constexpr int kRows = 5, kCols = 20;

// Numbers the lines so that a screen shifted by one line differs; `before` is put in front of each
// line, not just the first.
std::string lines(int n, const std::string& before = "", const std::string& tag = "line") {
  std::string s;
  for (int i = 0; i < n; ++i) s += before + tag + std::to_string(i) + "\r\n";
  return s;
}

struct SkipCase {
  const char* name;
  std::string setup;  // fed to both screens first, whole
  std::string chunk;
  bool skips;
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class SkipCases : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipCases, LeaveTheScreenAsTheWholeOutputWould) {
  const SkipCase& c = GetParam();
  ScreenModel whole(kRows, kCols), shortened(kRows, kCols);
  whole.feed(c.setup.data(), c.setup.size());
  shortened.feed(c.setup.data(), c.setup.size());
  whole.feed(c.chunk.data(), c.chunk.size());
  const OutputSkip skip = find_output_skip(c.chunk, kRows);
  // Checked apart from the screens, because with no skip both models get the same bytes and would
  // agree anyway.
  EXPECT_EQ(skip.skipped > 0, c.skips);
  shortened.feed(skip.replacement.data(), skip.replacement.size());
  shortened.feed(c.chunk.data() + skip.skipped, c.chunk.size() - skip.skipped);
  Grid a, b;
  whole.copy_to(a);
  shortened.copy_to(b);
  for (int r = 0; r < kRows; ++r) {
    // Stops at the first differing cell, so one shifted row does not report a failure for each of
    // its cells.
    for (int col = 0; col < kCols; ++col) ASSERT_EQ(a.at(r, col), b.at(r, col)) << "row " << r << " col " << col;
  }
  EXPECT_EQ(a.cursor_row, b.cursor_row);
  EXPECT_EQ(a.cursor_col, b.cursor_col);
}

// In PlainLines the 40 line feeds allow a skip of 35 lines, up to the end of line34, and five
// lines are kept. In RepeatAfterTheSkip the bare line feeds offer no CR LF to cut at, so the cut
// falls after line19; the replacement writes its "9" again, and ESC [4b then repeats that
// character. EraseEndsTheRun has just three line feeds before the erase, too few for a skip.
INSTANTIATE_TEST_SUITE_P(
    Output, SkipCases,
    testing::Values(
        SkipCase{"PlainLines", "", lines(40), true},
        SkipCase{"PlainLinesEndingMidLine", "", lines(40) + "partial", true},
        SkipCase{"BackgroundSetBeforeTheKeptLines", "", lines(20) + "\x1b[44;1m" + lines(3) + "\x1b[m" + lines(8), true},
        SkipCase{"ColourLeftOnForTheKeptPart", "", "\x1b[31m" + lines(30) + "\x1b[42m" + lines(12), true},
        SkipCase{"LongLinesWrap", "", lines(30, "", "a-line-far-longer-than-the-twenty-columns-"), true},
        SkipCase{"WideCharacters", "", lines(30, "\xe4\xb8\xad\xe6\x96\x87"), true},
        SkipCase{"BareLineFeedsAndTabs", "", lines(12) + "x\ny\n\tz\n" + lines(12), true},
        SkipCase{"CursorAtTheTopFirst", "\x1b[H", lines(30), true},
        SkipCase{"TooFewLines", "", lines(9), false},
        SkipCase{"CursorMoveEndsTheRun", "", "\x1b[2;3H" + lines(30), false},
        SkipCase{"CursorMoveLateKeepsAllAfterIt", "", lines(30) + "\x1b[1;1Hover" + lines(2), true},
        SkipCase{"EraseEndsTheRun", "", lines(3) + "\x1b[2J" + lines(30), false},
        SkipCase{"SetupLeftColoursOn", "\x1b[45mold screen\r\n", lines(30), true},
        SkipCase{"RepeatAfterTheSkipRepeatsTheSkippedCharacter", "x", lines(20) + "\n\n\n\n\n\n\x1b[4b" + lines(2),
                 true},
        SkipCase{"RepeatOfAWideCharacterAfterTheSkip", "", lines(20, "", "\xe4\xb8\xad") + "\n\n\n\n\n\x1b[2b", true},
        SkipCase{"BrokenUtf8EndsTheRun", "", lines(3) + "\xe4\r\n\xb8\xad" + lines(30), false}),
    [](const testing::TestParamInfo<SkipCase>& i) { return std::string(i.param.name); });

TEST(StreamPosition, KnowsWhenItIsBetweenSequences) {
  StreamPosition p;
  EXPECT_TRUE(p.between_sequences());
  p.feed("text \x1b[3");
  EXPECT_FALSE(p.between_sequences());
  // The "1m" completes the colour sequence begun in the previous feed, and then a title string
  // opens.
  p.feed("1m\x1b]0;title");
  EXPECT_FALSE(p.between_sequences());
  // BEL ends the title, but two bytes of a three-byte character leave one still due.
  p.feed("\x07 \xe4\xb8");
  EXPECT_FALSE(p.between_sequences());
  p.feed("\xad\x1bP1$r");
  EXPECT_FALSE(p.between_sequences());
  p.feed("\x1b\\");
  EXPECT_TRUE(p.between_sequences());
}

// A character left unfinished at the end of a write, even across controls
// and escape sequences, keeps the next write from being shortened.
struct PositionCase {
  const char* name;
  const char* bytes;
  bool between;
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class PositionCases : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionCases, TellACharacterLeftUnfinished) {
  StreamPosition p;
  // Read as a C string, so a case cannot contain a NUL byte.
  p.feed(GetParam().bytes);
  EXPECT_EQ(p.between_sequences(), GetParam().between);
}

// Broken encoding is remembered for good: after the stray 86 the text is well formed, yet the
// answer stays false. FF leaves no continuation byte due, so there the memory of the break alone
// gives the answer.
INSTANTIATE_TEST_SUITE_P(
    Utf8, PositionCases,
    testing::Values(PositionCase{"CharacterUnfinished", "\xe4\xb8", false},
                    PositionCase{"CharacterCutByAControl", "\xe4\xb8\rtext", false},
                    PositionCase{"CharacterCutByAnSgr", "\xc8\x1b[mtext", false},
                    PositionCase{"StrayContinuationByte", "text\x86text", false},
                    PositionCase{"NeverALead", "\xff", false},
                    PositionCase{"WholeCharacters", "\xe4\xb8\xad\xc3\xa9\r\n", true}),
    [](const testing::TestParamInfo<PositionCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kelix::host
