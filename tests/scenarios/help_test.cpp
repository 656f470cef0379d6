// F1 in the menu bar: the help topic of the highlighted word, paged and
// chained with PgUp and PgDn, and what the viewer does with damaged or
// missing help files.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/help/help_record.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"
#include "tools/qvhelp/help_build.h"

namespace {

// Row 1 of the viewer: the first line of the topic, from column 2.
std::string first_line(harness::Session& s) { return s.row_bytes(1).substr(2, 40); }
// The codes are code page 437 double-line pieces: 0xBA is the vertical bar, 0xC9 the top left
// corner, 0xBC the bottom right one. Text that overran its row would overwrite the bar in column
// 79, which is what the callers look for.
bool viewer_frame_intact(harness::Session& s) {
  for (int r = 1; r <= 21; ++r) {
    if (s.ch(r, 0) != 0xBA || s.ch(r, 79) != 0xBA) return false;
  }
  return s.ch(0, 0) == 0xC9 && s.ch(22, 79) == 0xBC;
}

// A help source whose LONG topic (Main > Use) has 30 lines, chained between
// FIRST (Main > Printer) and LAST (Main > Copy).
std::string chained_source() {
  // The order of the topics here makes the chain that PgUp and PgDn follow; the menu words only
  // decide which topic F1 opens.
  std::string src = "@topic FIRST\n@menu Main > Printer\nfirst topic\n";
  src += "@topic LONG\n@menu Main > Use\n";
  for (int i = 1; i <= 30; ++i) src += "long line " + std::to_string(i) + "\n";
  src += "@topic LAST\n@menu Main > Copy\nlast topic\n";
  return src;
}

// Help files laid out by hand: `text` as HELP.TXT and one topic T (Main > Use)
// whose record says it starts at `position` and has `count` lines.
void write_raw_help(harness::Session& s, const std::string& text, int32_t position, int16_t count) {
  // Skips the help source, so a test can give a record whose position and count disagree with the
  // text. The ASSERT ends only this helper: after a failure here the calling test still goes on.
  qvhelp::HelpFiles files;
  files.text_file = text;
  files.menu_file = "-\nT          Main > Use\n";
  qv::HelpRecordFields r;
  r.topic = "T";
  r.position = position;
  r.line_count = count;
  files.records.push_back(r);
  ASSERT_EQ(qvhelp::write_help_files(files, s.dir().string()), "");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. A first_line may have at most 40 characters, the width first_line() reads, since
// the padding length is 40 minus its length.
struct MenuTopicCase {
  const char* name;
  const char* keys;        // from the main menu to the highlighted word, then F1
  const char* first_line;  // the topic's first line
};

class HelpOnMenuEntry : public ::testing::TestWithParam<MenuTopicCase> {};

TEST_P(HelpOnMenuEntry, F1ShowsTheTopicOfTheHighlightedWord) {
  harness::Session s;
  s.ahead("Space").keys(GetParam().keys);
  EXPECT_EQ(s.run(), -1);
  // All 40 columns are compared: "USE A FORM" is 10 characters and gets 30 spaces, so leftover
  // text behind the title fails too.
  EXPECT_EQ(first_line(s), std::string(GetParam().first_line) + std::string(40 - strlen(GetParam().first_line), ' '));
  EXPECT_TRUE(viewer_frame_intact(s));
  EXPECT_EQ(s.row(24).substr(1, 48), "Enter PGUP or PGDN for more help, ESCAPE to quit");
}

INSTANTIATE_TEST_SUITE_P(HelpScenario, HelpOnMenuEntry,
                         ::testing::Values(MenuTopicCase{"MainUse", "F1", "USE A FORM"},
                                           MenuTopicCase{"MainDelete", "Right Right Right F1", "DELETING A FORM"},
                                           MenuTopicCase{"ResidentHotKey", "R Right F1", "THE KELIX HOT KEY"},
                                           MenuTopicCase{"PrinterTop", "P Right Right Right Right F1", "TOP MARGIN"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpScenario, EscGivesBackTheScreenAndTheMenuGoesOn) {
  harness::Session s;
  s.ahead("Space");
  s.then([&] {}).keys("Right");
  EXPECT_EQ(s.run(), -1);
  const std::string before = s.screen_text();

  // The second session makes the same move to the right before F1, so equal screens mean that the
  // highlight came back as well as the text.
  harness::Session t;
  t.ahead("Space").keys("Right F1 PgDn Esc");
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(t.screen_text(), before);
}

TEST(HelpScenario, PgDnPagesThroughATopicThenGoesOnToTheNext) {
  harness::Session s;
  s.write_help(chained_source());
  s.ahead("Space").keys("F1 PgDn");
  EXPECT_EQ(s.run(), -1);
  // 30 lines: the second page starts at line 10 (30 - 21), not at line 22.
  EXPECT_EQ(s.row_bytes(1).substr(2, 12), "long line 10");
  // Counted from 0 the top line is 30 - 21 = 9, so row 21 holds index 29, the last line: the final
  // page is a full one.
  EXPECT_EQ(s.row_bytes(21).substr(2, 12), "long line 30");

  harness::Session t;
  t.write_help(chained_source());
  t.ahead("Space").keys("F1 PgDn PgDn");
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(t.row_bytes(1).substr(2, 10), "last topic");
  // A blank second row shows that the lines of the longer topic were cleared when the one-line
  // topic replaced it.
  EXPECT_EQ(t.row_bytes(2).substr(2, 10), std::string(10, ' '));
}

TEST(HelpScenario, PgUpGoesBackAPageThenToThePreviousTopic) {
  harness::Session s;
  s.write_help(chained_source());
  s.ahead("Space").keys("F1 Ctrl+PgDn PgUp");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(2, 12), "long line 1 ");

  harness::Session t;
  t.write_help(chained_source());
  t.ahead("Space").keys("F1 PgUp");
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(t.row_bytes(1).substr(2, 11), "first topic");
}

TEST(HelpScenario, PgDnOnTheLastTopicsLastPageDoesNothing) {
  harness::Session s;
  s.write_help(chained_source());
  // Two steps right highlight Copy, whose topic is LAST. It fits on one page, so already the first
  // PgDn has nowhere to go.
  s.ahead("Space").keys("Right Right F1 PgDn PgDn");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(2, 10), "last topic");
}

TEST(HelpScenario, HomeAndCtrlPgUpGoToTheFirstPage) {
  for (const char* back : {"Home", "Ctrl+PgUp"}) {
    SCOPED_TRACE(back);
    harness::Session s;
    s.write_help(chained_source());
    s.ahead("Space").keys(std::string("F1 PgDn ") + back);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.row_bytes(1).substr(2, 12), "long line 1 ");
  }
}

TEST(HelpScenario, AMissingIndexIsReportedAtStartUpAndF1ThenFindsNoTopic) {
  harness::Session s(harness::SessionOptions{.help_files = false});
  s.ahead("Space");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row(24).substr(1, 23), "Error opening help file");
  EXPECT_EQ(s.row(24).substr(77, 2), "12");

  harness::Session t(harness::SessionOptions{.help_files = false});
  // Enter answers the message from start-up; F1 is then pressed in the menu and gets a different
  // message.
  t.ahead("Space").keys("Enter F1");
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(t.row(24).substr(1, 28), "Error retrieving help record");
}

TEST(HelpScenario, AMissingMenuFileIsReportedAndLeavesEveryTopicEmpty) {
  harness::Session s;
  // The files must go after the session is made and before it runs. The index stays, but without
  // HELP.MNU no menu word leads to a topic.
  std::filesystem::remove(s.dir() / "HELP.MNU");
  s.ahead("Space").keys("Enter F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row(24).substr(1, 28), "Error retrieving help record");
}

TEST(HelpScenario, AMissingTextFileEndsTheViewerWithItsMessage) {
  harness::Session s;
  std::filesystem::remove(s.dir() / "HELP.TXT");
  s.ahead("Space").keys("F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row(24).substr(1, 23), "Error opening help file");
}

TEST(HelpScenario, AMenuFileLineShorterThanANameFindsNoTopic) {
  harness::Session s;
  s.write_help(chained_source());
  // Replaces only the menu file: LONG is still in the index, so the short line alone is what keeps
  // the topic from being found.
  s.write_file("HELP.MNU", "-\nLONG\n");
  s.ahead("Space").keys("F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row(24).substr(1, 28), "Error retrieving help record");
}

TEST(HelpScenario, ALineLongerThanTheWindowIsCutAndTheNextLineStaysItsOwn) {
  harness::Session s;
  // Columns 2 to 78 hold 77 characters. The other 123 must be skipped up to the line end, or they
  // would show up on row 2 in place of "second".
  write_raw_help(s, std::string(200, 'x') + "\nsecond\n", 0, 2);
  s.ahead("Space").keys("F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(2, 77), std::string(77, 'x'));
  EXPECT_EQ(s.row_bytes(2).substr(2, 7), "second ");
  EXPECT_TRUE(viewer_frame_intact(s));
}

TEST(HelpScenario, CarriageReturnsOfDosLineEndsAreNotShown) {
  harness::Session s;
  // The middle line is nothing but its line end; it must still take a row of its own, leaving
  // "three" on row 3.
  write_raw_help(s, "one\r\n\r\nthree\r\n", 0, 3);
  s.ahead("Space").keys("F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(2, 4), "one ");
  EXPECT_EQ(s.row_bytes(2).substr(2, 4), "    ");
  EXPECT_EQ(s.row_bytes(3).substr(2, 6), "three ");
}

TEST(HelpScenario, ATopicWithoutLinesIsShownEmptyWithItsMessage) {
  // The count is a signed 16-bit field, so a damaged record can hold a negative number; it is
  // handled like zero.
  for (int16_t count : {int16_t{0}, int16_t{-5}}) {
    SCOPED_TRACE(count);
    harness::Session s;
    write_raw_help(s, "text\n", 0, count);
    s.ahead("Space").keys("F1");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.row(24).substr(1, 28), "Error retrieving help record");
    EXPECT_EQ(s.row_bytes(1).substr(2, 4), "    ");
    EXPECT_TRUE(viewer_frame_intact(s));
  }
}

TEST(HelpScenario, ATopicThatRunsPastTheEndOfTheTextEndsTheViewer) {
  harness::Session s;
  write_raw_help(s, "only\n", 0, 3);
  s.ahead("Space").keys("F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row(24).substr(1, 28), "Error retrieving help record");

  harness::Session t;
  write_raw_help(t, "only\n", 0, 3);
  // Enter answers the message, and the menu's own prompt on row 24 shows that the viewer has
  // ended.
  t.ahead("Space").keys("F1 Enter");
  EXPECT_EQ(t.run(), -1);
  EXPECT_EQ(t.row(24).substr(1, 44), "Select one of the displayed forms to process");
}

TEST(HelpScenario, ASecondProgramOnTheSameDirectoryReadsTheHelpToo) {
  harness::Session first;
  first.ahead("Space");
  EXPECT_EQ(first.run(), -1);  // stopped at the main menu, help files still open

  // The same working directory (so the same help files) with forms of its own.
  harness::SessionOptions same;
  // The first session stays in scope to the end of the test, so its help files are still open
  // while the second reads them.
  same.working_dir = first.dir().string();
  harness::Session second(same);
  second.write_file("other/README", "");
  second.ahead("Space").keys("F1");
  EXPECT_EQ(second.run({"other/"}), -1);
  EXPECT_EQ(second.row_bytes(1).substr(2, 10), "USE A FORM");
}

TEST(HelpScenario, WithCustomTakenOffTheTypeMenuItsReturnShowsTheReturnTopic) {
  harness::Session s;
  s.write_file("LOGO.TXT", "ZUNT\n");
  // With Custom gone the words after it move up, so the topic has to follow the word and not its
  // place in the menu.
  scenario_forms::add_form(s, "form ACME\nblank 1 1 10 \"Name\" L Y N E\n");
  // Use and the form open the copy menu; Type, and Left to its last word.
  s.ahead("Space").keys("Enter Enter t Left F1");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(2, 7), "RETURN ") << s.screen_text();
}

}  // namespace
