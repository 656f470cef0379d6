/*
 * The tests write ACME.FEL from hand-made records through the record manager, read it back with
 * open_layout() and load_layout(), and check the blank table, the entry order and the closed file.
 * LayoutTest first sets the data directory and form name that the file names are built from. Its
 * load() then creates, opens and reads the file in that order. Records are often inserted out of
 * order on purpose, so the order expected in the table comes from the file's key and not from the
 * insertions.
 */
#include <gtest/gtest.h>

#include "quorvel/storage/layout_db.h"
#include "quorvel/storage/storage_test_fixtures.h"
#include "records/layout_header.h"

namespace qv {
namespace {

using records::BlankRecord;
using storage_test::layout_spec;
using storage_test::make_blank;
using storage_test::make_form;
using storage_test::write_database;

// The header goes into a blank-sized record, so write_database() can insert it in one vector with
// the blanks.
BlankRecord header_record() {
  BlankRecord r;
  r.bytes = records::LayoutHeader::from_form(make_form("ACME", "Invoice")).bytes;
  return r;
}

struct LayoutTest : ::testing::Test {
  harness::Session s;
  Quorvel& q = s.program();

  void SetUp() override {
    q.shell.data_dir = "";
    // copy() writes no NUL, so the name ends where it should only because the rest of current_form
    // is zero.
    std::string("ACME").copy(q.index.current_form.data(), 8);
    form_file_names(q);
  }
  // Writes ACME.FEL with `records` in the order given, opens and loads it.
  void load(const std::vector<BlankRecord>& records) {
    write_database(q, "ACME.FEL", layout_spec(), records);
    // Emptied first so that what a test finds was put there by this load, also when load() runs
    // twice in one test.
    clear_table(q.blanks);
    // A failed ASSERT leaves only load(), not the test that called it.
    ASSERT_EQ(open_layout(q), 0);
    EXPECT_TRUE(q.shell.layout_open);
    ASSERT_TRUE(s.call([&] { EXPECT_EQ(load_layout(q), 0); }));
  }
  std::vector<std::string> table_names() {
    std::vector<std::string> names;
    for (const auto& b : used_blanks(q.blanks)) names.push_back(b.name());
    return names;
  }
};

TEST_F(LayoutTest, FileNamesFollowTheDataDirectoryAndTheCurrentForm) {
  // The directory brings its own separator: form_file_names() only joins the strings.
  q.shell.data_dir = "forms\\";
  form_file_names(q);
  EXPECT_EQ(q.index.layout_path, "forms\\ACME.FEL");
  EXPECT_EQ(q.index.copies_path, "forms\\ACME.FE");
  EXPECT_EQ(q.index.pagemark_path, "forms\\ACME.FEP");
}

// The two blanks at 1,5 share a key value and keep the order in which they were inserted.
TEST_F(LayoutTest, BlanksComeBackInRowThenColumnOrderAndTheHeaderIsDropped) {
  load({header_record(), make_blank(300, 2, "row 300"), make_blank(2, 300, "row 2"),
        make_blank(1, 5, "first at 1,5"), make_blank(1, 1, "row 1"), make_blank(1, 5, "second at 1,5")});
  EXPECT_EQ(table_names(), (std::vector<std::string>{"row 1", "first at 1,5", "second at 1,5", "row 2",
                                                     "row 300"}));
  EXPECT_EQ(q.blanks.blank_count, 5);
  // The slot after the last blank carries length -1 as the end marker.
  EXPECT_EQ(q.blanks[5].length(), -1);
  for (int i = 0; i < q.blanks.blank_count; ++i) EXPECT_FALSE(q.blanks[i].is_layout_header()) << i;
  // Row 300 is 0x012C with its high byte first, then column 2 as 00 02. This byte order makes
  // comparing bytes the same as comparing numbers.
  const records::BlankId row300{0x01, 0x2C, 0x00, 0x02, 0x00};
  EXPECT_EQ(q.blanks[4].blank_id(), row300);
}

TEST_F(LayoutTest, LoadingClosesTheLayoutDatabase) {
  load({header_record(), make_blank(1, 1, "a")});
  EXPECT_FALSE(q.shell.layout_open);
  // Status 3 is the refusal of a file that is not open.
  EXPECT_EQ(db_get_first(q, "ACME.FEL", 0), 3);
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free());
}

// load_layout() reads on past the first record only when it is a header, so here "a" stays in slot
// 0.
TEST_F(LayoutTest, ALayoutWithoutHeaderKeepsItsFirstBlank) {
  load({make_blank(4, 4, "b"), make_blank(1, 1, "a")});
  EXPECT_EQ(table_names(), (std::vector<std::string>{"a", "b"}));
}

// Without a header the first read already meets the end of the file; with one, the read after it
// does. Both leave the count at 0, and load_layout() still returns 0 because the end of the file
// is no failure.
TEST_F(LayoutTest, EmptyLayoutsGiveAnEmptyTable) {
  for (bool with_header : {false, true}) {
    std::vector<BlankRecord> records;
    if (with_header) records.push_back(header_record());
    load(records);
    EXPECT_EQ(q.blanks.blank_count, 0) << with_header;
    EXPECT_EQ(q.blanks[0].length(), -1) << with_header;
  }
}

// The 600th blank is still read, into slot 599, before the count stops the loop; the end marker
// then overwrites it. The table therefore needs one slot more than the blanks it may hold.
TEST_F(LayoutTest, AtMost599BlanksAreLoaded) {
  std::vector<BlankRecord> records{header_record()};
  for (int i = 605; i >= 1; --i) records.push_back(make_blank(static_cast<uint16_t>(i), 1, std::to_string(i)));
  load(records);
  EXPECT_EQ(q.blanks.blank_count, 599);
  EXPECT_EQ(q.blanks[0].row(), 1);
  EXPECT_EQ(q.blanks[598].row(), 599);
  EXPECT_EQ(q.blanks[599].length(), -1);
}

// The layout's values have their places (a layout without any is placed as
// creating the copies database places it, keys numbered anew: below).
BlankRecord placed(BlankRecord b) {
  // Row 1 gets 18 and row 2 gets 24: six apart, so values of length 5 do not overlap.
  b.set_data_offset(static_cast<uint16_t>(12 + 6 * b.row()));
  return b;
}

TEST_F(LayoutTest, KeyBlanksWithoutNumberAreNumberedInTableOrder) {
  auto key = [](uint16_t row, int16_t number) {
    BlankRecord b = placed(make_blank(row, 1, "r" + std::to_string(row)));
    b.set_key_flag('Y');
    b.set_key_number(number);
    return b;
  };
  load({header_record(), key(5, 0), placed(make_blank(2, 1)), key(3, 7), key(1, 0), key(4, 0)});
  struct Expected {
    uint16_t row;
    int16_t key_number;
  };
  // The 7 already given in row 3 stays, and the others count from 1 in table order: rows 1, 4 and
  // 5 get 1, 2 and 3. Row 2 is no key and keeps 0.
  const Expected expected[] = {{1, 1}, {2, 0}, {3, 7}, {4, 2}, {5, 3}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(q.blanks[i].row(), expected[i].row) << i;
    EXPECT_EQ(q.blanks[i].key_number(), expected[i].key_number) << i;
  }
}

// A layout supplied without places gets the places the copies database was
// created with, so every editor of the form sees where its values are.
TEST_F(LayoutTest, ALayoutWithoutPlacesIsPlacedInTableOrder) {
  BlankRecord key = make_blank(3, 1, "k");
  key.set_key_flag('Y');
  key.set_key_number(7);
  // Each value of length 5 moves the next place on by six, from 12 to 18 to 24. Placing also
  // numbers the keys anew, so the 7 becomes 1.
  load({header_record(), make_blank(5, 1), key, make_blank(1, 1)});
  EXPECT_EQ(q.blanks[0].data_offset(), 12);
  EXPECT_EQ(q.blanks[1].data_offset(), 18);
  EXPECT_EQ(q.blanks[1].key_number(), 1);
  EXPECT_EQ(q.blanks[2].data_offset(), 24);
}

TEST_F(LayoutTest, CustomScreenBlanksEnterTheEntryOrder) {
  auto placed = [](uint16_t row, int16_t position) {
    BlankRecord b = make_blank(row, 1);
    b.set_on_custom_screen(1);
    b.set_entry_position(position);
    return b;
  };
  q.entry.entry_count = 9;  // left from another form
  load({header_record(), placed(1, 2), make_blank(2, 1), placed(3, 1)});
  // The count is replaced, not added to the 9. Entry positions start at 1 and lead to table
  // indexes: position 1 is the blank in row 3, index 2, and position 2 is index 0.
  EXPECT_EQ(q.entry.entry_count, 2);
  EXPECT_EQ(q.entry.entry_order[1], 2);
  EXPECT_EQ(q.entry.entry_order[2], 0);
}

TEST_F(LayoutTest, ProgressCounterShowsOnTheBottomRow) {
  write_database(q, "ACME.FEL", layout_spec(), std::vector{header_record(), make_blank(1, 1), make_blank(2, 1)});
  ASSERT_EQ(open_layout(q), 0);
  ASSERT_TRUE(s.call([&] { load_layout(q); }));
  // The counter is drawn before each read inside the loop, and the first blank was read ahead of
  // it. Two blanks thus draw 0 and then 1, and 1 stays on the screen.
  EXPECT_NE(s.row(24).find("Reading Record 1"), std::string::npos) << s.row(24);
}

TEST_F(LayoutTest, MissingLayoutDatabaseFailsToOpen) {
  EXPECT_EQ(open_layout(q), 12);
  EXPECT_FALSE(q.shell.layout_open);
}

}  // namespace
}  // namespace qv
