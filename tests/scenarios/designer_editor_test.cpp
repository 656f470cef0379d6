// The layout designer driven through its keys: the editor screen, blanks
// made, changed and removed, lines and columns, the print head on paper.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/designer/layout_editor.h"
#include "quorvel/storage/db.h"
#include "records/calc_def.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

using records::make_blank_id;

constexpr const char* kOrderForm =
    "form ORDER\n"
    "line-spacing N\n"
    "blank 1 5 3 \"Qty\" L Y N E\n"
    "blank 3 10 4 \"Price\" N Y N E\n"
    "blank 3 20 6 \"Part\" L Y Y E\n"
    "blank 5 10 4 \"Amount\" N Y N E\n"
    "blank 6 10 4 \"Amount again\" N Y N D 5,10\n";

// Line feed, reverse line feed "R", head right ">", head left "<".
constexpr const char* kHeadPrinter = "10\n82\n62\n60\n\n\n\n\n\n\n\nN\n0\n0\n1\n";

class DesignerEditor : public testing::Test {
 protected:
  void SetUp() override {
    s.write_file("DEFAULT.PTR", kHeadPrinter);
    scenario_forms::add_form(s, kOrderForm);
    s.ahead("Space");  // past the title screen
  }
  // Runs the designer on ORDER with the keys scripted so far.
  void design() { s.run({"--design=ORDER"}); }
  qv::Quorvel& q() { return s.program(); }
  const records::BlankRecord& blank(int i) { return q().blanks[i]; }
  std::string grid_row(int line_from_cursor) { return s.row_bytes(12 + line_from_cursor).substr(8, 70); }
  bool shows_message(int number) { return s.row_bytes(24).find(qv::message_text(number)) != std::string::npos; }

  harness::Session s;
};

TEST_F(DesignerEditor, DesignOptionOpensTheEditorOnTheStoredForm) {
  design();
  EXPECT_NE(s.row_bytes(0).find("ORDER"), std::string::npos);
  EXPECT_EQ(s.row_bytes(1).substr(10, 3), "Org");
  EXPECT_EQ(s.row_bytes(3).substr(1, 7), "Current");
  // Cursor at line 1 column 1: "Qty" is the next blank, nothing is current.
  EXPECT_EQ(s.row_bytes(3).substr(11, 1), "_");
  EXPECT_EQ(s.row_bytes(4).substr(14, 3), "Qty");
  EXPECT_EQ(grid_row(0).substr(4, 3), "___");
  EXPECT_EQ(grid_row(2).substr(9, 4), "____");
  EXPECT_EQ(s.row_bytes(12).substr(1, 4), "   1");
  EXPECT_NE(s.row_bytes(24).find("F9 Custom screen"), std::string::npos) << s.screen_text();
  EXPECT_EQ(q().designer.cursor_row, 1);
}

TEST_F(DesignerEditor, ArrowsScrollTheGridUnderTheFixedCursor) {
  s.keys("Down Down Right Right Right Right Right Right Right Right Right");
  design();
  EXPECT_EQ(q().designer.cursor_row, 3);
  EXPECT_EQ(q().designer.cursor_col, 10);
  EXPECT_EQ(q().designer.current_blank, 1);
  EXPECT_EQ(s.row_bytes(3).substr(14, 5), "Price");
  EXPECT_EQ(grid_row(0).substr(0, 4), "____");
  EXPECT_EQ(s.row_bytes(12).substr(1, 4), "   3");
  EXPECT_EQ(s.row_bytes(14).substr(1, 4), "   5");
}

TEST_F(DesignerEditor, EnterOnAnEmptyCellMakesABlankThroughEveryStep) {
  s.keys("Down Right Enter E").text("Total").keys("Enter N Y Right Right Right Enter Enter");
  design();
  ASSERT_EQ(q().blanks.blank_count, 6);
  const auto& b = blank(1);
  EXPECT_EQ(b.row(), 2);
  EXPECT_EQ(b.column(), 2);
  EXPECT_EQ(b.name(), "Total");
  EXPECT_EQ(b.type(), 'N');
  EXPECT_EQ(b.print_flag(), 'Y');
  EXPECT_EQ(b.length(), 4);
  EXPECT_EQ(b.key_flag(), 'N');
  EXPECT_EQ(b.origin(), 'E');
  EXPECT_EQ(b.blank_id(), make_blank_id(2, 2));
  EXPECT_TRUE(q().blanks.layout_modified);
}

TEST_F(DesignerEditor, EscOnANewBlankRemovesItAgain) {
  s.keys("Down Enter E Esc");
  design();
  EXPECT_EQ(q().blanks.blank_count, 5);
  EXPECT_EQ(blank(1).name(), "Price");
}

// Esc puts the record back with a length changed earlier in the same run,
// and whatever the run changed in the calculations and other blanks' flags.
TEST_F(DesignerEditor, EscInTheDefinitionRestoresEverythingTheRunChanged) {
  s.keys("Down Down Right Right Right Right Right Right Right Right Right Enter Enter").text("X");
  s.keys("Enter Enter Right Right Right");
  s.then([this] {
    q().calc.calc_table[0].bytes.fill(0x41);
    q().calc.calc_removed[0] = {7, 7, 0};
    q().blanks[0].set_ref_flag('R');
  });
  s.keys("Esc");
  design();
  EXPECT_EQ(blank(1).name(), "Price");
  EXPECT_EQ(blank(1).length(), 4);
  EXPECT_EQ(blank(0).ref_flag(), 'E');
  EXPECT_EQ(q().calc.calc_table[0].bytes[0], 0);
  EXPECT_EQ(q().calc.calc_removed[0], (records::BlankKey{0, 0, 0}));
  EXPECT_FALSE(q().blanks.layout_modified);
}

TEST_F(DesignerEditor, F2RemovesTheBlankAfterTheQuestion) {
  s.keys("Right Right Right Right F2 n F2 y");
  design();
  EXPECT_EQ(q().blanks.blank_count, 4);
  EXPECT_EQ(blank(0).name(), "Price");
}

TEST_F(DesignerEditor, TabRepeatsTheBlankOfTheLineAbove) {
  s.keys("Down Tab Enter Enter Enter Enter Enter");
  design();
  ASSERT_EQ(q().blanks.blank_count, 6);
  EXPECT_EQ(blank(1).row(), 2);
  EXPECT_EQ(blank(1).column(), 5);
  EXPECT_EQ(blank(1).name(), "Qty");
  EXPECT_EQ(blank(1).length(), 3);
}

TEST_F(DesignerEditor, TabWithNoBlankRightOfTheCursorAboveShowsMessage36) {
  s.keys("Down");
  for (int i = 0; i < 10; ++i) s.keys("Right");
  s.keys("Tab");
  design();
  EXPECT_TRUE(shows_message(qv::msg::kNoBlankAbove));
  EXPECT_EQ(q().designer.cursor_col, 11);
  EXPECT_EQ(q().blanks.blank_count, 5);
}

// A duplicate below its source, both moved down by one opened line: the
// duplicate still names its source.
TEST_F(DesignerEditor, CtrlEnterAboveADuplicatePairKeepsItsReference) {
  s.keys("Down Down Down Down Ctrl+Enter");
  design();
  EXPECT_EQ(blank(3).row(), 6);
  EXPECT_EQ(blank(4).row(), 7);
  EXPECT_EQ(blank(4).target_ref(), make_blank_id(6, 10));
  EXPECT_EQ(grid_row(0), std::string(70, ' '));
}

TEST_F(DesignerEditor, CtrlBackspaceOnALineWithBlanksIsRefused) {
  s.keys("Down Down Ctrl+Backspace");
  design();
  EXPECT_EQ(blank(1).row(), 3);
  EXPECT_TRUE(shows_message(qv::msg::kBlanksOnLine));
}

TEST_F(DesignerEditor, CtrlBackspaceOnAnEmptyLineClosesIt) {
  s.keys("Down Ctrl+Backspace");
  design();
  EXPECT_EQ(blank(1).row(), 2);
  EXPECT_EQ(blank(4).row(), 5);
  EXPECT_EQ(blank(4).target_ref(), make_blank_id(4, 10));
}

TEST_F(DesignerEditor, SpaceOpensAColumnOnlyInInsertMode) {
  s.keys("Down Down Space Ins Space");
  design();
  EXPECT_EQ(blank(1).column(), 11);
  EXPECT_EQ(blank(2).column(), 21);
}

TEST_F(DesignerEditor, DelLeavesABlankThatTouchesItsNeighbour) {
  s.keys("Down Down Del");
  design();
  EXPECT_EQ(blank(1).column(), 9);
  EXPECT_EQ(blank(2).column(), 19);
}

TEST_F(DesignerEditor, LengthThatRunsIntoTheNextBlankIsRefusedWithMessage34) {
  s.keys("Down Down");
  for (int i = 0; i < 9; ++i) s.keys("Right");
  s.keys("Enter Enter Enter Enter Enter 1 1 Enter");
  design();
  EXPECT_TRUE(shows_message(qv::msg::kBlankTooLong));
  EXPECT_EQ(blank(1).length(), 4);
}

// The save cannot take: what stands where the copies should be is no
// database (message 5, acknowledged with Enter).
TEST_F(DesignerEditor, EscWithChangesTheSaveDidNotTakeAsksToDropThem) {
  s.write_file("ORDER.FE", "not a database");
  s.keys("Down Enter E Enter Enter Enter Enter Enter Esc Enter n");
  design();
  EXPECT_EQ(q().blanks.blank_count, 6) << "N returns to the editor with the changes";
  EXPECT_NE(q().shell.pending_command, 100);
}

TEST_F(DesignerEditor, DroppingTheChangesLeavesWithTheStoredLayout) {
  s.write_file("ORDER.FE", "not a database");
  s.keys("Down Enter E Enter Enter Enter Enter Enter Esc Enter y");
  design();
  EXPECT_EQ(q().blanks.blank_count, 5);
  EXPECT_EQ(q().shell.start_menu, 1);
  EXPECT_EQ(q().shell.pending_command, 100);
}

// The head follows the cursor: line feeds down, reverse feeds up, the
// driver's head moves sideways; a growing blank is marked with X.
TEST_F(DesignerEditor, PrintHeadFollowsTheCursorOnPaper) {
  s.keys("F3 Down Down Right Right Left Up");
  design();
  EXPECT_EQ(s.printer_output(), "\n\n>><R");
  EXPECT_EQ(q().designer.head_row, 2);
  EXPECT_EQ(q().designer.head_col, 2);
}

// A printer whose line feed also returns the carriage: after a move down the
// head is taken to be at column 1 and sent back to the cursor's column.
TEST_F(DesignerEditor, AfterALineFeedThatReturnsTheCarriageTheHeadGoesBackToItsColumn) {
  s.write_file("DEFAULT.PTR", "10\n82\n62\n60\n\n\n\n\n\n\n\nY\n0\n0\n1\n");
  s.keys("F3 Right Right Down Right");
  design();
  EXPECT_EQ(s.printer_output(), ">>\n>>>");
  EXPECT_FALSE(q().designer.auto_cr_pending);
}

TEST_F(DesignerEditor, APrinterWithoutReverseLineFeedIsSwitchedOffOnTheFirstMoveUp) {
  s.write_file("DEFAULT.PTR", harness::kPlainPrinterConfig);
  s.keys("F3 Down Up");
  s.then([this] { EXPECT_TRUE(shows_message(qv::msg::kNoReverseFeed)); });
  s.keys("Space");
  design();
  EXPECT_FALSE(q().print.printer_on);
  EXPECT_EQ(s.printer_output(), "\n");
  EXPECT_EQ(q().designer.cursor_row, 1);
}

TEST_F(DesignerEditor, GrowingABlankWithThePrinterOnPrintsXMarks) {
  s.keys("F3 Down Enter E Enter Enter Enter Right Right Enter");
  design();
  EXPECT_EQ(s.printer_output(), "\nXX");
  EXPECT_EQ(blank(1).length(), 3);
  EXPECT_TRUE(shows_message(qv::msg::kHeadOutOfView));
}

// The last print positions and lines of the paper.
constexpr const char* kEdgeForm =
    "form EDGE\n"
    "line-spacing N\n"
    "blank 1 990 10 \"Right edge\" L Y N E\n"
    "blank 3 995 5 \"Near edge\" L Y N E\n"
    "blank 66 1 5 \"Last line\" L Y N E\n";

class DesignerEdges : public DesignerEditor {
 protected:
  void SetUp() override {
    DesignerEditor::SetUp();
    scenario_forms::add_form(s, kEdgeForm);
  }
  void design_edges() { s.run({"--design=EDGE"}); }
};

TEST_F(DesignerEdges, SpaceNeverPushesABlankPastColumn999) {
  s.keys("Ins Space");
  design_edges();
  EXPECT_TRUE(shows_message(qv::msg::kBlankTooLong));
  EXPECT_EQ(blank(0).column(), 990);
  EXPECT_FALSE(q().blanks.layout_modified);
}

TEST_F(DesignerEdges, GrowingABlankToColumn1000IsRefusedWithMessage34) {
  s.keys("Down Down Down Tab Enter Enter Enter Enter Right");
  design_edges();
  EXPECT_TRUE(shows_message(qv::msg::kBlankTooLong));
  EXPECT_EQ(blank(2).row(), 4);
  EXPECT_EQ(blank(2).length(), 5);
}

TEST_F(DesignerEdges, ATypedLengthPastColumn999IsRefused) {
  s.keys("Down Down Down Tab Enter Enter Enter Enter 6 Enter");
  design_edges();
  EXPECT_TRUE(shows_message(qv::msg::kBlankTooLong));
  EXPECT_EQ(blank(2).length(), 5);
}

TEST_F(DesignerEdges, ABlankOnTheLastLineOfTheFormRefusesANewLine) {
  s.keys("Down Ctrl+Enter");
  design_edges();
  EXPECT_TRUE(shows_message(qv::msg::kBlanksOnLastLine));
  EXPECT_EQ(blank(2).row(), 66);
  EXPECT_EQ(blank(1).row(), 3);
}

TEST_F(DesignerEditor, TheShortestBlankIsOneCharacter) {
  s.keys("Down Enter E Enter Enter Enter Left Left 0 Enter");
  design();
  EXPECT_TRUE(shows_message(qv::msg::kBlankTooLong));
  EXPECT_EQ(blank(1).length(), 1);
}

}  // namespace

namespace {

// Leaving the editor puts the main menu over the editor's screen, where Esc
// takes the operator back. Use chooses a form on the form list: it shows the
// list first, never chooses among rows the screen does not show.
TEST_F(DesignerEditor, UseAfterTheEditorShowsTheFormList) {
  s.keys("Esc u");
  design();
  EXPECT_NE(s.row_bytes(1).find("Q U O R V E L"), std::string::npos) << s.screen_text();
  EXPECT_NE(s.row_bytes(4).find("ORDER"), std::string::npos) << s.screen_text();
}

}  // namespace

namespace {

// A calculated blank made in the editor is stored with the layout when the
// operator leaves: the save runs, then the calculations are written.
TEST_F(DesignerEditor, ACalculationMadeInTheEditorIsSavedOnLeaving) {
  s.keys("Down Down Down Down Down Down");
  for (int i = 0; i < 9; ++i) s.keys("Right");
  s.keys("Enter C").text("F1*2").keys("Enter Enter 0");  // formula, F1 = the first number blank, precision 0
  s.text("Doubled").keys("Enter Enter Enter Enter");  // name, print, length, key
  s.keys("Esc");
  design();
  std::vector<std::string> stored;
  records::CalcDef def;
  ASSERT_EQ(qv::db_open(q(), "ORDER.FEC", def.bytes, -1), 0) << s.screen_text();
  for (int16_t st = qv::db_get_first(q(), "ORDER.FEC", 0); st == 0; st = qv::db_get_next(q(), "ORDER.FEC")) {
    stored.push_back(std::to_string(def.target()[0]) + "," + std::to_string(def.target()[1]) + " " + def.formula() +
                     " F1=" + std::to_string(def.variable(0)[0]) + "," + std::to_string(def.variable(0)[1]));
  }
  EXPECT_EQ(stored, std::vector<std::string>{"7,10 F1*2 F1=3,10"}) << s.screen_text();
  EXPECT_EQ(q().layout_save.save_step, 0);
}

}  // namespace

namespace {

// Ctrl+Enter moves a calculation and the blanks it reads, and a duplicate
// and its source, down together: every reference follows its own blank once.
TEST(DesignerMoves, OpeningALineAboveACalculationAndADuplicateKeepsTheirReferences) {
  harness::Session s;
  s.write_file("DEFAULT.PTR", kHeadPrinter);
  scenario_forms::add_form(s, "form MOVES\n"
                              "blank 3 10 4 \"Price\" N Y N E\n"
                              "blank 4 10 4 \"Amount\" N Y N C\n"
                              "blank 5 10 4 \"Total\" N Y N C\n"
                              "blank 6 10 4 \"Amount again\" N Y N D 4,10\n"
                              "calc 4,10 \"F1*2\" F1 3,10\n"
                              "calc 5,10 \"F1+F2\" F1 3,10 F2 4,10\n");
  s.ahead("Space").keys("Down Ctrl+Enter");  // a line opened at line 2
  s.run({"--design=MOVES"});
  qv::Quorvel& q = s.program();
  auto at = [&](int row) { return find_by_id(q.blanks, make_blank_id(static_cast<uint16_t>(row), 10)); };
  ASSERT_EQ(q.blanks[at(4)].name(), "Price");
  EXPECT_EQ(q.blanks[at(7)].target_ref(), make_blank_id(5, 10)) << "the duplicate still repeats Amount";
  std::vector<std::string> defs;
  for (const auto& d : q.calc.calc_table) {
    if (d.free()) continue;
    std::string text = std::to_string(d.target()[0]) + ":" + d.formula();
    for (std::size_t v = 0; v < 2; ++v) {
      if (!records::key_empty(d.variable(v))) text += " " + std::to_string(d.variable(v)[0]);
    }
    defs.push_back(text);
  }
  EXPECT_EQ(defs, (std::vector<std::string>{"5:F1*2 4", "6:F1+F2 4 5"}));
}

}  // namespace
