// The custom screen editor's keys and commands through the program: colours,
// removing and reordering blanks, the custom screen switch, Del and
// Backspace, the line-drawing modes, and leaving with and without saving.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/program.h"
#include "quorvel/storage/form_index.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

// Six blanks placed down column 10, entered in table order.
constexpr const char* kForm =
    "form ORDER\n"
    "line-spacing N\n"
    "blank 1 5 3 \"One\" L Y N E\n"
    "blank 2 5 3 \"Two\" L Y N E\n"
    "blank 3 5 3 \"Three\" L Y N E\n"
    "blank 4 5 3 \"Four\" L Y N E\n"
    "blank 5 5 3 \"Five\" L Y N E\n"
    "blank 6 5 3 \"Six\" L Y N E\n"
    "screen-colour 07\n"
    "text 8 \"Labels\"\n"
    "place 1,5 1 10 1\n"
    "place 2,5 2 10 2\n"
    "place 3,5 3 10 3\n"
    "place 4,5 4 10 4\n"
    "place 5,5 5 10 5\n"
    "place 6,5 6 10 6\n";

class CustomScreenEditorKeys : public testing::Test {
 protected:
  void SetUp() override {
    scenario_forms::add_form(s, kForm);
    s.ahead("Space");  // past the title screen
    s.keys("F9");      // from the layout editor into the custom screen editor
  }
  void design() { s.run({"--design=ORDER"}); }
  qv::Quorvel& q() { return s.program(); }
  const records::BlankRecord& blank(int slot) { return q().blanks[slot]; }
  // The table slot of each entry position 1..6, as digits.
  std::string entry_order() {
    std::string order;
    for (int p = 1; p <= 6; ++p) {
      for (int i = 0; i < q().blanks.blank_count; ++i) {
        if (blank(i).on_custom_screen() && blank(i).entry_position() == p) order += std::to_string(i + 1);
      }
    }
    return order;
  }
  harness::Session s;
};

TEST_F(CustomScreenEditorKeys, LabelColourPaintsTypedText) {
  // Color > Label: background blue (line 1), foreground yellow (line 14).
  s.keys("C L Down Enter");
  for (int i = 0; i < 14; ++i) s.keys("Down");
  s.keys("Enter R E").text("X").keys("Esc");
  design();
  EXPECT_EQ(q().custom_screen.label_colour, 0x1E);
  EXPECT_EQ(q().custom_screen.image.ch(0, 0), 'X');
  EXPECT_EQ(q().custom_screen.image.attr(0, 0), 0x1E);
  EXPECT_EQ(s.attr(0, 0), 0x1E);
}

TEST_F(CustomScreenEditorKeys, ChangeColourRepaintsEveryCellOfTheFirstColour) {
  // Color > Change: from white on black (07) to red on black (04).
  s.keys("C C Enter");
  for (int i = 0; i < 7; ++i) s.keys("Down");
  s.keys("Enter Enter");
  for (int i = 0; i < 4; ++i) s.keys("Down");
  s.keys("Enter");
  design();
  EXPECT_EQ(q().custom_screen.image.attr(8, 0), 0x04) << "the label's cell";
  EXPECT_EQ(q().custom_screen.image.attr(199, 135), 0x04) << "a cell far off the window";
  EXPECT_EQ(s.attr(8, 0), 0x04);
}

TEST_F(CustomScreenEditorKeys, RemovingABlankClearsItsCellsAndLeavesTheOthersInOrder) {
  // Blanks > Delete: the list starts at the last placed blank (Six); Esc
  // ends the removing.
  s.keys("B D Enter Esc");
  design();
  EXPECT_EQ(blank(5).on_custom_screen(), 0);
  EXPECT_EQ(blank(5).entry_position(), 0);
  EXPECT_EQ(blank(5).screen_mark(), 1);
  EXPECT_EQ(q().custom_screen.image.ch(6, 10), ' ');
  EXPECT_EQ(q().custom_screen.image.ch(5, 10), '_');
  EXPECT_EQ(entry_order(), "12345");
  EXPECT_EQ(q().layout_save.save_step, 1);
}

TEST_F(CustomScreenEditorKeys, EntryPositionFiveMovedBeforeTwo) {
  // Blanks > Order: position 5 (the list starts at 1), then position 2 (the
  // second list starts at the chosen blank, 5).
  s.keys("B O Down Down Down Down Enter Up Up Up Enter Esc");
  design();
  EXPECT_EQ(entry_order(), "152346");
  EXPECT_EQ(blank(0).screen_mark(), 0) << "position 1 did not change";
  EXPECT_EQ(blank(4).screen_mark(), 1);
  EXPECT_EQ(blank(5).screen_mark(), 0) << "position 6 did not change";
  EXPECT_EQ(q().layout_save.save_step, 1);
}

TEST_F(CustomScreenEditorKeys, ToggleTurnsTheCustomScreenOnInTheFormRecord) {
  std::string asked;
  s.keys("S T").then([&] { asked = s.row(24); }).keys("Y");
  design();
  EXPECT_NE(asked.find("Custom entry screen is currently OFF. Turn ON (Y/N)?"), std::string::npos) << asked;
  ASSERT_TRUE(s.call([&] { ASSERT_EQ(qv::read_form(q(), "ORDER"), 0); }));
  EXPECT_EQ(q().index.record.custom_screen(), 1);
}

TEST_F(CustomScreenEditorKeys, DelAndBackspaceCloseUpTheRow) {
  // "ABCD", Backspace from column 2 takes "B", Del then takes "C".
  s.keys("Enter").text("ABCD").keys("Home Right Right Backspace Del Esc");
  design();
  EXPECT_EQ(s.row_bytes(0).substr(0, 4), "AD  ");
  EXPECT_EQ(q().custom_screen.cursor_col, 1);
}

TEST_F(CustomScreenEditorKeys, DelLeftOfABlankMovesItAndDelOnItDoesNothing) {
  s.keys("Enter Down");
  for (int i = 0; i < 5; ++i) s.keys("Right");
  s.keys("Del");  // column 5 of row 1: the blank at column 10 comes to 9
  for (int i = 0; i < 4; ++i) s.keys("Right");
  s.keys("Del Esc");  // on the blank's first cell: nothing
  design();
  EXPECT_EQ(blank(0).screen_col(), 9);
  EXPECT_EQ(blank(0).screen_mark(), 1);
  EXPECT_EQ(s.row_bytes(1).substr(8, 5), " ___ ");
}

TEST_F(CustomScreenEditorKeys, DoubleModeDrawsDoubleLines) {
  // F4 twice from the character mode: single, then double.
  s.keys("Enter F4 F4 Right Right Esc");
  design();
  EXPECT_EQ(s.ch(0, 0), 0xCD);
  EXPECT_EQ(s.ch(0, 1), 0xCD);
  EXPECT_EQ(q().designer.screen_editor.draw_mode, 1);
}

TEST_F(CustomScreenEditorKeys, ADoubleLineDownAcrossASingleLineMakesACrossing) {
  // A single line along row 12, then a double one down column 2 across it.
  s.keys("Enter");
  for (int i = 0; i < 12; ++i) s.keys("Down");
  s.keys("F4 Right Right Right Right F3");  // single mode, then back to characters
  for (int i = 0; i < 2; ++i) s.keys("Up");
  s.keys("Left Left F4 F4 Down Down Down Esc");
  design();
  EXPECT_EQ(s.ch(12, 0), 0xC4);
  EXPECT_EQ(s.ch(12, 1), 0xC4);
  EXPECT_EQ(s.ch(10, 2), 0xBA);
  EXPECT_EQ(s.ch(11, 2), 0xBA);
  EXPECT_EQ(s.ch(12, 2), 0xD7) << "double vertical across single horizontal";
  EXPECT_EQ(s.ch(12, 3), 0xC4);
}

TEST_F(CustomScreenEditorKeys, LeavingAfterTypingAsksAndNoKeepsTheEditorOpen) {
  std::string asked;
  s.keys("Enter").text("Hi").keys("Esc R").then([&] { asked = s.row(24); }).keys("N");
  design();
  EXPECT_NE(asked.find("Changes made have not been saved, Ignore changes (Y/N)?"), std::string::npos) << asked;
  EXPECT_EQ(s.row_bytes(0).substr(0, 2), "Hi") << "still in the editor with the text";
  EXPECT_NE(s.row(22).find("Edit  Blanks  Color"), std::string::npos) << s.screen_text();
}

TEST_F(CustomScreenEditorKeys, LeavingWithoutSavingDropsTheTypedText) {
  s.keys("Enter").text("Hi").keys("Esc R Y");
  design();
  EXPECT_EQ(q().custom_screen.image.ch(0, 0), ' ');
  EXPECT_EQ(q().layout_save.save_step, 0);
  EXPECT_NE(s.row(24).find("F9 Custom screen"), std::string::npos) << s.screen_text();
}

TEST_F(CustomScreenEditorKeys, LeavingAfterSavingKeepsTheTextOnDiskAndAsksNothing) {
  s.keys("Enter").text("Hi").keys("Esc S R");
  design();
  EXPECT_EQ(q().layout_save.save_step, 0);
  EXPECT_NE(s.row(24).find("F9 Custom screen"), std::string::npos) << s.screen_text();
  const std::string file = s.read_file("ORDER.cus");
  ASSERT_GE(file.size(), 5u);
  EXPECT_EQ(file[2], 'H');
  EXPECT_EQ(file[4], 'i');
}

}  // namespace
