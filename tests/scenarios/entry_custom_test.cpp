// Data entry on the custom entry screen through the whole program: the
// screen drawn at the view origin, entry order, the window following the
// blank, paging by page marks and by ten positions, and values typed where
// the screen shows them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/page_mark_file.h"
#include "quorvel/storage/db.h"
#include "records/blank_record.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/scenario_forms.h"

namespace {

struct Place {
  int16_t row, col, position;
};

// Form CUST: blanks "Field 01" ... of five characters, placed on the custom
// screen at `places` (in table order), with a label "Label" on row 0 and the
// page marks `marks` {top, left, first position}.
void add_custom_form(harness::Session& s, const std::vector<Place>& places,
                     const std::vector<qv::PageMark>& marks = {}) {
  std::string text = "form CUST\ndescription \"Custom screen\"\ncustom-screen 1\n";
  for (std::size_t i = 0; i < places.size(); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "blank %zu 1 5 \"Field %02zu\" L Y N E\n", i + 1, i + 1);
    text += line;
  }
  scenario_forms::add_form(s, text);

  qv::Quorvel& q = s.program();
  records::BlankRecord r;
  ASSERT_EQ(qv::db_open(q, "CUST.FEL", r.bytes, -1), 0);
  std::size_t i = 0;
  for (int16_t st = qv::db_get_first(q, "CUST.FEL", 0); st == 0; st = qv::db_get_next(q, "CUST.FEL")) {
    if (r.is_layout_header() || i >= places.size()) continue;
    r.set_on_custom_screen(1);
    r.set_screen_row(places[i].row);
    r.set_screen_col(places[i].col);
    r.set_entry_position(places[i].position);
    ASSERT_EQ(qv::db_update(q, "CUST.FEL"), 0);
    ++i;
  }
  qv::db_close(q, "CUST.FEL");

  q.custom_screen.image.clear(0x07);
  for (int c = 0; c < 5; ++c) q.custom_screen.image.set(0, c, static_cast<uint8_t>("Label"[c]), 0x1E);
  // A damaged placement outside the screen has no cells to mark.
  for (const Place& p : places) {
    for (int c = 0; c < 5; ++c) {
      if (qv::ScreenImage::inside(p.row, p.col + c)) q.custom_screen.image.set(p.row, p.col + c, '_', 0x70);
    }
  }
  ASSERT_TRUE(qv::write_custom_screen_image(q, "CUST.cus"));
  q.entry.page_table.fill(qv::PageMark{});
  for (std::size_t m = 0; m < marks.size(); ++m) q.entry.page_table[m] = marks[m];
  q.entry.page_count = static_cast<int16_t>(marks.size());
  q.index.pagemark_path = "CUST.FEP";
  ASSERT_TRUE(qv::save_page_marks(q));
}

// Start-up, Use on the form, then Esc on the copy menu: entry begins.
harness::Session& to_entry(harness::Session& s) {
  s.ahead("Space").keys("Enter Enter Esc");
  return s;
}

std::string current_name(harness::Session& s) {
  return s.row_bytes(24).substr(1, 8);
}

TEST(EntryCustomScenario, TheScreenShowsTheWindowAndTheShadedRow) {
  harness::Session s;
  add_custom_form(s, {{2, 10, 1}, {4, 20, 2}});
  to_entry(s);
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.row_bytes(0).substr(0, 5), "Label");
  EXPECT_EQ(s.attr(0, 0), 0x1E);
  EXPECT_EQ(s.row_bytes(21), std::string(80, '\xB0'));
  EXPECT_EQ(s.row_bytes(2).substr(10, 5), "_____");
  EXPECT_EQ(s.attr(2, 10), 0x70);
  EXPECT_EQ(current_name(s), "Field 01");
}

// Entry follows the entry positions, not the table order; typed values land
// in the blank the caption names and are shown in its field colour.
TEST(EntryCustomScenario, EntryOrderDecidesWhichBlankComesNext) {
  harness::Session s;
  add_custom_form(s, {{2, 10, 3}, {4, 20, 1}, {6, 30, 2}});
  to_entry(s).text("abc").keys("Enter").text("de").keys("Enter");
  EXPECT_EQ(s.run(), -1);
  qv::Quorvel& q = s.program();
  EXPECT_STREQ(q.copy.value(q.blanks[1].data_offset()), "abc");
  EXPECT_STREQ(q.copy.value(q.blanks[2].data_offset()), "de");
  EXPECT_EQ(s.row_bytes(4).substr(20, 5), "abc__");
  EXPECT_EQ(s.attr(4, 20), 0x70);
  EXPECT_EQ(current_name(s), "Field 01");
}

// A blank below the window moves the view down: its row lands four rows
// from the top; one right of the window moves it to ten columns before it.
TEST(EntryCustomScenario, TheWindowFollowsTheBlankBeingEdited) {
  harness::Session s;
  add_custom_form(s, {{2, 10, 1}, {60, 100, 2}});
  to_entry(s).keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.program().entry.view_top, 56);
  EXPECT_EQ(s.program().entry.view_left, 56);
  EXPECT_EQ(s.row_bytes(4).substr(44, 5), "_____");
  EXPECT_EQ(current_name(s), "Field 02");
}

TEST(EntryCustomScenario, WithoutPageMarksPgDnMovesTenPositions) {
  std::vector<Place> places;
  for (int16_t i = 0; i < 12; ++i) places.push_back({static_cast<int16_t>(1 + i), 0, static_cast<int16_t>(i + 1)});
  struct Case {
    const char* keys;
    const char* name;
  };
  const Case cases[] = {{"PgDn", "Field 11"},         {"PgDn PgDn", "Field 12"},   {"Ctrl+PgDn", "Field 12"},
                        {"Ctrl+PgDn PgUp", "Field 02"}, {"PgDn Ctrl+PgUp", "Field 01"}, {"Up Shift+Tab", "Field 01"}};
  for (const Case& c : cases) {
    harness::Session s;
    add_custom_form(s, places);
    to_entry(s).keys(c.keys);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(current_name(s), c.name) << c.keys;
  }
}

// Two pages: positions 1-2 in the window at the top, 3-4 in the window at
// row 40; PgDn and PgUp go to a page's first position and show its window.
TEST(EntryCustomScenario, PageMarksPageTheWindow) {
  const std::vector<Place> places = {{2, 0, 1}, {3, 0, 2}, {45, 0, 3}, {46, 0, 4}};
  const std::vector<qv::PageMark> marks = {{0, 0, 1}, {40, 0, 3}};
  struct Case {
    const char* keys;
    const char* name;
    int top;
  };
  const Case cases[] = {{"", "Field 01", 0},          {"PgDn", "Field 03", 40},        {"PgDn PgDn", "Field 03", 40},
                        {"Enter Enter", "Field 03", 40}, {"PgDn Up", "Field 02", 0}, {"Ctrl+PgDn PgUp", "Field 01", 0},
                        {"PgUp", "Field 01", 0}};
  for (const Case& c : cases) {
    harness::Session s;
    add_custom_form(s, places, marks);
    to_entry(s).keys(c.keys);
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(current_name(s), c.name) << c.keys;
    EXPECT_EQ(s.program().entry.view_top, c.top) << c.keys;
  }
}

TEST(EntryCustomScenario, EnterOnTheLastPositionEndsTheEntry) {
  harness::Session s;
  add_custom_form(s, {{2, 10, 1}, {4, 20, 2}});
  to_entry(s).keys("Enter Enter");
  EXPECT_EQ(s.run(), -1);
  // The copy menu is open again on rows 22 and 23.
  EXPECT_NE(s.row(22).find("Save"), std::string::npos) << s.row(22);
}

// A stored layout whose blanks repeat an entry position is entered in table
// order; one placed past the screen's last row is left off the screen.
TEST(EntryCustomScenario, ADamagedPlacementIsSettledOnUse) {
  harness::Session s;
  add_custom_form(s, {{2, 10, 1}, {230, 0, 1}, {4, 20, 1}});
  to_entry(s).keys("Enter");
  EXPECT_EQ(s.run(), -1);
  EXPECT_EQ(s.program().entry.entry_count, 2);
  EXPECT_EQ(current_name(s), "Field 03");
}

}  // namespace
