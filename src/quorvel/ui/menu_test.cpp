// The menu bar driver on the program's own menu table.
#include <gtest/gtest.h>

#include "quorvel/shell/menu_table.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/menu.h"
#include "quorvel/ui/screen.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

// Each menu's boundary entry lies one before its start, so Esc gives 0 for the main menu and 7 for
// the Copy menu.
constexpr int kMainMenu = menu_start::kMain, kCopyMenu = menu_start::kCopy;

// Runs the menu bar from `start` on rows 22-24; -1 when it was still waiting
// for a key when the script ran out.
int run_menu(harness::Session& s, int start) {
  Quorvel& q = s.program();
  int chosen = -1;
  s.call([&] { chosen = menu_run(q, q.shell.menu_table, kMenuWords, kMenuHelp, start, 22); });
  return chosen;
}

// One key script for menu_run, with the entry it must return and the back link it must leave
// behind.
struct WalkCase {
  const char* name;
  int start;
  const char* keys;
  int chosen;
  int boundary;       // a boundary entry whose back link is checked afterwards
  int boundary_link;
};

class MenuWalk : public testing::TestWithParam<WalkCase> {};

// Checks the link as well as the result, because a stale back link would only show up on a later
// Esc. Each case gets its own session and so starts from an unchanged table.
TEST_P(MenuWalk, ChoosesTheEntry) {
  const WalkCase c = GetParam();
  harness::Session s;
  s.keys(c.keys);
  EXPECT_EQ(run_menu(s, c.start), c.chosen);
  EXPECT_EQ(s.program().shell.menu_table[static_cast<std::size_t>(c.boundary)].link, c.boundary_link);
}

// In "m i r Esc Esc" the Merge menu starts at 36 and the next one down has boundary 40. Opening
// that one stores 36 in entry 40; Return finds the match and clears it; the first Esc follows
// entry 35 back to 8, and the second returns 7. In "m o a" a command is chosen two levels down, so
// entry 44 still holds 36 afterwards.
const WalkCase kWalks[] = {
    {"EnterChoosesTheHighlightedWord", kMainMenu, "Enter", 1, 0, 255},
    {"LetterChoosesAtOnce", kMainMenu, "d", 4, 0, 255},
    {"LowerAndUpperCaseLettersAgree", kMainMenu, "Q", 6, 0, 255},
    {"UnmatchedLetterIsIgnored", kMainMenu, "z 7 Enter", 1, 0, 255},
    {"LetterOpensASubMenuAndRecordsTheWayBack", kMainMenu, "p s", 28, 27, 1},
    {"EscInTheTopMenuReturnsItsBoundary", kMainMenu, "Esc", 0, 0, 255},
    {"EscInASubMenuGoesBackAndClearsTheLink", kMainMenu, "r Esc q", 6, 52, 255},
    {"EscTwiceLeavesFromTheSubMenu", kMainMenu, "c Esc Esc", 0, 48, 255},
    {"LeftFromTheFirstWrapsToTheLast", kMainMenu, "Left Enter", 6, 0, 255},
    {"RightFromTheLastWrapsToTheFirst", kMainMenu, "Left Right Enter", 1, 0, 255},
    {"F1LeavesTheMenuOpen", kMainMenu, "F1 Left Enter", 6, 0, 255},
    {"FirstMatchInTableOrderWins", kCopyMenu, "p", 17, 7, 255},
    {"ReturnCommandWord", kCopyMenu, "r", 20, 7, 255},
    {"EscInTypeMenuGoesBackToCopyMenu", kCopyMenu, "t Esc Esc", 7, 21, 255},
    {"ReturnWordGoesBackUpAndClearsTheLink", kCopyMenu, "t r Esc", 7, 21, 255},
    {"ReturnTwoLevelsDown", kCopyMenu, "m i r Esc Esc", 7, 40, 255},
    {"EscAfterReturnFollowsTheParentsOwnLink", kCopyMenu, "m i r Esc a", 9, 35, 255},
    {"SubMenuCommand", kCopyMenu, "m o a", 46, 44, 36},
};

// The case names become the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Walks, MenuWalk, testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBar, DrawsTheWordsWithTheHighlightBarAndItsHelpLine) {
  harness::Session s;
  // With no keys scripted the menu is left waiting, and the screen can be examined as the operator
  // would see it.
  EXPECT_EQ(run_menu(s, kMainMenu), -1);
  EXPECT_EQ(s.row(22), " Use  Printer  Copy  Delete  Resident  Quit" + std::string(37, ' '));
  EXPECT_EQ(s.row(23), std::string(80, ' '));
  EXPECT_EQ(s.row(24), " Select one of the displayed forms to process" + std::string(35, ' '));
  // "Use" stands in columns 1-3, and the bar adds a blank on either side. Column 5 is the blank
  // before "Printer" and stays normal.
  for (int c = 0; c <= 4; ++c) EXPECT_EQ(s.attr(22, c), 0x71) << c;
  EXPECT_EQ(s.attr(22, 5), 0x1F);
  EXPECT_EQ(s.attr(23, 0), 0x1F);
  EXPECT_EQ(s.attr(24, 0), 0x71);
  EXPECT_EQ(s.attr(24, 79), 0x71);
  EXPECT_EQ(menu_current(s.program()), 1);
}

// "Type" ends at column 75, which leaves too little room for "Merge" and its blanks before column
// 79.
TEST(MenuBar, AMenuTooWideForOneRowContinuesOnTheSecond) {
  harness::Session s;
  EXPECT_EQ(run_menu(s, kCopyMenu), -1);
  const std::string first = " Save  Add  Erase  Default  Key  Wildcard  First  Last  Next  Previous  Type";
  EXPECT_EQ(s.row(22), first + std::string(80 - first.size(), ' '));
  EXPECT_EQ(s.row(23), " Merge  Return" + std::string(66, ' '));
}

TEST(MenuBar, ReopensOnTheWordLastChosen) {
  harness::Session s;
  auto& q = s.program();
  // Three steps right from entry 1 reach entry 4, "Delete".
  s.keys("Right Right Right Enter");
  EXPECT_EQ(run_menu(s, kMainMenu), 4);
  EXPECT_EQ(q.shell.menu_table[1].attr, 0x1F);
  EXPECT_EQ(q.shell.menu_table[4].attr, 0x71);
  // The second run resets nothing: it finds the highlight where the first run left it in the
  // table. "Delete" fills columns 21-26, so its bar covers 20-27.
  EXPECT_EQ(run_menu(s, kMainMenu), -1);
  EXPECT_EQ(s.attr(22, 19), 0x1F);
  for (int c = 20; c <= 27; ++c) EXPECT_EQ(s.attr(22, c), 0x71) << c;
  EXPECT_EQ(s.attr(22, 28), 0x1F);
  EXPECT_EQ(s.row(24).substr(0, 36), " Delete the currently selected form ");
  EXPECT_EQ(menu_current(q), 4);

  s.keys("Enter");
  EXPECT_EQ(run_menu(s, kMainMenu), 4);
}

TEST(MenuBar, SubMenusKeepTheirHighlightAcrossCalls) {
  harness::Session s;
  // The letter moves the Copy menu's highlight to Type, and two steps right take the Type menu
  // from entry 22 to 24. The first Esc goes back to Copy and the second leaves.
  s.keys("t Right Right Esc Esc");
  EXPECT_EQ(run_menu(s, kCopyMenu), 7);
  s.keys("Enter Enter");  // Type again, then the Type menu's Alignment
  EXPECT_EQ(run_menu(s, kCopyMenu), 24);
}

TEST(MenuBar, HidesTheCursorAndRestoresItsShape) {
  harness::Session s;
  auto& q = s.program();
  // A known shape is set first, so the last check can tell a restored cursor from one merely made
  // visible.
  set_cursor_shape(q, 6, 7);
  platform::CursorShape while_open{};
  // The shape is sampled while the menu waits, before Enter is delivered.
  s.then([&] { while_open = s.machine().display.cursor_shape; }).keys("Enter");
  EXPECT_EQ(run_menu(s, kMainMenu), 1);
  EXPECT_TRUE(while_open.hidden());
  EXPECT_EQ(s.machine().display.cursor_shape, (platform::CursorShape{6, 7}));
}

TEST(MenuBar, MonochromeTableDrawsHighlightIn70AndOthersIn07) {
  harness::Session s(harness::SessionOptions{false, {}});
  screen_init(s.program());
  EXPECT_EQ(run_menu(s, kMainMenu), -1);
  // Columns 0 and 4 are the two ends of the bar around "Use"; column 6 is the first letter of
  // "Printer".
  EXPECT_EQ(s.attr(22, 0), 0x70);
  EXPECT_EQ(s.attr(22, 4), 0x70);
  EXPECT_EQ(s.attr(22, 6), 0x07);
  EXPECT_EQ(s.attr(23, 0), 0x07);
  EXPECT_EQ(s.attr(24, 1), 0x70);
}

TEST(MenuBar, AltLetterFromAnEntryScreenChoosesTheMenuWord) {
  harness::Session s;
  auto& q = s.program();
  char text[16] = "value";
  // This one key must both end the field edit and choose the menu word: no other key is scripted
  // for menu_run.
  s.keys("Alt+S");
  int chosen = -1;
  EXPECT_TRUE(s.call([&] {
    q.keys.last_key = edit_field(q, 5, 5, 0x1F, 10, '_', 0x17, text, 10);
    alt_letter_to_menu(q);
    // The Alt key is replaced by Esc in last_key, while its letter is left for the menu to read.
    EXPECT_EQ(q.keys.last_key, key::kEsc);
    chosen = menu_run(q, q.shell.menu_table, kMenuWords, kMenuHelp, kCopyMenu, 22);
  }));
  EXPECT_EQ(chosen, 8);
  // Entry 8 is a command word: 276 - 255 gives command code 21.
  EXPECT_EQ(q.shell.menu_table[8].link, 276);
}

TEST(MenuBar, AltLetterOfASubMenuWordOpensIt) {
  harness::Session s;
  auto& q = s.program();
  // Sets last_key directly in place of an entry screen. The letter opens the Type menu, which then
  // waits for a key, hence -1.
  q.keys.last_key = alt_letter('T');
  alt_letter_to_menu(q);
  EXPECT_EQ(run_menu(s, kCopyMenu), -1);
  EXPECT_EQ(s.row(22).substr(0, 21), " Formatted  Multiple ");
}

// The table after a "ZUNT" title label took Custom off the Type menu: the
// two entries behind it moved up by one, leaving entry 27 a second header.
struct ZuntCase {
  const char* name;
  const char* keys;
  int chosen;
};

class ZuntTypeMenu : public testing::TestWithParam<ZuntCase> {};

TEST_P(ZuntTypeMenu, HasFourWordsAndNoCustom) {
  harness::Session s;
  auto& t = s.program().shell.menu_table;
  // Entry 25 must be overwritten before 26, or the boundary would be copied into both. Entry 26
  // then ends the Type menu, and 27 remains the boundary of the menu after it.
  t[25] = t[26];
  t[26] = t[27];
  s.keys(GetParam().keys);
  EXPECT_EQ(run_menu(s, kCopyMenu), GetParam().chosen);
}

// With Custom gone, "c" matches no word and Enter takes the highlighted entry 22. Left from 22
// wraps to Return, now entry 25, and a second Left reaches Alignment at 24.
INSTANTIATE_TEST_SUITE_P(Walks, ZuntTypeMenu,
                         testing::Values(ZuntCase{"CSelectsNothing", "t c Enter", 22},
                                         ZuntCase{"AlignmentComesBeforeReturn", "t Left Left Enter", 24},
                                         ZuntCase{"ReturnGoesBackUp", "t Left Enter Esc", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBar, ZuntTypeMenuShowsFourWords) {
  harness::Session s;
  auto& t = s.program().shell.menu_table;
  t[25] = t[26];
  t[26] = t[27];
  s.keys("t");
  EXPECT_EQ(run_menu(s, kCopyMenu), -1);
  const std::string words = " Formatted  Multiple  Alignment  Return";
  // Comparing the full row also shows that no word follows "Return".
  EXPECT_EQ(s.row(22), words + std::string(80 - words.size(), ' '));
}

TEST(MenuClearArea, FillsTheTwoMenuRowsAndTheHelpRow) {
  harness::Session s;
  auto& q = s.program();
  // Fills rows 20-24, so row 23 can show that the clearing stops after the help row.
  put_char_run(q, 20, 0, 0x17, 'x', 80 * 5);
  menu_clear_area(q, 20);
  EXPECT_EQ(s.row(19), std::string(80, ' '));
  EXPECT_EQ(s.row(20), std::string(80, ' '));
  EXPECT_EQ(s.attr(21, 79), 0x1F);
  EXPECT_EQ(s.attr(22, 0), 0x71);
  EXPECT_EQ(s.row(23), std::string(80, 'x'));
}

}  // namespace
}  // namespace qv
