// Saving a changed layout of a form that has stored copies: every case reads
// the copies back through the layout on disk, byte for byte.
#include <filesystem>
#include <functional>

#include "quorvel/custom_screen/custom_screen.h"
#include "tests/scenarios/designer_save_fixture.h"

namespace designer_scenarios {
namespace {

struct SaveCase {
  const char* name;
  std::function<void(SaveScenario&)> change;
  const char* keys;        // the answers to the save's questions
  bool saved;              // what save_layout says
  std::vector<CopyValues> copies_after;
};

void set_length(SaveScenario& t, const char* blank, int16_t length) {
  t.table()[t.position_of(blank)].set_length(length);
}

const SaveCase kCases[] = {
    {"NonKeyBlankAddedMidTableKeepsTheCopies", [](SaveScenario& t) { t.add_blank(2, 5, "Note"); }, "n", true,
     stored_copies()},
    {"NonKeyBlankAddedAndRecreateAnswered", [](SaveScenario& t) { t.add_blank(2, 5, "Note"); }, "y", true,
     only_an_empty_default()},
    {"KeyBlankAddedAndEraseRefused", [](SaveScenario& t) { t.add_blank(2, 5, "Code", 'Y'); }, "n", false,
     stored_copies()},
    {"KeyBlankAddedAndEraseAccepted", [](SaveScenario& t) { t.add_blank(2, 5, "Code", 'Y'); }, "y", true,
     only_an_empty_default()},
    {"NonKeyBlankLengthenedMovesItsValues", [](SaveScenario& t) { set_length(t, "City", 12); }, "n", true,
     stored_copies()},
    {"NonKeyBlankShortenedCutsItsValues", [](SaveScenario& t) { set_length(t, "City", 3); }, "n", true,
     copies_where([](CopyValues& c) { c["City"] = c["City"].substr(0, 3); })},
    {"KeyBlankLengthenedNeedsTheFileAgain", [](SaveScenario& t) { set_length(t, "Customer", 12); }, "n", false,
     stored_copies()},
    {"KeyFlagRemovedNeedsTheFileAgain",
     [](SaveScenario& t) { t.table()[t.position_of("Customer")].set_key_flag('N'); }, "n", false, stored_copies()},
    {"KeyFlagAddedNeedsTheFileAgain",
     [](SaveScenario& t) { t.table()[t.position_of("City")].set_key_flag('Y'); }, "n", false, stored_copies()},
    {"BlankMovedAlongItsRowKeepsItsBytes",
     [](SaveScenario& t) { t.table()[t.position_of("City")].set_column(40); }, "n", true, stored_copies()},
    {"BlankRemovedKeepsTheOthers", [](SaveScenario& t) { t.remove_blank("City"); }, "n", true, stored_copies()},
};

class SaveCases : public SaveScenario, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCases, CopiesReadBackAsExpected) {
  const SaveCase& c = GetParam();
  make_form();
  c.change(*this);
  EXPECT_EQ(save(c.keys), c.saved);
  expect_copies_read(c.copies_after);
  // Nothing is left pending that the next save would take for its own.
  EXPECT_FALSE(q().layout_save.copying_form);
  EXPECT_EQ(q().layout_save.save_step, c.saved ? 0 : 1);
  EXPECT_FALSE(s.file_exists("TEST.FEW"));
}

INSTANTIATE_TEST_SUITE_P(DesignerSave, SaveCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(SaveScenario, ARefusedSaveLeavesTheTableWhereTheCopiesAre) {
  make_form();
  const uint16_t city = table()[position_of("City")].data_offset();
  table()[position_of("City")].set_length(12);
  add_blank(2, 5, "Code", 'Y');
  EXPECT_FALSE(save("n"));
  EXPECT_EQ(table()[position_of("City")].data_offset(), city);
  EXPECT_EQ(stored_layout("TEST.FEL").size(), 3u);
}

// An area given up in one session and taken by a new blank in a later one
// holds the old blank's values in every copy: the new blank starts empty.
TEST_F(SaveScenario, ABlankAddedLaterStartsEmptyWhereARemovedOneWas) {
  make_form();
  remove_blank("Amount");
  ASSERT_TRUE(save("n"));
  use("TEST");
  add_blank(7, 6, "Later");
  ASSERT_TRUE(save("n"));
  EXPECT_EQ(table()[position_of("Later")].data_offset(), 32);  // where Amount's values were
  expect_copies_read(copies_where([](CopyValues& c) { c.erase("Amount"); }));
}

TEST_F(SaveScenario, SavingTwiceKeepsTheCopies) {
  make_form();
  set_length(*this, "City", 12);
  ASSERT_TRUE(save("n"));
  use("TEST");
  add_blank(2, 4, "Note");
  ASSERT_TRUE(save("n"));
  expect_copies_read(stored_copies());
}

TEST_F(SaveScenario, ACopiesFileThatCannotBeOpenedEndsTheSave) {
  make_form();
  // Something that is not a database where the copies should be.
  s.write_file("TEST.FE", "not a database of copies");
  add_blank(2, 5, "Note");
  std::string shown;
  s.then([&] { shown = s.row(24); });
  EXPECT_FALSE(save("Enter"));
  EXPECT_NE(shown.find("Error while trying to open database file"), std::string::npos) << shown;
  EXPECT_EQ(s.read_file("TEST.FE"), "not a database of copies");
  EXPECT_EQ(stored_layout("TEST.FEL").size(), 3u);
}

TEST_F(SaveScenario, AFormWithOnlyItsDefaultCopyIsRecreatedWithoutAQuestion) {
  make_form();
  // Only the default copy stays.
  std::vector<std::vector<uint8_t>> before = records_of("TEST.FE");
  ASSERT_EQ(before.size(), 4u);
  qv::CopyBuffer& c = q().copy;
  ASSERT_EQ(qv::db_open(q(), "TEST.FE", {c.bytes.data(), c.bytes.size()}, -1), 0);
  for (int16_t st = qv::db_get_first(q(), "TEST.FE", 0); st == 0; st = qv::db_get_next(q(), "TEST.FE")) {
    if (c.stamp() != "DEFAULT") {
      ASSERT_EQ(qv::db_delete(q(), "TEST.FE"), 0);
    }
  }
  qv::db_close(q(), "TEST.FE");
  add_blank(2, 5, "Code", 'Y');
  EXPECT_TRUE(save(""));
  expect_copies_read(only_an_empty_default());
}

// The catalog record is found again by name before it is revised, wherever
// the catalog stood after other reads.
TEST_F(SaveScenario, TheCatalogUpdateRevisesTheFormSaved) {
  formtext::BuildOptions options;
  options.index_file = "FORM.FEX";
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", "form AAA\nblank 1 1 5 \"A\" L Y N E\n", options).ok);
  make_form();
  q().index.record.set_description("Orders, revised");
  const records::FormIndexRecord mine = q().index.record;
  // The catalog now stands on another form.
  records::FormIndexRecord other;
  qv::db_open(q(), "FORM.FEX", other.bytes, -1);
  ASSERT_EQ(qv::db_get_equal(q(), "FORM.FEX", 0, "AAA"), 0);
  q().index.record = mine;
  add_blank(2, 5, "Note");
  ASSERT_TRUE(save("n"));
  records::FormIndexRecord buffer;
  qv::db_open(q(), "FORM.FEX", buffer.bytes, -1);
  ASSERT_EQ(qv::db_get_equal(q(), "FORM.FEX", 0, "AAA"), 0);
  EXPECT_EQ(buffer.description(), "");
  ASSERT_EQ(qv::db_get_equal(q(), "FORM.FEX", 0, "TEST"), 0);
  EXPECT_EQ(buffer.description(), "Orders, revised");
  qv::db_close(q(), "FORM.FEX");
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// A continuous form saved without changes asks only for its end-of-form
// line, set on the editor's grid, and stores it in the catalog record.
TEST_F(SaveScenario, AContinuousFormSetsItsEndOfFormLine) {
  make_form("form TEST\nfeed-type C\nblank 1 10 10 \"Customer\" L Y Y E\n");
  q().layout_save.save_step = 0;
  q().designer.cursor_row = 1;
  const auto copies_before = records_of("TEST.FE");
  bool saved = false;
  s.keys("y Down Down Up Down Enter");
  EXPECT_TRUE(s.call([&] { saved = qv::save_layout(q()); }));
  EXPECT_TRUE(saved);
  records::FormIndexRecord r;
  qv::db_open(q(), "FORM.FEX", r.bytes, -1);
  ASSERT_EQ(qv::db_get_equal(q(), "FORM.FEX", 0, "TEST"), 0);
  EXPECT_EQ(r.form_length(), 3);
  EXPECT_EQ(records_of("TEST.FE"), copies_before) << "the copies are not touched";
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

class CustomPlacements : public SaveScenario {
 public:
  // Customer at screen row 2, City at row 4 (both column 5), as the custom
  // screen editor saves them: placed in the layout, "_" in the screen file.
  void place_and_write_screen() {
    qv::ScreenImage& image = q().custom_screen.image;
    image.clear(0x07);
    for (const char* name : {"Customer", "City"}) {
      records::BlankRecord& b = table()[position_of(name)];
      b.set_on_custom_screen(1);
      b.set_screen_row(std::string(name) == "City" ? 4 : 2);
      b.set_screen_col(5);
      for (int k = 0; k < b.length(); ++k) image.set(b.screen_row(), 5 + k, '_', 0x1F);
    }
    ASSERT_TRUE(qv::write_custom_screen_image(q(), "TEST.cus"));
  }
  bool placed(const std::string& name) { return table()[position_of(name)].on_custom_screen() != 0; }
};

// The screen read back holds the blanks' own "_" cells: they are not
// taken for another blank's, so saving again keeps every placement.
TEST_F(CustomPlacements, SavingTwiceKeepsThem) {
  make_form();
  place_and_write_screen();
  ASSERT_TRUE(save("n"));
  EXPECT_TRUE(placed("Customer"));
  EXPECT_TRUE(placed("City"));
  ASSERT_TRUE(save("n"));
  EXPECT_TRUE(placed("Customer"));
  EXPECT_TRUE(placed("City"));
  EXPECT_EQ(table()[position_of("Customer")].entry_position(), 1);
  EXPECT_EQ(table()[position_of("City")].entry_position(), 2);
  for (const auto& b : stored_layout("TEST.FEL")) EXPECT_EQ(b.on_custom_screen() != 0, b.name() != "Amount") << b.name();
  EXPECT_EQ(q().layout_save.save_step, 0);
}

TEST_F(CustomPlacements, ABlankBelowTheScreenOrOverAnotherIsTakenOff) {
  make_form();
  place_and_write_screen();
  records::BlankRecord& amount = table()[position_of("Amount")];
  amount.set_on_custom_screen(1);
  amount.set_screen_row(250);
  amount.set_screen_col(5);
  records::BlankRecord& city = table()[position_of("City")];
  city.set_screen_row(2);  // onto Customer's cells
  ASSERT_TRUE(save("n"));
  EXPECT_TRUE(placed("Customer"));
  EXPECT_FALSE(placed("City"));
  EXPECT_FALSE(placed("Amount"));
  EXPECT_EQ(amount.screen_row(), 0);
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// Writing the custom screen back is a part of the save, not its end: the
// catalog record is still written after it.
TEST_F(CustomPlacements, TheCatalogIsWrittenAfterTheScreen) {
  make_form();
  place_and_write_screen();
  q().index.record.set_description("Orders on screen");
  ASSERT_TRUE(save("n"));
  records::FormIndexRecord r;
  qv::db_open(q(), "FORM.FEX", r.bytes, -1);
  ASSERT_EQ(qv::db_get_equal(q(), "FORM.FEX", 0, "TEST"), 0);
  EXPECT_EQ(r.description(), "Orders on screen");
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// The new layout cannot be written (something that is no file stands where
// it is written first): the old layout stays whole, the blanks keep the
// places the copies were read with, and the next save does it all again.
TEST_F(SaveScenario, ALayoutThatCannotBeWrittenLeavesTheOldOneAndTheNextSaveWorks) {
  make_form();
  const uint16_t city = table()[position_of("City")].data_offset();
  set_length(*this, "City", 12);
  std::filesystem::create_directories(s.dir() / "TEST.FEW" / "in the way");
  EXPECT_FALSE(save("n Enter"));  // keep the copies; acknowledge message 12
  EXPECT_EQ(table()[position_of("City")].data_offset(), city);
  EXPECT_EQ(stored_layout("TEST.FEL")[1].length(), 8);
  expect_copies_read(stored_copies());
  EXPECT_EQ(q().layout_save.save_step, 1);

  std::filesystem::remove_all(s.dir() / "TEST.FEW");
  EXPECT_TRUE(save("n"));
  EXPECT_EQ(stored_layout("TEST.FEL")[1].length(), 12);
  expect_copies_read(stored_copies());
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// The save writes the screen image back and nothing else of the custom
// screen: the form's page marks stay as they are stored, whatever the page
// table in memory holds.
TEST_F(CustomPlacements, TheSaveLeavesThePageMarksFileAlone) {
  make_form();
  place_and_write_screen();
  s.write_file("TEST.FEP", "kept as it is");
  q().entry.page_count = 0;
  ASSERT_TRUE(save("n"));
  EXPECT_EQ(s.read_file("TEST.FEP"), "kept as it is");
  EXPECT_EQ(q().layout_save.save_step, 0);
}

}  // namespace
}  // namespace designer_scenarios
