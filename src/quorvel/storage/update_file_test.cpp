/*
 * Runs the merge of an update file, FORM.UPD, into the form index, FORM.FEX, and checks both files
 * afterwards. Tests write their starting records to disk, run the merge through the harness
 * session and read the index back, so they judge the stored result and not the state in memory.
 * Between them they pin down when FORM.UPD survives: it is gone once its records have all been
 * merged, and it stays when it is empty or holds a refused record.
 */
#include <gtest/gtest.h>

#include "quorvel/storage/form_index.h"
#include "quorvel/storage/storage_test_fixtures.h"

namespace qv {
namespace {

using records::FormIndexRecord;
using storage_test::form_index_spec;
using storage_test::make_form;
using storage_test::read_database;
using storage_test::write_database;

struct UpdateFileTest : ::testing::Test {
  harness::Session s;
  // Bound to the program inside s, so s must stay declared first: members are initialised in
  // declaration order.
  Quorvel& q = s.program();
  void SetUp() override { q.shell.form_index_path = "FORM.FEX"; }

  void write_index(const std::vector<FormIndexRecord>& forms) {
    write_database(q, "FORM.FEX", form_index_spec(), forms);
  }
  void write_update(const std::vector<FormIndexRecord>& forms) {
    write_database(q, "FORM.UPD", form_index_spec(), forms);
  }
  // Opens the index as start-up does, merges, closes the index.
  void merge(const std::string& keys = "") {
    // A failed ASSERT returns from this helper only; the calling test runs on to its own checks.
    ASSERT_EQ(open_form_index(q), 0);
    // The keys answer the messages that refused records raise, so they must be queued before the
    // call starts.
    if (!keys.empty()) s.keys(keys);
    ASSERT_TRUE(s.call([&] { apply_update_file(q); })) << s.row(24);
    db_close(q, "FORM.FEX");
  }
  std::vector<std::string> index_names() {
    std::vector<std::string> names;
    for (const auto& f : read_database<FormIndexRecord>(q, "FORM.FEX")) names.push_back(f.name());
    return names;
  }
};

// The fill goes in first because the setters then overwrite their own fields. The bytes no setter
// touches keep the fill, which exposes a merge that copies only the fields it knows.
FormIndexRecord every_byte_set(const std::string& name, uint8_t fill) {
  FormIndexRecord f;
  f.bytes.fill(fill);
  f.set_name(name);
  f.set_custom_screen(1);
  f.set_custom_printing(1);
  return f;
}

TEST_F(UpdateFileTest, NoUpdateFileLeavesTheIndexAndTheFileTableAlone) {
  write_index({make_form("ACME")});
  merge();
  EXPECT_EQ(index_names(), std::vector<std::string>{"ACME"});
  // A slot still in use here would mean the merge left a file open.
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free());
}

TEST_F(UpdateFileTest, EmptyUpdateFileIsKept) {
  write_index({make_form("ACME")});
  write_update({});
  merge();
  EXPECT_TRUE(s.file_exists("FORM.UPD"));
  EXPECT_EQ(index_names(), std::vector<std::string>{"ACME"});
}

TEST_F(UpdateFileTest, RecordsReplaceFormsFieldByFieldAndNewOnesAreAdded) {
  FormIndexRecord old_acme = make_form("ACME", "old description");
  old_acme.set_copies_to_keep("10");
  write_index({old_acme, make_form("KEEP", "untouched")});
  const FormIndexRecord new_acme = every_byte_set("ACME", 0x5A);
  const FormIndexRecord added = every_byte_set("NEW", 0x33);
  write_update({new_acme, added});

  merge();

  EXPECT_FALSE(s.file_exists("FORM.UPD"));
  auto forms = read_database<FormIndexRecord>(q, "FORM.FEX");
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0].bytes, new_acme.bytes) << "every byte, reserved ones and flags included";
  EXPECT_EQ(forms[1].description(), "untouched");
  EXPECT_EQ(forms[2].bytes, added.bytes);
}

TEST_F(UpdateFileTest, FormsAreListedInByteOrderOfTheName) {
  write_index({});
  std::vector<FormIndexRecord> update;
  // In ASCII these names begin with 23h, 39h, 40h, 41h, 5Ah and 5Fh once sorted, so the underscore
  // comes after the capitals.
  for (const char* n : {"_Z", "ZZ", "A1", "@B", "#X", "9"}) update.push_back(make_form(n));
  write_update(update);
  merge();
  EXPECT_EQ(index_names(), (std::vector<std::string>{"#X", "9", "@B", "A1", "ZZ", "_Z"}));
}

TEST_F(UpdateFileTest, RecordsWithUnfitNamesAreRefusedAndTheFileIsKept) {
  write_index({});
  FormIndexRecord unnamed;
  write_update({make_form("../X"), make_form("A/B"), make_form("GOOD"), make_form("low"), unnamed});

  // One Enter for each of the four refused records; GOOD raises no message.
  merge("Enter Enter Enter Enter");

  EXPECT_EQ(index_names(), std::vector<std::string>{"GOOD"});
  EXPECT_TRUE(s.file_exists("FORM.UPD")) << "refused forms stay for the next start";
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free());
}

TEST_F(UpdateFileTest, RefusedRecordShowsMessage16WithStatus11) {
  write_index({});
  write_update({make_form("A/B")});
  ASSERT_EQ(open_form_index(q), 0);
  // No key is queued, so the call is left waiting at the message and returns false, with row 24
  // still showing it.
  EXPECT_FALSE(s.call([&] { apply_update_file(q); }));
  EXPECT_NE(s.row(24).find("Error trying to add a new form index"), std::string::npos) << s.row(24);
  EXPECT_NE(s.row(24).find("11"), std::string::npos) << s.row(24);
}

TEST_F(UpdateFileTest, MergedAgainAfterTheRefusedRecordsWereMended) {
  write_index({});
  write_update({make_form("A/B"), make_form("GOOD")});
  merge("Enter");
  ASSERT_TRUE(s.file_exists("FORM.UPD"));

  // Mend the refused record in place.
  FormIndexRecord buffer;
  // Opening ties buffer to the file: the later calls take no record, so db_get_equal fills it and
  // db_insert stores what it then holds.
  ASSERT_EQ(db_open(q, "FORM.UPD", buffer.bytes, -1), 0);
  ASSERT_EQ(db_get_equal(q, "FORM.UPD", 0, "A/B"), 0);
  ASSERT_EQ(db_delete(q, "FORM.UPD"), 0);
  buffer.set_name("A_B");
  ASSERT_EQ(db_insert(q, "FORM.UPD"), 0);
  db_close(q, "FORM.UPD");

  merge();
  EXPECT_FALSE(s.file_exists("FORM.UPD"));
  EXPECT_EQ(index_names(), (std::vector<std::string>{"A_B", "GOOD"}));
}

}  // namespace
}  // namespace qv
