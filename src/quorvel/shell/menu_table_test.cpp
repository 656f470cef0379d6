/*
 * Checks the menu table against the two string arrays it indexes. One test follows sample entries
 * through their word, help and link numbers, which catches a shift in any of the three arrays. The
 * other checks the layout that divides the flat table into menus.
 */
#include <gtest/gtest.h>

#include <string>

#include "quorvel/shell/menu_table.h"

namespace qv {
namespace {

TEST(MenuTable, WordsHelpLinesAndCommands) {
  MenuTable t = initial_menu_table();
  struct Row {
    int entry;
    const char* word;
    int command_or_menu;  // command code, or -menu start
    const char* help;
  };
  const Row rows[] = {
      {1, "Use", 1, "Select one of the displayed forms to process"},
      {2, "Printer", -28, "Set printer configuration"},
      {6, "Quit", 8, "Exit and return to the Disk Operating System"},
      {12, "Key", 29, "Display a form based on your defined retrieval keys"},
      {18, "Type", -22, "Type a formatted or alignment copy of this form to the printer"},
      {20, "Return", 32, "Return to previous menu"},
      {23, "Multiple", 6, "Type a range of forms by key"},
      {25, "Custom", 65, "Toggle custom printing on or off"},
      {26, "Return", -8, "Return to previous menu"},
      {33, "Left", 56, "Set left margin for printing"},
      {34, "Return", 42, "Return to previous menu"},
      {42, "All", 75, "Merge all form copies"},
      {46, "All", 76, "Merge all form copies"},
      {50, "From", 38, "Copy form layout from another forms database"},
      {54, "Hot-Key", 81, "Change the KELIX program Hot Key"},
      {55, "Return", -1, "Return to previous menu"},
  };
  // The signed value encodes both link kinds: 29 for Key expects 29 + 255 = 284, while -28 for
  // Printer expects the plain menu start 28.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.entry);
    const MenuEntry& e = t[static_cast<std::size_t>(r.entry)];
    EXPECT_STREQ(kMenuWords[e.word_no], r.word);
    EXPECT_STREQ(kMenuHelp[e.help_no], r.help);
    if (r.command_or_menu > 0) {
      EXPECT_EQ(e.link, r.command_or_menu + 255);
    } else {
      EXPECT_EQ(e.link, -r.command_or_menu);
    }
  }
}

TEST(MenuTable, MenusStartHighlightedAndEndAtHeaders) {
  MenuTable t = initial_menu_table();
  const int headers[] = {0, 7, 21, 27, 35, 40, 44, 48, 52, 56};
  for (int h : headers) {
    SCOPED_TRACE(h);
    EXPECT_EQ(t[static_cast<std::size_t>(h)].word_no, 0);
    EXPECT_EQ(t[static_cast<std::size_t>(h)].link, 255);
    // Entry 56 ends the 57-entry table, so looking at the entry after it would read past the end.
    if (h != 56) {
      EXPECT_EQ(t[static_cast<std::size_t>(h + 1)].attr, 0x71);
    }
  }
  EXPECT_EQ(t[0].attr, 0x71);
  EXPECT_EQ(t[56].attr, 0);
  int highlighted = 0;
  // Each match adds 1, giving one highlighted entry for each of the nine menus. Entry 0 also has
  // 0x71 and is kept out by its word number 0.
  for (const auto& e : t) highlighted += e.word_no != 0 && e.attr == 0x71;
  EXPECT_EQ(highlighted, 9);
  EXPECT_STREQ(kMenuWords[0], "Dummy");
  EXPECT_STREQ(kMenuHelp[0], "Dummy");
}

}  // namespace
}  // namespace qv
