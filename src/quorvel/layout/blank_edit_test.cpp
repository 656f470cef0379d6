/*
 * Exercises cursor lookup, opening and closing slots, and the renaming of references, each on a
 * small table built for the test. Parameterised cases cover the boundaries of lookup and
 * insertion. The other tests set flags, origins and references by hand, make one change, and read
 * back the slots, the ids or the end marker, which shows as length -1 just after the last blank.
 */
#include "quorvel/layout/blank_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using records::BlankRecord;
using records::make_blank_id;

struct Place {
  uint16_t row;
  uint16_t column;
  int16_t length;
};

// The places must be listed in row-then-column order, since they are stored as given and nothing
// sorts them. The length is set after init_new_blank, which clears the record, and the count
// before set_end_marker, which depends on it.
BlankTable table_of(const std::vector<Place>& places) {
  BlankTable t;
  clear_table(t);
  int i = 0;
  for (const Place& p : places) {
    init_new_blank(t[i], p.row, p.column);
    t[i].set_length(p.length);
    ++i;
  }
  t.blank_count = static_cast<int16_t>(places.size());
  set_end_marker(t);
  return t;
}

struct LocateCase {
  const char* name;
  uint16_t row, column;
  int current, next, prev;
};

class LocateCursor : public testing::TestWithParam<LocateCase> {};

TEST_P(LocateCursor, FindsTheBlanksAroundTheCursor) {
  const BlankTable t = table_of({{2, 5, 3}, {2, 20, 3}, {4, 1, 2}});
  const LocateCase& c = GetParam();
  const CursorBlanks at = locate_cursor(t, c.row, c.column);
  EXPECT_EQ(at.current, c.current);
  EXPECT_EQ(at.next, c.next);
  EXPECT_EQ(at.prev, c.prev);
}

// (2,6) lies inside the first blank, which covers columns 5 to 7, yet `current` is -1 there
// because only a blank's starting place counts. On the last blank `next` is -1, as the end marker
// is not a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateCursor,
    testing::Values(LocateCase{"BeforeEveryBlank", 1, 1, -1, 0, -1}, LocateCase{"OnTheFirstBlank", 2, 5, 0, 1, -1},
                    LocateCase{"InsideTheFirstBlank", 2, 6, -1, 1, 0}, LocateCase{"OnTheLastBlank", 4, 1, 2, -1, 1},
                    LocateCase{"AfterEveryBlank", 9, 9, -1, -1, 2}),
    [](const testing::TestParamInfo<LocateCase>& info) { return std::string(info.param.name); });

TEST(MakeRoom, BeforeTheFirstBlankMovesEverySlotUpAndKeepsTheEndMarkerLast) {
  BlankTable t = table_of({{2, 5, 3}, {3, 1, 3}});
  // The mark is set on slot 1, which holds the row 3 blank now and the row 2 blank after the
  // shift. Finding 7 there again shows that the mark did not travel to slot 2.
  t[1].set_screen_mark(7);
  int slot = -1;
  ASSERT_EQ(make_room(t, 1, 1, 0, &slot), RoomResult::kMade);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(t.blank_count, 3);
  EXPECT_EQ(t[1].row(), 2);
  EXPECT_EQ(t[2].row(), 3);
  EXPECT_EQ(t[3].length(), -1);
  EXPECT_EQ(t[1].screen_mark(), 7) << "screen_mark stays with its slot";
}

struct RoomCase {
  const char* name;
  uint16_t row, column;
  int template_length;
  RoomResult result;
};

class MakeRoomRefuses : public testing::TestWithParam<RoomCase> {};

TEST_P(MakeRoomRefuses, OnlyWhereTheNewBlankFits) {
  BlankTable t = table_of({{2, 5, 3}, {2, 12, 3}});
  const BlankTable before = t;
  const RoomCase& c = GetParam();
  int slot = -1;
  EXPECT_EQ(make_room(t, c.row, c.column, c.template_length, &slot), c.result);
  if (c.result != RoomResult::kMade) {
    // Three slots are compared, the two blanks and the end marker, so a refusal must leave the
    // whole used part byte for byte as it was.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i].bytes, before[i].bytes);
    EXPECT_EQ(t.blank_count, before.blank_count);
  }
}

// The first blank covers columns 5 to 7 and the next starts at 12, so four columns are free from 8
// on. A template of 4 ends at 11 and fits, while one of 5 would reach 12. Length 0 skips this
// check.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeRoomRefuses,
    testing::Values(RoomCase{"AtABlank", 2, 5, 0, RoomResult::kOccupied},
                    RoomCase{"InsideABlank", 2, 7, 0, RoomResult::kOccupied},
                    RoomCase{"RightAfterABlank", 2, 8, 0, RoomResult::kMade},
                    RoomCase{"TemplateEndingAtTheNextBlank", 2, 8, 4, RoomResult::kMade},
                    RoomCase{"TemplateOneTooLong", 2, 8, 5, RoomResult::kOccupied}),
    [](const testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

TEST(MakeRoom, A600thBlankIsRefused) {
  std::vector<Place> places;
  for (uint16_t r = 1; r <= kMaxBlanks; ++r) places.push_back({r, 1, 1});
  BlankTable t = table_of(places);
  int slot = -1;
  // Row 1000 lies after every blank, so neither occupied check can answer first and the full table
  // is what refuses.
  EXPECT_EQ(make_room(t, 1000, 1, 0, &slot), RoomResult::kTableFull);
  EXPECT_EQ(t.blank_count, kMaxBlanks);
}

TEST(RemoveBlank, DependantsBecomeKeyboardBlanksAndLaterSlotsMoveDown) {
  BlankTable t = table_of({{1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {4, 1, 5}});
  // Without this flag the removal would not search for dependants, and slots 1 and 2 would keep
  // their origins and references.
  t[0].set_ref_flag('R');
  t[0].set_origin('L');
  t[1].set_origin('P');
  t[1].set_source_ref(t[0].blank_id());
  // This id does not name the removed blank. It is there to show that the whole reference area is
  // cleared, not just the matching reference.
  t[1].set_target_ref(make_blank_id(9, 9));
  t[2].set_origin('D');
  t[2].set_target_ref(t[0].blank_id());
  remove_blank_slot(t, 0);
  EXPECT_EQ(t.blank_count, 3);
  EXPECT_EQ(t[3].length(), -1);
  // The former slots 1 and 2 now stand at 0 and 1, and the blank of row 4 has come down to slot 2.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(t[i].origin(), 'E');
    EXPECT_EQ(t[i].target_ref(), records::BlankId{});
    EXPECT_EQ(t[i].source_ref(), records::BlankId{});
  }
  EXPECT_EQ(t[2].row(), 4);
}

TEST(SetPosition, RenamesDuplicateAndPullReferencesButNotTheOtherFormsBlank) {
  BlankTable t = table_of({{1, 1, 5}, {2, 1, 5}, {3, 1, 5}});
  t[1].set_origin('D');
  t[1].set_target_ref(t[0].blank_id());
  t[2].set_origin('P');
  t[2].set_source_ref(t[0].blank_id());
  t[2].set_target_ref(t[0].blank_id());  // names a blank of the other form
  // Going from (1,1) to (1,9) keeps the blank ahead of row 2, so the table order still holds.
  const records::BlankId old = set_position(t, 0, 1, 9);
  EXPECT_EQ(old, make_blank_id(1, 1));
  EXPECT_EQ(t[0].blank_id(), make_blank_id(1, 9));
  EXPECT_EQ(t[1].target_ref(), make_blank_id(1, 9));
  EXPECT_EQ(t[2].source_ref(), make_blank_id(1, 9));
  // The value equals the old id but stays, because for a pull blank only source_ref is followed.
  EXPECT_EQ(t[2].target_ref(), make_blank_id(1, 1));
  EXPECT_TRUE(t.layout_modified);
}

// A source and its duplicate in one column, both moved a line down: the
// duplicate must still name its source, never itself.
TEST(MoveBlanks, ADuplicateBelowItsSourceStillNamesTheSourceAfterBothMoveDown) {
  BlankTable t = table_of({{5, 10, 4}, {6, 10, 4}});
  t[0].set_ref_flag('R');
  t[1].set_origin('D');
  t[1].set_target_ref(t[0].blank_id());
  // The source moves to the place its duplicate is leaving. Renaming after each single move would
  // turn the reference from (5,10) into (6,10) and then (7,10), the duplicate's own id.
  const std::vector<BlankMove> moves{{0, 6, 10}, {1, 7, 10}};
  move_blanks(t, moves);
  EXPECT_EQ(t[1].blank_id(), make_blank_id(7, 10));
  EXPECT_EQ(t[1].target_ref(), make_blank_id(6, 10));
}

}  // namespace
}  // namespace qv
