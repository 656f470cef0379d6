// Pick lists over a table in memory: the keys of the list, what is shown and
// chosen, closing, and fetch routines that fail.
#include "quorvel/ui/pick.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel/ui/messages.h"
#include "quorvel/ui/pick_table.h"
#include "quorvel/ui/screen.h"
#include "quorvel/ui/ui_test_fixtures.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// A five-row window; the frame lies one cell outside.
constexpr int kTop = 10, kLeft = 30, kBottom = 14, kRight = 50, kHeight = kBottom - kTop + 1;
constexpr int kPrompt = 107;

// The numbers are padded to two digits, so up to 99 items share one length of seven characters,
// which item_on relies on. With n = 0 the result is an empty vector, and the table made from it is
// an empty list.
std::vector<std::string> items(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Item %02d", i);
    out.emplace_back(text);
  }
  return out;
}

// The tests that ask the table for its row, or wrap it, rely on the list working on their own
// object. They pass std::ref(table) or a lambda that captures by reference, so the table must
// outlive the list.
PickList make_list(Quorvel& q, PickFetch fetch) {
  PickList l;
  l.top = kTop;
  l.left = kLeft;
  l.bottom = kBottom;
  l.right = kRight;
  l.fetch = std::move(fetch);
  // Sixteen characters with the blanks at both ends; the opening test counts on that length to
  // find where the frame line goes on after the title.
  l.title = " Test Selection ";
  l.prompt_no = kPrompt;
  ui_test::use_program_attributes(q, l);
  return l;
}

// While the list is still waiting for a key, returned stays false and item stays empty, so those
// two mean something only when read together.
struct Outcome {
  bool returned = false;
  std::optional<std::string> item;
  int16_t status = 0;
};

// The call gives false when the scripted keys run out before pick returns. The window is then
// still on the screen, which lets a test look at an open list.
Outcome run_pick(harness::Session& s, PickList& list) {
  Outcome o;
  o.returned = s.call([&] { o.item = pick(s.program(), list, o.status); });
  return o;
}

std::string item_on(const harness::Session& s, int inner_row) {
  // Item text starts two columns inside the window, after two blanks. Seven bytes are enough for
  // "Item 05".
  return s.row_bytes(kTop + inner_row).substr(kLeft + 2, 7);
}

// The keys are typed into a new list of that many items. When bar is 0 or more, the test adds the
// Enter itself, so keys must leave the list open; with -1 the list has to close without it.
struct KeyCase {
  const char* name;
  int items;
  const char* keys;
  int bar;                  // inner row of the bar after the keys; -1: the keys close the list
  const char* first_shown;  // item on the top row after the keys
  const char* chosen;       // what Enter then gives; nullptr: nothing
  int16_t status;
};

class PickKeys : public testing::TestWithParam<KeyCase> {};

// Each open case runs twice from a new session and table. The first run stops with the window
// open, to check the bar and the top row; the second types the same keys and Enter, to check the
// choice. Cases that close by themselves go straight to the second run. The table has to be new as
// well, because it remembers its position.
TEST_P(PickKeys, MoveTheBarAndChooseTheItemUnderIt) {
  const KeyCase c = GetParam();
  if (c.bar >= 0) {
    harness::Session s;
    TablePickFetch table(items(c.items));
    PickList list = make_list(s.program(), std::ref(table));
    s.keys(c.keys);
    EXPECT_FALSE(run_pick(s, list).returned);
    EXPECT_EQ(ui_test::bar_row(s, list), c.bar);
    EXPECT_EQ(item_on(s, 0), c.first_shown);
  }
  harness::Session s;
  TablePickFetch table(items(c.items));
  PickList list = make_list(s.program(), std::ref(table));
  s.keys(c.keys);
  if (c.bar >= 0) s.keys("Enter");
  const Outcome o = run_pick(s, list);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.status, c.status);
  // The status comes back by two ways, the reference argument and the field of the list, and both
  // must agree. The item is checked in the same manner below.
  EXPECT_EQ(list.result_status, c.status);
  if (c.chosen) {
    EXPECT_EQ(o.item, std::optional<std::string>(c.chosen));
  } else {
    EXPECT_EQ(o.item, std::nullopt);
  }
  EXPECT_EQ(list.result_item, o.item);
}

// The window has five rows. With six items, End puts the bar on Item 05 and Down scrolls, so Item
// 02 is on top; three Ups bring the bar to inner row 1 and a Down to row 2, which is Item 04. PgDn
// makes the last shown item the new top one: with five items only Item 05 is left on the page, and
// a second PgDn does nothing because the page is not full. Ctrl+End shows the last full page but
// leaves the bar on its top row.
const KeyCase kKeyCases[] = {
    {"EmptyListGivesEmptyValue", 0, "", -1, nullptr, nullptr, 998},

    {"OneItemEnterChoosesIt", 1, "", 0, "Item 01", "Item 01", 0},
    {"OneItemDownGoesNowhere", 1, "Down Down", 0, "Item 01", "Item 01", 0},
    {"OneItemUpGoesNowhere", 1, "Up", 0, "Item 01", "Item 01", 0},
    {"OneItemPgDnAndPgUpDoNothing", 1, "PgDn PgUp", 0, "Item 01", "Item 01", 0},
    {"OneItemEndStaysOnIt", 1, "End", 0, "Item 01", "Item 01", 0},
    {"OneItemCtrlEndAndCtrlHome", 1, "Ctrl+End Ctrl+Home", 0, "Item 01", "Item 01", 0},
    {"OneItemEscCancels", 1, "Esc", -1, nullptr, nullptr, 999},

    {"FullPageDownMovesTheBar", kHeight, "Down Down", 2, "Item 01", "Item 03", 0},
    {"FullPageEndGoesToTheLastRow", kHeight, "End", 4, "Item 01", "Item 05", 0},
    {"FullPageHomeAfterEnd", kHeight, "End Home", 0, "Item 01", "Item 01", 0},
    {"FullPageDownAtTheLastItemDoesNothing", kHeight, "End Down", 4, "Item 01", "Item 05", 0},
    {"FullPageUpAtTheFirstItemDoesNothing", kHeight, "Up", 0, "Item 01", "Item 01", 0},
    {"FullPagePgDnPutsTheLastRowFirst", kHeight, "PgDn", 0, "Item 05", "Item 05", 0},
    {"FullPagePgDnTwiceWaitsForAFullPage", kHeight, "PgDn PgDn End", 0, "Item 05", "Item 05", 0},
    {"FullPageUpAfterPgDnScrollsBack", kHeight, "PgDn Up", 0, "Item 04", "Item 04", 0},
    {"FullPageUpAfterPgDnGrowsThePage", kHeight, "PgDn Up Down", 1, "Item 04", "Item 05", 0},
    {"FullPagePgUpAfterPgDn", kHeight, "PgDn PgUp", 0, "Item 01", "Item 01", 0},
    {"FullPageCtrlEndShowsTheSamePage", kHeight, "Down Ctrl+End", 0, "Item 01", "Item 01", 0},
    {"FullPageCtrlHomeAfterPgDn", kHeight, "PgDn Ctrl+Home", 0, "Item 01", "Item 01", 0},
    {"FullPageOtherKeysAreIgnored", kHeight, "Down x Z 7 Space Tab Left Right F1 Alt+D Ins Del Backspace", 1,
     "Item 01", "Item 02", 0},

    {"OneMoreDownOnTheLastRowScrolls", kHeight + 1, "End Down", 4, "Item 02", "Item 06", 0},
    {"OneMoreDownAtTheLastItemStops", kHeight + 1, "End Down Down", 4, "Item 02", "Item 06", 0},
    {"OneMoreUpOnTheFirstRowScrollsBack", kHeight + 1, "End Down Home Up", 0, "Item 01", "Item 01", 0},
    {"OneMoreEnterAfterScrollingBackAndForth", kHeight + 1, "End Down Up Up Up Down", 2, "Item 02", "Item 04",
     0},
    {"OneMorePgDn", kHeight + 1, "PgDn", 0, "Item 05", "Item 05", 0},
    {"OneMorePgDnThenEnd", kHeight + 1, "PgDn End", 1, "Item 05", "Item 06", 0},
    {"OneMorePgDnOnAPartPageDoesNothing", kHeight + 1, "PgDn Down PgDn", 1, "Item 05", "Item 06", 0},
    {"OneMorePgUpAfterPgDn", kHeight + 1, "PgDn PgUp", 0, "Item 01", "Item 01", 0},
    {"OneMorePgUpAtTheStartMovesTheBarHome", kHeight + 1, "Down Down PgUp", 0, "Item 01", "Item 01", 0},
    {"OneMoreCtrlEndEndsThePageWithTheLastItem", kHeight + 1, "Ctrl+End", 0, "Item 02", "Item 02", 0},
    {"OneMoreCtrlPgDnEndsThePageWithTheLastItem", kHeight + 1, "Ctrl+PgDn End", 4, "Item 02", "Item 06", 0},
    {"OneMoreCtrlHomeAfterCtrlEnd", kHeight + 1, "Ctrl+End Down Ctrl+Home", 0, "Item 01", "Item 01", 0},
    {"OneMoreCtrlPgUpAfterCtrlPgDn", kHeight + 1, "Ctrl+PgDn Ctrl+PgUp", 0, "Item 01", "Item 01", 0},
    {"OneMoreEscAfterMoving", kHeight + 1, "End Down Esc", -1, nullptr, nullptr, 999},
};

// The case name becomes part of the test name, so it must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Lists, PickKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three items in five rows leave two rows empty, so the test can also see that the unused rows are
// blanked. No key is scripted, and the list stays open for the checks.
TEST(PickList, OpensWithFrameTitlePromptItemsAndTheBarOnTheTopRow) {
  harness::Session s;
  Quorvel& q = s.program();
  TablePickFetch table(items(3));
  PickList list = make_list(q, std::ref(table));
  bool cursor_hidden = false;
  // Queued in the key script, so that the cursor is looked at while the list is open and not after
  // the call.
  s.then([&] { cursor_hidden = s.machine().display.cursor_shape.hidden(); });
  EXPECT_FALSE(run_pick(s, list).returned);

  EXPECT_TRUE(cursor_hidden);
  // Code page 437 double-line characters: C9, BB, C8 and BC are the corners, BA the sides and CD
  // the horizontal line. They lie one cell outside the inner area.
  EXPECT_EQ(s.ch(kTop - 1, kLeft - 1), 0xC9);
  EXPECT_EQ(s.ch(kTop - 1, kRight + 1), 0xBB);
  EXPECT_EQ(s.ch(kBottom + 1, kLeft - 1), 0xC8);
  EXPECT_EQ(s.ch(kBottom + 1, kRight + 1), 0xBC);
  EXPECT_EQ(s.ch(kTop + 2, kLeft - 1), 0xBA);
  EXPECT_EQ(s.attr(kTop + 2, kRight + 1), attr_frame(q));
  EXPECT_EQ(s.row_bytes(kTop - 1).substr(kLeft, 16), " Test Selection ");
  EXPECT_EQ(s.attr(kTop - 1, kLeft), attr_title(q));
  // The title covers 16 columns from kLeft; in the column after it the frame line must show again.
  EXPECT_EQ(s.ch(kTop - 1, kLeft + 16), 0xCD);

  // The inner area is 50 - 30 + 1 = 21 columns wide: two blanks, seven characters of text and
  // twelve blanks.
  EXPECT_EQ(s.row_bytes(kTop + 1).substr(kLeft, kRight - kLeft + 1), "  Item 02            ");
  EXPECT_EQ(s.row_bytes(kTop + 3).substr(kLeft, kRight - kLeft + 1), std::string(21, ' '));
  EXPECT_EQ(s.attr(kTop + 1, kLeft), attr_normal(q));
  EXPECT_EQ(ui_test::bar_row(s, list), 0);
  EXPECT_EQ(s.row_bytes(24).substr(1, std::strlen(message_text(kPrompt))), message_text(kPrompt));
  EXPECT_EQ(s.attr(24, 1), attr_prompt(q));
}

// The item has 32 characters and the inner area 21 columns. The width limits only what can be
// shown; the returned text must not be cut to it.
TEST(PickList, ItemLongerThanTheInteriorComesBackWhole) {
  harness::Session s;
  const std::string item = "A text of thirty-two characters.";
  TablePickFetch table(std::vector<std::string>{item});
  PickList list = make_list(s.program(), std::ref(table));
  s.keys("Enter");
  EXPECT_EQ(run_pick(s, list).item, item);
}

// The filter admits rows 1, 4 and 7. Two Downs reach row 7, and the third finds no further row and
// leaves the position there, so Enter gives names[7], "Item 08". row() can tell this only because
// the list was handed a reference to the table; a copy would have moved instead.
TEST(PickList, TableFetchTellsTheChosenRowOfAFilteredTable) {
  harness::Session s;
  const std::vector<std::string> names = items(10);
  TablePickFetch table(
      10, [&](int row) { return names[static_cast<std::size_t>(row)]; },
      [](int row) { return row % 3 == 1; });
  PickList list = make_list(s.program(), std::ref(table));
  s.keys("Down Down Down Enter");
  const Outcome o = run_pick(s, list);
  EXPECT_EQ(o.item, "Item 08");
  EXPECT_EQ(table.row(), 7);
}

// How a list ends, for the closing checks. The fetch fails when it reaches
// `failing_row` after the keys `before` (from the start when there are none).
struct CloseCase {
  const char* name;
  int items;
  const char* before;
  const char* keys;
  int failing_row;  // -1: never
  int16_t status;
};

class PickClosing : public testing::TestWithParam<CloseCase> {};

// The list must leave no trace on the screen, however it ends. A pattern is put in display memory
// first, because on a blank screen a cell that was cleared and not put back could go unnoticed.
TEST_P(PickClosing, PutsBackTheScreenThePromptLineAndTheCursor) {
  const CloseCase c = GetParam();
  harness::Session s;
  Quorvel& q = s.program();
  platform::Display& d = s.machine().display;
  ui_test::fill_with_pattern(d);
  // The list hides the cursor while it is open, so a known shape is set here to compare with
  // afterwards.
  d.cursor_shape = {6, 7};
  const platform::Display before = d;

  TablePickFetch table(items(c.items));
  // With no keys in `before` the failure is live from the first fetch, which lets a case fail
  // while the window is still being filled.
  bool armed = *c.before == 0;
  PickList list = make_list(q, [&](int direction, int16_t& status) {
    std::optional<std::string> item = table(direction, status);
    // The item is returned together with the negative status, and the table has already moved to
    // the row. The list must therefore go by the status and not by a missing item.
    if (armed && item && table.row() == c.failing_row) status = -22;
    return item;
  });
  // The failure is switched on between the two groups of keys, so `before` can pass over the
  // failing row without an error.
  s.keys(c.before).then([&] { armed = true; }).keys(c.keys);
  const Outcome o = run_pick(s, list);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.status, c.status);
  // Compares characters and attributes of the whole screen, which takes in the frame and the
  // prompt line as well as the inner area.
  for (int i = 0; i < platform::Display::kBytes; ++i)
    ASSERT_EQ(d.memory[i], before.memory[i]) << "byte " << i;
  EXPECT_EQ(d.cursor_shape.start, 6);
  EXPECT_EQ(d.cursor_shape.end, 7);
}

// failing_row counts from 0, so row 6 is Item 07. In the scrolling-down case End stands on row 4,
// the first Down brings row 5 and the second fails on row 6. In the scrolling-up case the keys
// before leave rows 2 to 6 on show; Home goes to row 2, the first Up brings row 1 and the second
// fails on row 0.
const CloseCase kCloseCases[] = {
    {"AfterAChoice", 8, "", "Down Down Enter", -1, 0},
    {"AfterEsc", 8, "", "Down Esc", -1, 999},
    {"OfAnEmptyList", 0, "", "", -1, 998},
    {"AfterAFetchErrorOnTheFirstItem", 8, "", "", 0, -22},
    {"AfterAFetchErrorFillingThePage", 8, "", "", 3, -22},
    {"AfterAFetchErrorScrollingDown", 8, "", "End Down Down Down", 6, -22},
    {"AfterAFetchErrorScrollingUp", 8, "End Down Down", "Home Up Up", 0, -22},
    {"AfterAFetchErrorOnPgDn", 8, "Down", "PgDn", 5, -22},
    {"AfterAFetchErrorOnPgUp", 8, "End Down Down Down", "PgUp", 0, -22},
    {"AfterAFetchErrorOnCtrlEnd", 8, "", "Ctrl+End", 7, -22},
    {"AfterAFetchErrorOnCtrlHome", 8, "End Down", "Ctrl+Home", 0, -22},
    {"AfterAFetchErrorBringingTheBarsItem", 8, "End", "Home Enter", 2, -22},
};

INSTANTIATE_TEST_SUITE_P(Lists, PickClosing, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 5 is the sixth item, just below the first page, so the opening of the list succeeds and the
// error comes from a key.
TEST(PickList, FetchErrorEndsTheListAtOnceAndNothingIsChosen) {
  harness::Session s;
  TablePickFetch table(items(8));
  int calls_after_error = 0;
  bool failed = false;
  PickList list = make_list(s.program(), [&](int direction, int16_t& status) {
    // Tested before the fetch that may set `failed`, so the failing call itself is not counted.
    // Any later call would be.
    if (failed) ++calls_after_error;
    std::optional<std::string> item = table(direction, status);
    if (item && table.row() == 5) {
      status = -7;
      failed = true;
    }
    return item;
  });
  // The error comes with the Down that scrolls to the sixth item; the keys after it stay unread.
  s.keys("End Down Enter");
  const Outcome o = run_pick(s, list);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.status, -7);
  EXPECT_EQ(o.item, std::nullopt);
  EXPECT_EQ(list.result_item, std::nullopt);
  EXPECT_EQ(calls_after_error, 0);
  // The Enter must still be in the script: the list may not read another key after an error.
  EXPECT_FALSE(s.keyboard().script_empty());
}

// Enter makes the list fetch the current item once more, and that fetch can fail too. Only
// kCurrent on row 2 gives the error, so the two Downs that lead there succeed as kNext.
TEST(PickList, ErrorOnTheClosingFetchIsReturned) {
  harness::Session s;
  TablePickFetch table(items(8));
  PickList list = make_list(s.program(), [&](int direction, int16_t& status) {
    std::optional<std::string> item = table(direction, status);
    if (direction == fetch_dir::kCurrent && table.row() == 2) status = -5;
    return item;
  });
  s.keys("Down Down Enter");
  const Outcome o = run_pick(s, list);
  EXPECT_EQ(o.status, -5);
  EXPECT_EQ(o.item, std::nullopt);
}

// Success without an item at the closing fetch is no choice. The list then reports empty_value,
// 998, although the routine set the status to 0.
TEST(PickList, RoutineThatLosesItsItemGivesNoChoice) {
  harness::Session s;
  TablePickFetch table(items(3));
  bool closing = false;
  PickList list = make_list(s.program(), [&](int direction, int16_t& status) {
    if (closing && direction == fetch_dir::kCurrent) {
      status = 0;
      // Written as an empty optional and not std::nullopt, because both returns of the lambda must
      // have the same type.
      return std::optional<std::string>();
    }
    return table(direction, status);
  });
  // `closing` is set only after the Down, so that the fetches which open the list and move the bar
  // still reach the table.
  s.keys("Down").then([&] { closing = true; }).keys("Enter");
  const Outcome o = run_pick(s, list);
  EXPECT_EQ(o.status, 998);
  EXPECT_EQ(o.item, std::nullopt);
}

}  // namespace
}  // namespace qv
