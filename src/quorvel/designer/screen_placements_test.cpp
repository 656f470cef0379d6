// Blanks placed on the custom screen: the cells they take, the entry order,
// and putting back the stored placements when the editor's changes are
// dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/designer/screen_placements.h"
#include "quorvel/designer/screen_lines.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/storage_test_fixtures.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace {

using qv::storage_test::make_blank;
using records::BlankRecord;

// Seven blanks of length 4 sit in slots 0 to 6 with ids 1 to 7, none placed at the start. Tests
// name blanks by slot, so slot 4 is the blank at entry position 5 when they are placed in turn.
class ScreenPlacements : public testing::Test {
 protected:
  ScreenPlacements() {
    qv::screen_init(q);
    q.index.layout_path = "FORM1.FEL";
    q.custom_screen.image.clear(0x07);
    // Differs from the 0x07 the image is cleared to, so cells taken by a blank can be told by
    // colour.
    q.custom_screen.field_colour = 0x1F;
    std::vector<BlankRecord> blanks;
    for (int i = 0; i < 7; ++i) {
      BlankRecord b = make_blank(static_cast<uint16_t>(i + 1), 5, "B" + std::to_string(i));
      b.set_length(4);
      blanks.push_back(b);
    }
    qv::load_blanks(q.blanks, blanks);
  }
  void place(int slot, int row, int col) {
    q.custom_screen.cursor_row = static_cast<int16_t>(row);
    q.custom_screen.cursor_col = static_cast<int16_t>(col);
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(qv::place_blank_at_cursor(q, slot));
  }
  // The table positions in entry order 1..n.
  std::vector<int> order() {
    std::vector<int> slots;
    for (int p = 1; p <= q.entry.entry_count; ++p) {
      slots.push_back(q.entry.entry_order[static_cast<std::size_t>(p)]);
      // Checks at the same time that each blank's own position agrees with the order table.
      EXPECT_EQ(q.blanks[slots.back()].entry_position(), p);
    }
    return slots;
  }
  // Must stay above q, which is bound to the program inside it; members are initialised in the
  // order they are declared.
  harness::Session s;
  qv::Quorvel& q = s.program();
};

TEST_F(ScreenPlacements, OrderingFiveBeforeTwoGivesOneFiveTwoThreeFourSix) {
  for (int i = 0; i < 6; ++i) place(i, i, 0);
  // Placing marks every blank, so the marks are cleared here to leave only those the move sets.
  for (BlankRecord& b : qv::used_blanks(q.blanks)) b.set_screen_mark(0);
  qv::move_in_entry_order(q, 5, 2);
  EXPECT_EQ(order(), (std::vector<int>{0, 4, 1, 2, 3, 5}));
  // Only the blanks whose position changed are marked for the save.
  EXPECT_EQ(q.blanks[0].screen_mark(), 0);
  // Slot 5 stays at position 6, outside the range 2 to 5 that shifts.
  EXPECT_EQ(q.blanks[5].screen_mark(), 0);
  EXPECT_EQ(q.blanks[4].screen_mark(), 1);
  EXPECT_EQ(q.blanks[1].screen_mark(), 1);
}

TEST_F(ScreenPlacements, OrderingForwardEndsInFrontOfTheChosenBlank) {
  for (int i = 0; i < 6; ++i) place(i, i, 0);
  // Slot 1 goes from position 2 to 4, right in front of slot 4, which keeps position 5.
  qv::move_in_entry_order(q, 2, 5);
  EXPECT_EQ(order(), (std::vector<int>{0, 2, 3, 1, 4, 5}));
}

TEST_F(ScreenPlacements, ABlankPlacedOverALineTakesItsCellsInTheFieldColour) {
  // The line covers columns 0 to 9 and the blank takes 2 to 5, so column 6 must still hold the
  // line.
  for (int c = 0; c < 10; ++c) q.custom_screen.image.set(3, c, 0xC4, 0x0E);
  place(2, 3, 2);
  for (int c = 2; c < 6; ++c) {
    EXPECT_EQ(q.custom_screen.image.ch(3, c), '_');
    EXPECT_EQ(q.custom_screen.image.attr(3, c), 0x1F);
  }
  EXPECT_EQ(q.custom_screen.image.ch(3, 6), 0xC4);
  const BlankRecord& b = q.blanks[2];
  EXPECT_EQ(b.on_custom_screen(), 1);
  EXPECT_EQ(b.screen_row(), 3);
  EXPECT_EQ(b.screen_col(), 2);
  EXPECT_EQ(b.entry_position(), 1);
  EXPECT_EQ(q.layout_save.save_step, 1);
}

TEST_F(ScreenPlacements, ABlankThatDoesNotFitIsRefusedAndNothingChanges) {
  place(0, 0, 10);
  q.blanks[1].set_length(10);
  // Columns 130 to 139 would run past the last column, 135.
  q.custom_screen.cursor_col = 130;
  EXPECT_FALSE(qv::place_blank_at_cursor(q, 1));
  q.custom_screen.cursor_col = 8;  // its cells would cover the first blank's
  EXPECT_FALSE(qv::place_blank_at_cursor(q, 1));
  EXPECT_EQ(q.blanks[1].on_custom_screen(), 0);
  EXPECT_EQ(q.entry.entry_count, 1);
  // The tightest fit: columns 126 to 135 end exactly at the edge.
  EXPECT_TRUE(qv::blank_fits_at(q, 0, 126, 10));
}

TEST_F(ScreenPlacements, TakingABlankOffMovesTheLaterOnesUp) {
  for (int i = 0; i < 4; ++i) place(i, i, 0);
  // Gives the cell a colour unlike the field colour, to show that taking the blank off changes the
  // character and not the attribute.
  q.custom_screen.image.set(1, 0, '_', 0x4E);
  qv::take_blank_off(q, 1);
  EXPECT_EQ(order(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(q.blanks[1].on_custom_screen(), 0);
  EXPECT_EQ(q.blanks[1].entry_position(), 0);
  EXPECT_EQ(q.custom_screen.image.ch(1, 0), ' ');
  EXPECT_EQ(q.custom_screen.image.attr(1, 0), 0x4E);
}

TEST_F(ScreenPlacements, BadStoredPositionsAreNumberedInTableOrder) {
  // Slot 0 keeps 2 as its sort key. Zero, the second 2 and the 9 above the count of 4 all go
  // behind it in table order.
  const int positions[] = {2, 0, 2, 9};
  for (int i = 0; i < 4; ++i) {
    q.blanks[i].set_on_custom_screen(1);
    q.blanks[i].set_entry_position(static_cast<int16_t>(positions[i]));
  }
  qv::rebuild_entry_order(q);
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3}));
}

// Dropping the editor's changes: the stored placement comes back to the blank
// with the same blank_id wherever its slot now is, and nothing else of the
// blank is taken from the file.
TEST_F(ScreenPlacements, DroppedChangesComeBackByBlankIdAndOnlyThePlacement) {
  std::vector<BlankRecord> stored;
  for (int i : qv::used_blank_positions(q.blanks)) stored.push_back(q.blanks[i]);
  // Index 3 is the blank with id 4. Its placement and name are changed only in the copy that goes
  // to the file.
  stored[3].set_on_custom_screen(1);
  stored[3].set_screen_row(7);
  stored[3].set_screen_col(20);
  stored[3].set_entry_position(1);
  stored[3].set_name("Stored name");
  BlankRecord header;
  header.set_type(BlankRecord::kHeaderMark);
  stored.insert(stored.begin(), header);
  s.call([&] { qv::storage_test::write_database(q, "FORM1.FEL", qv::storage_test::layout_spec(), stored); });

  // The table in memory has one blank fewer at the top: slots moved by one.
  std::vector<BlankRecord> table(stored.begin() + 2, stored.end());
  table[2].set_on_custom_screen(0);
  table[2].set_name("Table name");
  qv::load_blanks(q.blanks, table);
  // Both blanks get placements that differ from the file and the marks that make the restore look
  // at them. Slot 0 is not placed in the file, so it must come off again.
  place(2, 0, 0);
  place(0, 1, 0);
  bool ok = false;
  ASSERT_TRUE(s.call([&] { ok = qv::restore_stored_placements(q); }));
  EXPECT_TRUE(ok);
  const BlankRecord& b = q.blanks[2];
  EXPECT_EQ(b.on_custom_screen(), 1);
  EXPECT_EQ(b.screen_row(), 7);
  EXPECT_EQ(b.screen_col(), 20);
  EXPECT_EQ(b.name(), "Table name");
  // The stored position 1 is also the rebuilt one, so the final renumbering does not mark the
  // blank again.
  EXPECT_EQ(b.screen_mark(), 0);
  EXPECT_EQ(q.blanks[0].on_custom_screen(), 0);
  EXPECT_EQ(order(), (std::vector<int>{2}));
}

}  // namespace
