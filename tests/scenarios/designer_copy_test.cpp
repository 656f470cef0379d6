// Copying a form with Copy > Current and deleting forms: what the new form's
// files hold, and that nothing of a failed copy or a deleted form stays.
#include <cstring>

#include "quorvel/catalog/catalog.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/page_mark_file.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/storage/file_spec.h"
#include "tests/scenarios/designer_save_fixture.h"
#include "tests/scenarios/scenario_forms.h"

namespace designer_scenarios {
namespace {

class CopyScenario : public SaveScenario {
 public:
  // Copy > Current from the form on the first row of the list to NEWF; the
  // keys after the definition answer the save and message 59.
  void copy_first_form(const std::string& answers) {
    q().shell.form_index_path = "FORM.FEX";
    s.call([&] { qv::show_form_list(q()); });
    s.keys("Enter").text("NEWF").keys("Enter Enter Enter Enter Enter Enter");
    if (!answers.empty()) s.keys(answers);
    EXPECT_TRUE(s.call([&] { qv::copy_form_here(q()); })) << "the copy waits for more keys";
    EXPECT_TRUE(s.keyboard().script_empty()) << "keys left over";
  }
  bool in_catalog(const std::string& name) {
    records::FormIndexRecord buffer;
    qv::db_open(q(), "FORM.FEX", buffer.bytes, -1);
    const bool found = qv::db_get_equal(q(), "FORM.FEX", 0, name) == 0;
    return found;
  }
  bool any_file_of(const std::string& name) {
    for (const char* ext : {".FEL", ".FE", ".FEC", ".FEP", ".cus", ".FEW"}) {
      if (s.file_exists(name + ext)) return true;
    }
    return false;
  }
  std::vector<uint16_t> offsets_in(const std::string& layout) {
    std::vector<uint16_t> out;
    for (const auto& b : stored_layout(layout)) out.push_back(b.data_offset());
    return out;
  }
};

// The source's values were placed out of table order by an earlier save
// that kept its copies; the copied records must still read the same.
TEST_F(CopyScenario, CopiedDataReadsTheSameThroughTheNewLayout) {
  make_form();
  table()[position_of("City")].set_length(12);
  ASSERT_TRUE(save("n"));
  ASSERT_EQ(offsets_in("TEST.FEL"), (std::vector<uint16_t>{12, 39, 32}));

  copy_first_form("y n");
  EXPECT_TRUE(in_catalog("NEWF"));
  EXPECT_EQ(offsets_in("NEWF.FEL"), offsets_in("TEST.FEL"));
  EXPECT_EQ(records_of("NEWF.FE").size(), 4u);
  EXPECT_EQ(records_of("NEWF.FE"), records_of("TEST.FE"));
  EXPECT_FALSE(s.file_exists("NEWF.FEW"));
  EXPECT_FALSE(q().layout_save.copying_form);
}

TEST_F(CopyScenario, DeclinedDataGivesTheNewFormAnEmptyDefaultCopy) {
  make_form();
  copy_first_form("n n");
  q().index.copies_path = "NEWF.FE";
  q().index.layout_path = "NEWF.FEL";
  expect_copies_read(only_an_empty_default());
}

TEST_F(CopyScenario, FilesLeftUnderTheNewNameAreRemovedFirst) {
  make_form();
  s.write_file("NEWF.cus", "an old screen of a form that is gone");
  copy_first_form("n n");
  EXPECT_TRUE(in_catalog("NEWF"));
  EXPECT_FALSE(s.file_exists("NEWF.cus"));
}

// A copy that fails leaves nothing under the new name, and nothing pending:
// the next save of another form is a normal one, with its questions.
TEST_F(CopyScenario, ARefusedCopyLeavesNoFilesAndTheNextSaveIsNormal) {
  formtext::BuildOptions options;
  options.index_file = "FORM.FEX";
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "",
                                        "form BAD\nblank 1 1 5 \"A\" L Y N E\nblank 2 1 5 \"B\" L Y N E\n", options)
                  .ok);
  // Two values on the same bytes: the copy's layout checks refuse it.
  records::BlankRecord r;
  ASSERT_EQ(qv::db_open(q(), "BAD.FEL", r.bytes, -1), 0);
  ASSERT_EQ(qv::db_get_first(q(), "BAD.FEL", 0), 0);
  for (int16_t st = qv::db_get_next(q(), "BAD.FEL"); st == 0; st = qv::db_get_next(q(), "BAD.FEL")) {
    r.set_data_offset(12);
    ASSERT_EQ(qv::db_update(q(), "BAD.FEL"), 0);
  }
  qv::db_close(q(), "BAD.FEL");

  std::string shown;
  q().shell.form_index_path = "FORM.FEX";
  s.call([&] { qv::show_form_list(q()); });
  // BAD is on the first row; Enter acknowledges the refusal.
  s.keys("Enter").text("NEWF").keys("Enter Enter Enter Enter Enter Enter");
  s.then([&] { shown = s.row(24); }).keys("Enter");
  EXPECT_TRUE(s.call([&] { qv::copy_form_here(q()); }));
  EXPECT_NE(shown.find("Error opening the form layout database"), std::string::npos) << shown;
  EXPECT_FALSE(in_catalog("NEWF"));
  EXPECT_FALSE(any_file_of("NEWF"));
  EXPECT_EQ(q().layout_save.save_step, 0);
  EXPECT_FALSE(q().layout_save.copying_form);

  make_form();
  add_blank(2, 5, "Note");
  EXPECT_TRUE(save("n"));  // asked, as a normal save asks
  expect_copies_read(stored_copies());
}

TEST_F(CopyScenario, DeleteRemovesEveryFileButTheMergeFile) {
  make_form();
  copy_first_form("y n");
  ASSERT_TRUE(s.file_exists("NEWF.FE"));
  s.write_file("NEWF.FEA", "merge data of the user");
  s.write_file("NEWF.cus", "a screen");
  q().shell.pending_command = 100;  // the designer was the last command
  q().shell.form_index_path = "FORM.FEX";
  s.call([&] { qv::show_form_list(q()); });
  s.keys("Enter y");  // NEWF is on the first row
  EXPECT_TRUE(s.call([&] { qv::delete_form(q()); }));
  EXPECT_FALSE(in_catalog("NEWF"));
  EXPECT_FALSE(any_file_of("NEWF"));
  EXPECT_TRUE(s.file_exists("NEWF.FEA"));
  EXPECT_TRUE(in_catalog("TEST"));
  EXPECT_TRUE(s.file_exists("TEST.FE"));
  EXPECT_NE(q().shell.pending_command, 100);
}

TEST_F(CopyScenario, TypedNamesKeepOnlyFileNameCharacters) {
  make_form();
  q().shell.form_index_path = "FORM.FEX";
  s.call([&] { qv::show_form_list(q()); });
  s.keys("Enter").text("a/b c").keys("Enter Enter Enter Enter Enter Enter n n");
  EXPECT_TRUE(s.call([&] { qv::copy_form_here(q()); }));
  EXPECT_TRUE(in_catalog("A_B_C"));
  EXPECT_TRUE(s.file_exists("A_B_C.FEL"));
}

TEST_F(CopyScenario, AnEmptyNameIsRefused) {
  make_form();
  q().shell.form_index_path = "FORM.FEX";
  s.call([&] { qv::show_form_list(q()); });
  // The name cleared: Enter stays in the field; Esc then abandons.
  s.keys("Enter Del Del Del Del Enter Esc");
  EXPECT_TRUE(s.call([&] { qv::copy_form_here(q()); }));
  EXPECT_FALSE(in_catalog(""));
  EXPECT_FALSE(s.file_exists(".FEL"));
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// The new copies database refuses a record (here: its stamp key takes no
// duplicates and the source has two copies saved in the same minute): the
// failure is shown with its status and the copy is reported as failed,
// never as copied.
TEST_F(CopyScenario, AnInsertThatFailsFailsTheDataCopy) {
  make_form();
  qv::CopyBuffer& c = q().copy;
  ASSERT_EQ(qv::db_open(q(), "TEST.FE", {c.bytes.data(), c.bytes.size()}, -1), 0);
  c.clear();
  c.set_stamp("90010110:00");
  ASSERT_EQ(qv::db_insert(q(), "TEST.FE"), 0);
  qv::db_close(q(), "TEST.FE");
  std::vector<uint8_t> spec = qv::file_specification(qv::kCopyRecordSize, 4096, {{1, 12, qv::key_flags::kUnique}});
  ASSERT_EQ(qv::db_create(q(), "NEWF.FE", spec), 0);
  q().index.copies_path = "NEWF.FE";
  q().layout_save.source_dir = "";
  q().layout_save.source_form = "TEST";
  std::string shown;
  qv::DataCopy result = qv::DataCopy::kCopiedWithDefault;
  s.keys("y").then([&] { shown = s.row(24); }).keys("Enter");
  EXPECT_TRUE(s.call([&] { result = qv::copy_form_data(q()); }));
  EXPECT_EQ(result, qv::DataCopy::kFailed);
  EXPECT_NE(shown.find("Error while trying to add a new form copy to database"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(77, 2), "5 ") << shown;  // the status
  qv::db_close(q(), "NEWF.FE");
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

class CopyFromScenario : public CopyScenario {
 public:
  // A form OTHER in the directory "other", listed in its FORM.UPD only.
  void make_other_directory() {
    std::filesystem::create_directories(s.dir() / "other");
    formtext::BuildResult built = formtext::build_form_text(
        s.machine().recman(), "other/", "form OTHER\ndescription \"Elsewhere\"\nblank 2 5 7 \"Part\" L Y Y E\n");
    ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors[0]);
    ASSERT_TRUE(s.file_exists("other/FORM.UPD"));
  }
  void copy_from(const std::string& typed, const std::string& after) {
    q().shell.form_index_path = "FORM.FEX";
    s.call([&] { qv::show_form_list(q()); });
    s.text(typed).keys("Enter");
    if (!after.empty()) s.keys(after);
    EXPECT_TRUE(s.call([&] { qv::copy_form_from(q()); })) << "the copy waits for more keys:\n" << s.screen_text();
    EXPECT_TRUE(s.keyboard().script_empty()) << "keys left over";
  }
  bool any_slot_names(const std::string& part) {
    for (const auto& slot : q().files.slots) {
      if (!slot.free() && std::string(slot.name.data()).find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(CopyFromScenario, AFormListedInTheOtherUpdateFileIsCopiedHere) {
  make_form();
  make_other_directory();
  const std::string update_file = s.read_file("other/FORM.UPD");
  // OTHER on the first row of that list; its name typed over; no data; no editor.
  copy_from("other", "Enter C O P I E D Enter Enter Enter Enter Enter Enter n n");
  EXPECT_TRUE(in_catalog("COPIED"));
  EXPECT_TRUE(s.file_exists("COPIED.FEL"));
  EXPECT_EQ(stored_layout("COPIED.FEL").size(), 1u);
  // The other directory is only read, and nothing of it stays open.
  EXPECT_EQ(s.read_file("other/FORM.UPD"), update_file);
  EXPECT_FALSE(s.file_exists("other/FORM.FEX"));
  EXPECT_FALSE(s.file_exists("other/COPIED.FEL"));
  EXPECT_FALSE(any_slot_names("other"));
  EXPECT_EQ(q().shell.data_dir, "");
  EXPECT_EQ(q().shell.form_index_path, "FORM.FEX");
}

TEST_F(CopyFromScenario, ADirectoryWithoutACatalogGetsNoFileCreated) {
  make_form();
  std::filesystem::create_directories(s.dir() / "empty");
  copy_from("empty", "Enter");  // acknowledges the message
  EXPECT_FALSE(s.file_exists("empty/FORM.UPD"));
  EXPECT_FALSE(s.file_exists("empty/FORM.FEX"));
  EXPECT_EQ(q().shell.data_dir, "");
}

// The directory field takes 65 characters, so that with the separator
// added the directory still fits its 67.
TEST_F(CopyFromScenario, TheDirectoryTypedStopsAtSixtyFiveCharacters) {
  make_form();
  std::string shown;
  q().shell.form_index_path = "FORM.FEX";
  s.call([&] { qv::show_form_list(q()); });
  s.text(std::string(70, 'd')).then([&] { shown = s.row(24); }).keys("Esc");
  EXPECT_TRUE(s.call([&] { qv::copy_form_from(q()); }));
  EXPECT_EQ(q().layout_save.source_dir, std::string(65, 'd') + "\\");
  EXPECT_EQ(q().shell.data_dir, "");
}

// Only a single letter is a drive; "." and a lone separator are directories
// as on the command line.
TEST_F(CopyFromScenario, OnlyASingleLetterTypedIsADrive) {
  make_form();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"d", "d:"}, {".", ".\\"}, {"\\", "\\"}, {"/", "/"}, {"..", "..\\"}};
  for (const auto& [typed, expected] : cases) {
    q().shell.form_index_path = "FORM.FEX";
    s.call([&] { qv::show_form_list(q()); });
    s.text(typed).keys("Esc");
    EXPECT_TRUE(s.call([&] { qv::copy_form_from(q()); }));
    EXPECT_EQ(q().layout_save.source_dir, expected) << "typed " << typed;
  }
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

TEST_F(CopyScenario, ASourceWithoutADefaultCopyStillGivesTheCopyOne) {
  make_form();
  qv::CopyBuffer& c = q().copy;
  ASSERT_EQ(qv::db_open(q(), "TEST.FE", {c.bytes.data(), c.bytes.size()}, -1), 0);
  ASSERT_EQ(qv::db_get_equal(q(), "TEST.FE", 0, "DEFAULT"), 0);
  ASSERT_EQ(qv::db_delete(q(), "TEST.FE"), 0);
  qv::db_close(q(), "TEST.FE");
  copy_first_form("y n");
  q().index.copies_path = "NEWF.FE";
  q().index.layout_path = "NEWF.FEL";
  std::vector<CopyValues> expected(stored_copies().begin(), stored_copies().end() - 1);
  expected.push_back({{"", "DEFAULT"}});
  expect_copies_read(expected);
}

// Y to message 59 takes the new form into use as Use does and opens the
// layout editor on it; any other key leaves the form list.
TEST_F(CopyScenario, EditingTheNewLayoutIsOfferedAfterTheCopy) {
  make_form();
  copy_first_form("n y Esc");  // Esc leaves the editor
  EXPECT_EQ(q().shell.start_menu, 1);
  EXPECT_EQ(q().shell.pending_command, 100);
  EXPECT_EQ(q().index.current_form_name(), "NEWF");
  EXPECT_EQ(q().shell.index_state, 2);
  EXPECT_EQ(q().index.layout_path, "NEWF.FEL");
  EXPECT_EQ(q().blanks.blank_count, 3);
  EXPECT_EQ(q().index.record.name(), "NEWF");
}

TEST_F(CopyScenario, EnterAtTheEditQuestionMeansNo) {
  make_form();
  copy_first_form("n Enter");
  EXPECT_TRUE(in_catalog("NEWF"));
  EXPECT_EQ(q().blanks.blank_count, 0);  // the form list, drawn again, holds no form
  EXPECT_NE(s.row(2).find("Form Name"), std::string::npos);
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// A form without blanks is where a new form starts: its copy is an empty
// form of its own, with an empty default copy, ready for the designer.
TEST_F(CopyScenario, AnEmptyFormCopiesIntoANewEmptyForm) {
  formtext::BuildOptions options;
  options.index_file = "FORM.FEX";
  ASSERT_TRUE(formtext::build_form_text(s.machine().recman(), "", "form VOID\ndescription \"New form\"\n", options).ok);
  copy_first_form("n n");  // no data to copy; no editor now
  EXPECT_TRUE(in_catalog("NEWF"));
  EXPECT_TRUE(s.file_exists("NEWF.FEL"));
  EXPECT_EQ(stored_layout("NEWF.FEL").size(), 0u);
  q().index.copies_path = "NEWF.FE";
  q().index.layout_path = "NEWF.FEL";
  expect_copies_read(only_an_empty_default());
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// The whole program: Copy > Current, the designer on the new form, then
// Delete of that form. Nothing of it stays, and Esc on the main menu does
// not take the designer back to a form that is gone.
TEST(DesignerProgram, ACopyEditedThenDeletedLeavesNoFile) {
  harness::Session s;
  scenario_forms::add_form(s, kThreeBlankForm);
  s.ahead("Space");                                    // the title screen
  s.keys("c c Enter").text("NEWF").keys("Enter Enter Enter Enter Enter Enter");
  s.keys("n y");                                       // no data; edit the new layout
  s.keys("Esc");                                       // leave the unchanged layout
  s.keys("d Enter y");                                 // Delete NEWF, on the first row
  s.keys("Esc");                                       // Esc on the main menu
  EXPECT_EQ(s.run(), -1);
  for (const char* ext : {".FEL", ".FE", ".FEC", ".FEP", ".cus", ".FEW"}) {
    EXPECT_FALSE(s.file_exists(std::string("NEWF") + ext)) << ext;
  }
  EXPECT_TRUE(s.file_exists("TEST.FEL"));
  EXPECT_NE(s.program().shell.pending_command, 100);
  EXPECT_NE(s.row(2).find("Form Name"), std::string::npos) << s.screen_text();
  EXPECT_EQ(s.row(4).find("NEWF"), std::string::npos) << s.screen_text();
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

// The copy's calculations go into the new form's file; the source's file
// stays as it was.
TEST_F(CopyScenario, CalculationsAreCopiedIntoTheNewFormsFile) {
  make_form();
  records::CalcDef def;
  def.set_target(records::make_blank_key(5, 10));
  def.set_precision('0');
  def.set_formula("F1*2");
  def.set_variable(0, records::make_blank_key(3, 10));
  scenario_forms::add_calc_file(s, "TEST", {def});
  const std::vector<records::CalcDef> before = [&] {
    std::vector<records::CalcDef> out;
    records::CalcDef b;
    qv::db_open(q(), "TEST.FEC", b.bytes, -1);
    for (int16_t st = qv::db_get_first(q(), "TEST.FEC", 0); st == 0; st = qv::db_get_next(q(), "TEST.FEC")) out.push_back(b);
    qv::db_close(q(), "TEST.FEC");
    return out;
  }();
  ASSERT_EQ(before.size(), 1u);
  const std::string source_file = s.read_file("TEST.FEC");
  copy_first_form("n n");
  EXPECT_EQ(s.read_file("TEST.FEC"), source_file) << "the source's file is not written";
  for (const char* file : {"TEST.FEC", "NEWF.FEC"}) {
    std::vector<records::CalcDef> out;
    records::CalcDef b;
    ASSERT_EQ(qv::db_open(q(), file, b.bytes, -1), 0) << file;
    for (int16_t st = qv::db_get_first(q(), file, 0); st == 0; st = qv::db_get_next(q(), file)) out.push_back(b);
    qv::db_close(q(), file);
    ASSERT_EQ(out.size(), 1u) << file;
    // The definition byte for byte; its state byte is the saving's own.
    for (std::size_t i = 0; i < records::CalcDef::kCalcState; ++i) {
      EXPECT_EQ(out[0].bytes[i], before[0].bytes[i]) << file << " byte " << i;
    }
  }
}

}  // namespace
}  // namespace designer_scenarios

namespace designer_scenarios {
namespace {

void set_marks(qv::Quorvel& q, std::initializer_list<int16_t> tops) {
  q.entry.page_table.fill(qv::PageMark{});
  int i = 0;
  for (int16_t top : tops) q.entry.page_table[static_cast<std::size_t>(i++)].top_row = top;
  q.entry.page_count = static_cast<int16_t>(i);
}

// The new form gets the source's custom screen and the source's page marks,
// whatever form's marks were in memory before.
TEST_F(CopyScenario, TheSourcesScreenAndPageMarksAreCopied) {
  make_form();
  q().custom_screen.image.clear(0x07);
  q().custom_screen.image.set(0, 0, 'A', 0x1E);
  ASSERT_TRUE(qv::write_custom_screen_image(q(), "TEST.CUS"));
  set_marks(q(), {0, 21});
  q().index.pagemark_path = "TEST.FEP";
  ASSERT_TRUE(qv::save_page_marks(q()));
  set_marks(q(), {0, 40, 80});  // another form's, shown before the copy

  copy_first_form("n n");
  EXPECT_EQ(s.read_file("NEWF.CUS"), s.read_file("TEST.CUS"));
  q().index.pagemark_path = "NEWF.FEP";
  qv::load_page_marks(q());
  ASSERT_EQ(q().entry.page_count, 2);
  EXPECT_EQ(q().entry.page_table[1].top_row, 21);
}

}  // namespace
}  // namespace designer_scenarios
