// The custom screen's save: placements into the layout database, page marks,
// the image, and what it tells the layout save.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/storage_test_fixtures.h"
#include "quorvel/ui/screen.h"
#include "records/layout_header.h"
#include "tests/harness/harness.h"

namespace {

using qv::storage_test::make_blank;
using records::BlankRecord;

// Reads a stored page mark as raw bytes, apart from the program's own record type, so that a
// change to the stored layout is noticed here. word() takes the low byte first: 21 then 0 gives
// 21.
struct PageMarkRecord {
  std::array<uint8_t, 11> bytes{};
  int word(std::size_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
};

// Runs the save against real database files. A test first stores a layout, then loads the table,
// then places blanks, because load_table fills q.blanks from the fixture's own list. The two can
// be made to differ, as when the file holds more or fewer blanks than the table.
class WriteCustomScreen : public testing::Test {
 protected:
  WriteCustomScreen() {
    qv::screen_init(q);
    q.index.current_form = {'F', 'O', 'R', 'M', '1'};
    q.index.layout_path = "FORM1.FEL";
    q.index.pagemark_path = "FORM1.FEP";
    blanks = {make_blank(1, 5, "NAME"), make_blank(2, 5, "STREET"), make_blank(3, 5, "CITY")};
    q.custom_screen.image.clear(0x07);
    // One character in cell 0 makes the expected file three bytes: label colour 0x1E, attribute
    // 0x07 and T.
    q.custom_screen.image.set(0, 0, 'T', 0x07);
    q.custom_screen.label_colour = 0x1E;
  }
  // The layout database holds the header and `stored`; the table holds `blanks`.
  void store_layout(const std::vector<BlankRecord>& stored) {
    // The header goes first, as the save skips it by its mark and stored_blanks drops the first
    // record.
    std::vector<BlankRecord> records{header()};
    records.insert(records.end(), stored.begin(), stored.end());
    s.call([&] { qv::storage_test::write_database(q, "FORM1.FEL", qv::storage_test::layout_spec(), records); });
  }
  static BlankRecord header() {
    BlankRecord h;
    h.set_type(BlankRecord::kHeaderMark);
    return h;
  }
  void load_table() { qv::load_blanks(q.blanks, blanks); }
  // Places blank `i` of the table on the screen as the editor does.
  void place(int i, int16_t row, int16_t col, int16_t position) {
    BlankRecord& b = q.blanks[i];
    b.set_on_custom_screen(1);
    b.set_screen_row(row);
    b.set_screen_col(col);
    b.set_entry_position(position);
    // The mark is what the save looks for. A blank changed without it is passed over.
    b.set_screen_mark(1);
  }
  std::vector<BlankRecord> stored_blanks() {
    auto all = qv::storage_test::read_database<BlankRecord>(q, "FORM1.FEL");
    // Without the header, stored[i] is the record written from element i of the list given to
    // store_layout.
    if (!all.empty()) all.erase(all.begin());
    return all;
  }
  // Runs the save, answering each message with Enter and keeping its text.
  bool save(bool copy_mode, int messages = 0) {
    // One answer is queued for each message expected, so the count a test passes must match the
    // messages its failure brings up.
    for (int i = 0; i < messages; ++i) s.then([&] { shown.push_back(s.row(24)); }).keys("Enter");
    bool ok = false;
    EXPECT_TRUE(s.call([&] { ok = qv::write_custom_screen(q, copy_mode); }));
    return ok;
  }
  harness::Session s;
  qv::Quorvel& q = s.program();
  std::vector<BlankRecord> blanks;
  std::vector<std::string> shown;
};

TEST_F(WriteCustomScreen, WritesEachChangedPlacementOverItsRecordAndOnlyThose) {
  store_layout(blanks);
  load_table();
  place(1, 4, 10, 1);
  // This slot has no mark, so its record must not be written and the file keeps CITY.
  q.blanks[2].set_name("UNSAVED");  // a change of the layout editor, not of the screen
  q.layout_save.save_step = 1;

  EXPECT_TRUE(save(false));
  const std::vector<BlankRecord> stored = stored_blanks();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].on_custom_screen(), 1);
  EXPECT_EQ(stored[1].screen_row(), 4);
  EXPECT_EQ(stored[1].screen_col(), 10);
  EXPECT_EQ(stored[1].entry_position(), 1);
  EXPECT_EQ(stored[1].screen_mark(), 0);
  // Compared as whole records: a blank that was not placed keeps its stored bytes unchanged.
  EXPECT_EQ(stored[0].bytes, blanks[0].bytes);
  EXPECT_EQ(stored[2].name(), "CITY");
  EXPECT_EQ(q.blanks[1].screen_mark(), 0);
  EXPECT_EQ(q.layout_save.save_step, 0);
  EXPECT_EQ(s.read_file("FORM1.cus"), "\x1E\x07T");
  EXPECT_TRUE(shown.empty());
}

// The table no longer holds STREET, so CITY is in slot 1 while its record is
// the third in the file: each placement goes to the record of its blank_id.
TEST_F(WriteCustomScreen, PlacementsGoToTheRecordOfTheirBlankWhereSlotsAndFileOrderDiffer) {
  store_layout(blanks);
  // Removed after the file was written and before the table is loaded, which is what puts file and
  // table out of step.
  blanks.erase(blanks.begin() + 1);
  load_table();
  place(1, 6, 20, 1);
  q.layout_save.save_step = 1;

  EXPECT_TRUE(save(false));
  const std::vector<BlankRecord> stored = stored_blanks();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].name(), "STREET");
  EXPECT_EQ(stored[1].on_custom_screen(), 0);
  // A save that went by slot number would have put CITY's row 6 into this record.
  EXPECT_EQ(stored[1].screen_row(), 0);
  EXPECT_EQ(stored[2].name(), "CITY");
  EXPECT_EQ(stored[2].on_custom_screen(), 1);
  EXPECT_EQ(stored[2].screen_row(), 6);
  EXPECT_EQ(stored[2].screen_col(), 20);
  EXPECT_EQ(stored[2].entry_position(), 1);
  EXPECT_EQ(q.blanks[1].screen_mark(), 0);
  EXPECT_EQ(q.layout_save.save_step, 0);
}

// No layout is stored, so opening the database fails before a record is read.
TEST_F(WriteCustomScreen, AMissingLayoutDatabaseLeavesThePlacementsUnsaved) {
  load_table();
  place(0, 4, 10, 1);
  q.layout_save.save_step = 1;

  EXPECT_FALSE(save(false, 1));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Error opening the form layout database"), std::string::npos) << shown[0];
  EXPECT_EQ(q.blanks[0].screen_mark(), 1);
  EXPECT_EQ(q.layout_save.save_step, 1);  // leaving the editor still warns
  // The save goes on after the placements fail, so the image is written although the result is
  // false.
  EXPECT_EQ(s.read_file("FORM1.cus"), "\x1E\x07T");
}

// The file holds the header and NAME. The walk writes NAME's placement and then runs out of
// records while CITY still has its mark, so the status that ended the walk is reported as the
// failure.
TEST_F(WriteCustomScreen, ALayoutFileShorterThanTheTableLeavesTheRestUnsaved) {
  store_layout({blanks[0]});
  load_table();
  place(0, 1, 1, 1);
  place(2, 2, 1, 2);
  q.layout_save.save_step = 1;

  EXPECT_FALSE(save(false, 1));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Error updating form copy database"), std::string::npos) << shown[0];
  EXPECT_EQ(stored_blanks().at(0).screen_row(), 1);
  // Marks are cleared one by one: the placement that reached the file loses its mark and the other
  // keeps it for a later save.
  EXPECT_EQ(q.blanks[0].screen_mark(), 0);
  EXPECT_EQ(q.blanks[2].screen_mark(), 1);
  EXPECT_EQ(q.layout_save.save_step, 1);
}

// Nothing is placed here, so the layout database is not opened and the image is the one part that
// fails.
TEST_F(WriteCustomScreen, AnImageThatCannotBeWrittenKeepsTheSavePending) {
  store_layout(blanks);
  load_table();
  q.layout_save.save_step = 1;
  std::filesystem::create_directory(s.dir() / "FORM1.cus.NEW");

  EXPECT_FALSE(save(false, 1));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Error writing the custom entry screen file"), std::string::npos) << shown[0];
  EXPECT_EQ(q.layout_save.save_step, 1);
}

TEST_F(WriteCustomScreen, PageMarksAreStoredNumberedInTableOrderAndAnEmptyTableDeletesTheFile) {
  store_layout(blanks);
  load_table();
  // The first page has the larger row and the larger first entry, so numbering by either value
  // instead of table order would be noticed.
  q.entry.page_table[0] = {21, 8, 5};
  q.entry.page_table[1] = {0, 0, 1};
  q.entry.page_table[2] = {};
  q.entry.page_count = 2;

  EXPECT_TRUE(save(false));
  const auto pages = qv::storage_test::read_database<PageMarkRecord>(q, "FORM1.FEP");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].word(0), 21);
  EXPECT_EQ(pages[0].word(2), 8);
  EXPECT_EQ(pages[0].word(4), 5);
  EXPECT_EQ(pages[0].word(6), 0);
  EXPECT_EQ(pages[1].word(0), 0);
  EXPECT_EQ(pages[1].word(4), 1);
  EXPECT_EQ(pages[1].word(6), 1);
  EXPECT_EQ(pages[1].bytes[8], 0);
  // In bytes 8 and 9 page 1 appears as 0 then 1, high byte first. word(8) would read them as 256.
  EXPECT_EQ(pages[1].bytes[9], 1);

  q.entry.page_table[0] = {};
  // The save removes the old file before it looks at the count, so an empty table succeeds and
  // leaves no file.
  q.entry.page_count = 0;
  EXPECT_TRUE(save(false));
  EXPECT_FALSE(s.file_exists("FORM1.FEP"));
}

TEST_F(WriteCustomScreen, CopyModeWritesTheNewFormsFilesAndLeavesTheLayoutAndTheSaveStepAlone) {
  store_layout(blanks);
  load_table();
  place(0, 4, 10, 1);
  // The form name and page-mark path change but layout_path stays at FORM1.FEL, so stored_blanks
  // below still reads the first form's layout.
  q.index.current_form = {'N', 'E', 'W', '1'};
  q.index.pagemark_path = "NEW1.FEP";
  q.entry.page_table[0] = {0, 0, 1};
  q.entry.page_count = 1;
  q.layout_save.save_step = 8;

  EXPECT_TRUE(save(true));
  EXPECT_EQ(s.read_file("NEW1.CUS"), "\x1E\x07T");
  EXPECT_EQ(q.custom_screen.file_name, "NEW1.CUS");
  EXPECT_EQ(qv::storage_test::read_database<PageMarkRecord>(q, "NEW1.FEP").size(), 1u);
  EXPECT_EQ(stored_blanks().at(0).screen_row(), 0);
  // The mark stays, since copy mode skips the placements; the step of 8 likewise shows that the
  // pending save was not reset.
  EXPECT_EQ(q.blanks[0].screen_mark(), 1);
  EXPECT_EQ(q.layout_save.save_step, 8);
  EXPECT_FALSE(s.file_exists("FORM1.cus"));
}

}  // namespace
