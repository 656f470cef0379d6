// The form list through the whole program: its rows, the selection keys,
// paging and the Use command.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

using scenario_forms::add_form;

// Forms F01, F02, ... each with one blank.
void add_forms(harness::Session& s, int count) {
  // The number is padded to two digits so that name order and creation order agree: F02 comes
  // before F10, where F2 would sort after F10. The expected rows below rely on this for counts up
  // to 99.
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d", i);
    add_form(s, std::string("form ") + name + "\nblank 1 1 10 \"Name\" L Y N E\n");
  }
}

// The name cell is 8 wide from column 4. A shorter name is filled up with underscores
// ("F01_____"), while a row without a form reads as 8 spaces, so the two can be told apart.
std::string name_on_row(harness::Session& s, int row) { return s.row_bytes(row).substr(4, 8); }
// Counted in screen rows, not in forms: the first form stands on row 4 and a full page ends on row
// 20, which makes 17 forms to a page.
int16_t current_row(harness::Session& s) { return s.program().catalog.current_row; }
// The selection marker "-" and 10h at column 1 of the row.
bool marker_on(harness::Session& s, int row) { return s.row_bytes(row).substr(1, 2) == "-\x10"; }

// Start-up, then Use: the script continues on the form list.
harness::Session& to_selection(harness::Session& s) {
  s.ahead("Space").keys("Enter");
  return s;
}

// ACME sets the fields shown in the list, while BETA leaves them out, so its row pins what the
// list shows for a form without them: N, N, an empty cycle and type H.
TEST(CatalogScenario, TheListShowsTitleHeadingsAndTheRecordsFields) {
  harness::Session s;
  add_form(s, "form ACME\ndescription \"Acme invoice\"\nline-spacing C\nfeed-type S\ncopies-to-keep 50\n"
              "blank 1 1 10 \"Name\" L Y N E\n");
  add_form(s, "form BETA\nblank 1 1 10 \"Name\" L Y N E\n");
  EXPECT_EQ(to_selection(s).run(), -1);

  EXPECT_EQ(s.row_bytes(1).substr(30, 15), " Q U O R V E L ");
  EXPECT_EQ(s.row_bytes(2).substr(3, 75), " Form Name  Description                               VMI CPI  Cycle   Type");
  // Raw bytes are compared, so the rules are C4h, the horizontal line of code page 437. The widths
  // add up to the 75 cells taken: 1+9+2+40+2+3+1+3+2+5+3+4.
  const std::string rules = s.row_bytes(3);
  EXPECT_EQ(rules.substr(3, 75), " " + std::string(9, '\xC4') + "  " + std::string(40, '\xC4') + "  " +
                                     std::string(3, '\xC4') + " " + std::string(3, '\xC4') + "  " +
                                     std::string(5, '\xC4') + "   " + std::string(4, '\xC4'));
  // The cycle is right-aligned in five cells, so 50 reads "___50".
  EXPECT_EQ(s.row_bytes(4).substr(3, 74), " ACME____   Acme invoice____________________________   C   N   ___50     S");
  EXPECT_EQ(s.row_bytes(5).substr(3, 74), " BETA____   ________________________________________   N   N   _____     H");
  EXPECT_TRUE(marker_on(s, 4));
  EXPECT_EQ(s.row_bytes(24).substr(1, 43), "Use cursor arrow keys to select form to use");
}

TEST(CatalogScenario, ALetterSpacedLabelReplacesTheProductTitle) {
  harness::Session s;
  // The file has to be there before the program starts. Four letters, three spaces between them
  // and one at each end give the 9 cells compared.
  s.write_file("LOGO.TXT", "ACME\n");
  s.ahead("Space");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(1).substr(36, 9), " A C M E ");
}

TEST(CatalogScenario, DownOnTheLastFormWrapsAndUpOnTheFirstGoesToTheLastFilledRow) {
  harness::Session s;
  add_forms(s, 3);
  // The forms are on rows 4, 5 and 6: two Downs reach row 6 and the third wraps to row 4.
  to_selection(s).keys("Down Down Down");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(current_row(s), 4);
  EXPECT_TRUE(marker_on(s, 4));

  harness::Session up;
  add_forms(up, 3);
  // Up from row 4 must stop at row 6, the last row with a form, and not at row 20. F01 still on
  // row 4 shows that the page did not scroll.
  to_selection(up).keys("Up");
  EXPECT_EQ(up.run(), -1);
  EXPECT_EQ(current_row(up), 6);
  EXPECT_TRUE(marker_on(up, 6));
  EXPECT_EQ(name_on_row(up, 4), "F01_____");
}

TEST(CatalogScenario, PgDnDoesNothingUnlessRow20HoldsAForm) {
  harness::Session s;
  // Seventeen forms fill rows 4 to 20 exactly. F17 is on row 20 but no form follows it, so neither
  // key may change the page.
  add_forms(s, 17);
  to_selection(s).keys("PgDn Ctrl+PgDn");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(name_on_row(s, 4), "F01_____");
  EXPECT_EQ(name_on_row(s, 20), "F17_____");
}

TEST(CatalogScenario, PagingThroughTwentyForms) {
  struct Case {
    const char* keys;
    const char* row4;
    const char* row20;
  };
  // With 20 forms and 17 rows, PgDn starts the next page at F18 and leaves F18 to F20 on rows 4 to
  // 6, with row 20 empty. Ctrl+PgDn instead puts F20 on row 20, so row 4 holds the form 16 places
  // earlier, F04.
  const Case cases[] = {
      {"PgDn", "F18_____", "        "},          // the rest of the page is cleared
      {"Ctrl+PgDn", "F04_____", "F20_____"},      // the last form ends at row 20
      {"PgDn PgUp", "F01_____", "F17_____"},
      {"Ctrl+PgDn Ctrl+PgUp", "F01_____", "F17_____"},
      {"Ctrl+PgUp Up", "F01_____", "F17_____"},   // no form before the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh session for each case, so that the page and row reached by one case do not carry
    // over into the next.
    harness::Session s;
    add_forms(s, 20);
    to_selection(s).keys(c.keys);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(name_on_row(s, 4), c.row4);
    EXPECT_EQ(name_on_row(s, 20), c.row20);
  }
}

TEST(CatalogScenario, DownAtRow20ScrollsTheNextFormInAndWrapsAtTheEnd) {
  harness::Session s;
  add_forms(s, 18);
  to_selection(s);
  // Sixteen Downs go from row 4 to row 20, which holds F17. The seventeenth has no row left and
  // scrolls the list by one form, while the marker stays on row 20.
  for (int i = 0; i < 16; ++i) s.keys("Down");
  s.keys("Down");
  // Queued between the keys, because after run() the screen would already show the result of the
  // last Down.
  s.then([&] {
    EXPECT_EQ(name_on_row(s, 4), "F02_____");
    EXPECT_EQ(name_on_row(s, 20), "F18_____");
    EXPECT_EQ(current_row(s), 20);
  });
  s.keys("Down");  // the end of the index: back to row 4
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(current_row(s), 4);
  // The wrap moves the marker but does not page back: row 4 still holds F02, not F01.
  EXPECT_EQ(name_on_row(s, 4), "F02_____");
}

TEST(CatalogScenario, TheCurrentRowSurvivesLeavingTheList) {
  harness::Session s;
  add_forms(s, 3);
  // Row 5 is neither the first row nor a wrapped one, so finding it again later means that it was
  // kept and not set anew.
  to_selection(s).keys("Down Enter");  // uses F02
  s.keys("r");                         // Return on the copy menu: the list again
  s.keys("Enter");                     // Use
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(current_row(s), 5);
  EXPECT_TRUE(marker_on(s, 5));
}

// The list also fills short names with underscores, so a name taken from the screen row could not
// tell the fill from the underscore inside A_B. The exact name and the file A_B.FE show that the
// right form was opened.
TEST(CatalogScenario, UseOpensTheChosenFormEvenWhenItsNameHoldsAnUnderscore) {
  harness::Session s;
  add_form(s, "form A_B\ndescription \"Underscore form\"\nblank 1 1 10 \"Name\" L Y N E\n");
  to_selection(s).keys("Enter");
  EXPECT_EQ(s.run(), -1);
  qv::Quorvel& q = s.program();
  EXPECT_EQ(q.index.current_form_name(), "A_B");
  // State 1 is a new copy that is not stored yet, and menu 8 is the copy menu.
  EXPECT_EQ(q.shell.copy_state, 1);
  EXPECT_EQ(q.shell.start_menu, 8);
  EXPECT_EQ(q.shell.pending_command, 101);
  EXPECT_NE(s.row_bytes(0).find(" Underscore form "), std::string::npos);
  EXPECT_EQ(s.row_bytes(2).substr(1, 17), " Name: __________");
  EXPECT_TRUE(s.file_exists("A_B.FE"));
}

TEST(CatalogScenario, EscOnTheListEndsTheSelectionAndEscOnTheMainMenuOffersItAgain) {
  harness::Session s;
  add_forms(s, 2);
  to_selection(s).keys("Esc");
  s.then([&] { EXPECT_EQ(s.program().shell.pending_command, 1); });
  // Down acts on the reopened list, so row 5 at the end shows that the list really takes keys
  // again.
  s.keys("Esc Down");  // Esc on the main menu: the list again
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(current_row(s), 5);
}

TEST(CatalogScenario, UseRefusesALayoutWhoseValuesOverlap) {
  std::string dir;
  {
    // This session merely lends its directory name as the base of another one. The test needs a
    // directory that two later sessions can use in turn.
    harness::Session first(harness::SessionOptions{.colour = true, .working_dir = ""});
    dir = first.dir().string() + "-damaged";
  }
  std::filesystem::create_directories(dir);
  const harness::SessionOptions in_dir{.colour = true, .working_dir = dir};
  {
    harness::Session first(in_dir);
    add_form(first, "form DAMAGED\nblank 1 1 10 \"One\" L Y N E\nblank 2 1 10 \"Two\" L Y N E\n");
    // Using the form once creates its copies database, so that the second session meets a form
    // already in use whose layout has changed.
    to_selection(first).keys("Enter");  // creates DAMAGED.FE
    EXPECT_EQ(first.run(), -1);
    ASSERT_TRUE(first.file_exists("DAMAGED.FE"));
  }
  {
    harness::Session second(in_dir);
    // The second blank's value is moved onto the first one's.
    second.call([&] {
      qv::Quorvel& q = second.program();
      // The open ties rec.bytes to the file: each read below fills rec, and the update writes rec
      // back over the record read last. Hence the order: header, first blank, its offset kept,
      // second blank, then the update.
      records::BlankRecord rec;
      ASSERT_EQ(qv::db_open(q, "DAMAGED.FEL", rec.bytes, -1), 0);
      ASSERT_EQ(qv::db_get_first(q, "DAMAGED.FEL", 0), 0);  // the header
      ASSERT_EQ(qv::db_get_next(q, "DAMAGED.FEL"), 0);
      const uint16_t first_offset = rec.data_offset();
      ASSERT_EQ(qv::db_get_next(q, "DAMAGED.FEL"), 0);
      // Both blanks now claim the same bytes of a copy, which is the overlap that Use has to
      // refuse.
      rec.set_data_offset(first_offset);
      ASSERT_EQ(qv::db_update(q, "DAMAGED.FEL"), 0);
      qv::db_close(q, "DAMAGED.FEL");
    });
    to_selection(second).keys("Enter");
    // The message is read before the Enter that dismisses it; the digit at column 77 is the error
    // number shown with it.
    second.then([&] {
      EXPECT_EQ(second.row_bytes(24).substr(1, 38), "Error opening the form layout database");
      EXPECT_EQ(second.row_bytes(24).substr(77, 1), "2");
    });
    second.keys("Enter");
    EXPECT_EQ(second.run(), -1);
    EXPECT_EQ(second.program().shell.copy_state, 0);   // nothing of the form stays open
    EXPECT_EQ(second.program().shell.start_menu, 1);
  }
  // The test created this directory itself, so it also removes it, after both sessions have ended.
  std::filesystem::remove_all(dir);
}

}  // namespace
