/*
 * Runs settle_custom_placements over a table of cases, each giving the stored placements, the
 * placements expected afterwards and the expected entry order. One parameterized test builds the
 * blanks, settles them and compares the returned count, the blanks and `order`. Adding a case
 * means adding a row to kSettleCases.
 */
#include "quorvel/layout/custom_placements.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qv {
namespace {

struct Placed {
  int16_t row, col, length, position;
  bool on_screen = true;
};

struct SettleCase {
  const char* name;
  std::vector<Placed> stored;
  std::vector<Placed> settled;  // on_screen false: taken off the screen
  // Its size is also the count that settle_custom_placements must return.
  std::vector<int16_t> order;   // slots of positions 1..n
};

BlankTable table_of(const std::vector<Placed>& blanks) {
  BlankTable t;
  clear_table(t);
  int i = 0;
  for (const Placed& p : blanks) {
    // Columns 1, 11, 21, ... on row 1 give the blanks different places on the form; the
    // custom-screen place is set separately below.
    init_new_blank(t[i], 1, static_cast<uint16_t>(i * 10 + 1));
    t[i].set_length(p.length);
    t[i].set_on_custom_screen(p.on_screen ? 1 : 0);
    t[i].set_screen_row(p.row);
    t[i].set_screen_col(p.col);
    t[i].set_entry_position(p.position);
    ++i;
  }
  t.blank_count = static_cast<int16_t>(i);
  set_end_marker(t);
  return t;
}

struct SettleTest : ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleTest, PlacementsEndInsideTheScreenAndPositionsRunOneToN) {
  const SettleCase& c = GetParam();
  BlankTable t = table_of(c.stored);
  std::array<int16_t, 600> order{};
  // Old contents other than 0 show whether the unused entries get cleared.
  order.fill(77);
  const int16_t n = settle_custom_placements(t, order);
  ASSERT_EQ(n, static_cast<int16_t>(c.order.size()));
  for (std::size_t i = 0; i < c.settled.size(); ++i) {
    const Placed& want = c.settled[i];
    const records::BlankRecord& b = t[static_cast<int>(i)];
    EXPECT_EQ(b.on_custom_screen() != 0, want.on_screen) << "blank " << i;
    // For a blank taken off the screen only the flag is compared, so the zeros in its expected
    // entry stand for nothing.
    if (!want.on_screen) continue;
    EXPECT_EQ(b.screen_row(), want.row) << "blank " << i;
    EXPECT_EQ(b.screen_col(), want.col) << "blank " << i;
    EXPECT_EQ(b.entry_position(), want.position) << "blank " << i;
  }
  for (std::size_t p = 0; p < c.order.size(); ++p) EXPECT_EQ(order[p + 1], c.order[p]) << "position " << p + 1;
  // The entry after the last position must have gone from 77 to 0.
  EXPECT_EQ(order[c.order.size() + 1], 0);
}

// Each placement reads row, column, length, position. In the first case slot 0 has position 2 and
// slot 1 position 1, so the order is {1, 0}; in the second, positions 3 and 7 close up to 1 and 2.
const SettleCase kSettleCases[] = {
    {"OrderedPositionsStay", {{0, 0, 5, 2}, {3, 4, 2, 1}}, {{0, 0, 5, 2}, {3, 4, 2, 1}}, {1, 0}},
    {"GapsAreClosedInTheirOrder", {{0, 0, 5, 3}, {1, 0, 2, 7}}, {{0, 0, 5, 1}, {1, 0, 2, 2}}, {0, 1}},
    {"RepeatedPositionsAreRenumberedInTableOrder",
     {{0, 0, 5, 2}, {1, 0, 2, 2}, {2, 0, 2, 1}},
     {{0, 0, 5, 1}, {1, 0, 2, 2}, {2, 0, 2, 3}},
     {0, 1, 2}},
    {"PositionZeroRenumbersAllInTableOrder", {{0, 0, 5, 0}, {1, 0, 2, 1}}, {{0, 0, 5, 1}, {1, 0, 2, 2}}, {0, 1}},
    {"RowTwoHundredIsTakenOffTheScreen",
     {{200, 0, 5, 1}, {199, 0, 2, 2}},
     {{0, 0, 0, 0, false}, {199, 0, 2, 1}},
     {1}},
    {"ANegativeRowIsTakenOffTheScreen", {{-1, 0, 5, 1}}, {{0, 0, 0, 0, false}}, {}},
    {"ABlankPastTheLastColumnMovesBackInside", {{4, 130, 10, 1}}, {{4, 126, 10, 1}}, {0}},
    {"ANegativeColumnBecomesTheFirst", {{4, -3, 10, 1}}, {{4, 0, 10, 1}}, {0}},
    {"ABlankLongerThanARowIsTakenOffTheScreen", {{4, 0, 137, 1}}, {{0, 0, 0, 0, false}}, {}},
    {"UnplacedBlanksAreNotEntered", {{0, 0, 5, 1, false}, {1, 0, 2, 1}}, {{0, 0, 0, 0, false}, {1, 0, 2, 1}}, {1}},
};

// The case name becomes part of the test name, so it must be unique and hold only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(StoredPlacements, SettleTest, ::testing::ValuesIn(kSettleCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
