// The custom screen editor reached by F9 from the layout editor: painting
// lines, placing a blank, printing the screen from memory, leaving with the
// changes dropped or saved.
#include <gtest/gtest.h>

#include <string>

#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

constexpr const char* kForm =
    "form PANEL\n"
    "line-spacing N\n"
    "blank 1 5 3 \"Qty\" L Y N E\n"
    "blank 3 10 4 \"Price\" N Y N E\n";

class DesignerCustomScreen : public testing::Test {
 protected:
  void SetUp() override {
    scenario_forms::add_form(s, kForm);
    s.ahead("Space");  // past the title screen
    s.keys("F9");      // from the layout editor into the custom screen editor
  }
  void design() { s.run({"--design=PANEL"}); }
  qv::Quorvel& q() { return s.program(); }
  harness::Session s;
};

TEST_F(DesignerCustomScreen, F9OpensTheEditorMenuOverTheWindow) {
  design();
  EXPECT_NE(s.row(22).find("Edit"), std::string::npos) << s.screen_text();
  EXPECT_NE(s.row(24).find("Edit custom entry form"), std::string::npos);
  EXPECT_EQ(s.ch(21, 0), 176);
}

TEST_F(DesignerCustomScreen, ArrowsInSingleModeDrawALineAndTurnACorner) {
  // Edit, mode single (F4 from characters wraps to 0), right twice, down.
  s.keys("Enter F4 Right Right Down Esc");
  design();
  EXPECT_EQ(s.ch(0, 0), 0xC4);
  EXPECT_EQ(s.ch(0, 1), 0xC4);
  EXPECT_EQ(s.ch(0, 2), 0xBF);
  EXPECT_EQ(q().custom_screen.cursor_row, 1);
}

TEST_F(DesignerCustomScreen, PrintScreenPrintsTheEditsInMemory) {
  s.keys("Enter").text("AB").keys("Esc P");
  design();
  const std::string& out = s.printer_output();
  ASSERT_GE(out.size(), 5u);
  // Printing stops after the last character shown, then CR LF FF.
  EXPECT_EQ(out.substr(out.size() - 5), "AB\r\n\x0C") << out;
  EXPECT_FALSE(s.file_exists("PANEL.cus"));
}

TEST_F(DesignerCustomScreen, PlacedBlankIsDroppedWhenLeavingWithoutSaving) {
  // Blanks > Insert, the first blank (Qty), then Return and Y to ignore.
  s.keys("B I Enter");
  s.then([&] {
    EXPECT_EQ(q().blanks[0].on_custom_screen(), 1);
    EXPECT_EQ(s.ch(0, 0), '_');
  });
  s.keys("R R Y");
  design();
  EXPECT_EQ(q().blanks[0].on_custom_screen(), 0);
  EXPECT_EQ(q().layout_save.save_step, 0);
  EXPECT_NE(s.row(24).find("F9 Custom screen"), std::string::npos) << s.screen_text();
}

TEST_F(DesignerCustomScreen, SavedPlacementIsInTheLayoutAndTheScreenFile) {
  s.keys("B I Enter R S R");
  design();
  EXPECT_TRUE(s.file_exists("PANEL.cus"));
  const std::string file = s.read_file("PANEL.cus");
  ASSERT_GE(file.size(), 7u);
  EXPECT_EQ(file.substr(1, 6), std::string("\x1F_\x1F_\x1F_"));
  EXPECT_EQ(q().layout_save.save_step, 0);
  EXPECT_EQ(q().blanks[0].screen_mark(), 0);
}

TEST_F(DesignerCustomScreen, APageMarkNeedsItsBlankInTheWindow) {
  s.keys("B I Enter R M I Enter");
  design();
  EXPECT_EQ(q().entry.page_count, 1);
  EXPECT_EQ(q().entry.page_table[0].first_entry, 1);
  EXPECT_EQ(q().layout_save.save_step, 1);
}

}  // namespace

namespace {

// Screen text is typed as the operator types it: small letters stay small,
// and keys typed ahead of the screen are all written, none dropped.
TEST_F(DesignerCustomScreen, TypedTextKeepsItsCaseAndEveryKeyTypedAhead) {
  s.keys("Enter").text("Ab").ahead("c D e").keys("Esc");
  design();
  EXPECT_EQ(s.row_bytes(0).substr(0, 5), "AbcDe") << s.screen_text();
}

}  // namespace
