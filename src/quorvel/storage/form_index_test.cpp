/*
 * Checks the form index functions against real files in a harness session. A test opens the index,
 * fills q.index.record, sets the current form name and index_state, and then saves; the state
 * chooses insert or update, and the name chooses the record read back. Calls that may show a
 * message run inside s.call, which gives false when the program stops to wait for a key. The
 * message is then looked for on screen row 24.
 */
#include <gtest/gtest.h>

#include "quorvel/storage/form_index.h"
#include "quorvel/storage/storage_test_fixtures.h"

namespace qv {
namespace {

using records::FormIndexRecord;
using storage_test::make_form;
using storage_test::read_database;

struct FormIndexTest : ::testing::Test {
  harness::Session s;
  // Refers into s, so s has to stay declared before it.
  Quorvel& q = s.program();
  void SetUp() override { q.shell.form_index_path = q.shell.data_dir + "FORM.FEX"; }
  void set_current(const std::string& name) {
    // Clearing first keeps the tail of a longer earlier name from surviving behind a shorter one.
    q.index.current_form.fill(0);
    name.copy(q.index.current_form.data(), 8);
  }
};

TEST_F(FormIndexTest, OpenCreatesAMissingIndexAndOpensAnExistingOne) {
  EXPECT_FALSE(s.file_exists("FORM.FEX"));
  EXPECT_EQ(open_form_index(q), 0);
  EXPECT_TRUE(s.file_exists("FORM.FEX"));
  // 9 means the index was created without records.
  EXPECT_EQ(db_get_first(q, "FORM.FEX", 0), 9);
  EXPECT_EQ(open_form_index(q), 0);
  db_close(q, "FORM.FEX");
}

TEST_F(FormIndexTest, OpenInADataDirectoryThatDoesNotExistFails) {
  q.shell.data_dir = "NOWHERE\\";
  q.shell.form_index_path = "NOWHERE\\FORM.FEX";
  int16_t st = open_form_index(q);
  // The open must not turn into a success by way of creating the file.
  EXPECT_NE(st, 0);
}

TEST_F(FormIndexTest, SaveInsertsThenUpdatesAndReadsBack) {
  ASSERT_EQ(open_form_index(q), 0);
  q.index.record = make_form("ACME", "Invoice");
  set_current("ACME");
  q.shell.index_state = 1;
  ASSERT_TRUE(s.call([&] { EXPECT_EQ(save_form(q), 0); }));
  EXPECT_EQ(q.shell.index_state, 2);

  q.index.record.set_description("Invoice, second edition");
  q.index.record.set_custom_screen(1);
  // The state is now 2, so this save updates the record that the first save's read-back left
  // current.
  ASSERT_TRUE(s.call([&] { EXPECT_EQ(save_form(q), 0); }));
  // After this the description and the screen flag can only come from the file.
  q.index.record.clear();
  ASSERT_EQ(read_form(q, "ACME"), 0);
  EXPECT_EQ(q.index.record.description(), "Invoice, second edition");
  EXPECT_EQ(q.index.record.custom_screen(), 1);
  db_close(q, "FORM.FEX");
  // One record shows that the second save replaced the first and did not add to it.
  EXPECT_EQ(read_database<FormIndexRecord>(q, "FORM.FEX").size(), 1u);
}

TEST_F(FormIndexTest, FailedInsertShowsMessage16AndKeepsTheBuffer) {
  ASSERT_EQ(open_form_index(q), 0);
  q.index.record = make_form("ACME", "first");
  set_current("ACME");
  q.shell.index_state = 1;
  ASSERT_TRUE(s.call([&] { save_form(q); }));

  // Key 0 is unique, so a second insert of ACME fails with status 5, which the message must also
  // show.
  q.index.record = make_form("ACME", "second");
  q.shell.index_state = 1;
  int16_t st = -1;
  EXPECT_FALSE(s.call([&] { st = save_form(q); }));  // stops at the message's key wait
  EXPECT_NE(s.row(24).find("Error trying to add a new form index"), std::string::npos) << s.row(24);
  EXPECT_NE(s.row(24).find("5"), std::string::npos) << s.row(24);
  // Still 1, so the save repeated below tries the insert again.
  EXPECT_EQ(q.shell.index_state, 1);
  EXPECT_EQ(q.index.record.description(), "second");

  // Queued before the call, the key ends the message's wait, and save_form can return its status.
  s.keys("Enter");
  ASSERT_TRUE(s.call([&] { st = save_form(q); }));
  EXPECT_EQ(st, 5);
}

TEST_F(FormIndexTest, FailedUpdateShowsMessage17) {
  ASSERT_EQ(open_form_index(q), 0);
  q.index.record = make_form("ACME");
  set_current("ACME");
  // State 2 leads straight to the update, so the failure comes from there and not from the
  // read-back.
  q.shell.index_state = 2;  // no current record to update
  EXPECT_FALSE(s.call([&] { save_form(q); }));
  EXPECT_NE(s.row(24).find("Error trying to revise the form index"), std::string::npos) << s.row(24);
}

TEST_F(FormIndexTest, ReadBackFailureShowsMessage1) {
  ASSERT_EQ(open_form_index(q), 0);
  q.index.record = make_form("ACME");
  // The insert succeeds as ACME, but the read-back asks for OTHER and finds nothing.
  set_current("OTHER");
  q.shell.index_state = 1;
  EXPECT_FALSE(s.call([&] { save_form(q); }));
  EXPECT_NE(s.row(24).find("Unable to access form index entry"), std::string::npos) << s.row(24);
}

TEST_F(FormIndexTest, DeleteRemovesTheNamedForm) {
  ASSERT_EQ(open_form_index(q), 0);
  for (const char* name : {"ONE", "TWO"}) {
    q.index.record = make_form(name);
    set_current(name);
    // Each save leaves the state at 2, so without this TWO would be sent as an update of ONE.
    q.shell.index_state = 1;
    ASSERT_TRUE(s.call([&] { save_form(q); }));
  }
  EXPECT_EQ(delete_form_record(q, "ONE"), 0);
  // The 4 comes from the read before the delete, so TWO is not deleted in its place.
  EXPECT_EQ(delete_form_record(q, "ONE"), 4);
  db_close(q, "FORM.FEX");
  auto left = read_database<FormIndexRecord>(q, "FORM.FEX");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name(), "TWO");
}

// Two programs on one data directory share the form index: each opens it,
// and a form one of them saves is read by the other at its next request.
TEST(FormIndexSharing, TwoProgramsOnOneDataDirectoryShareIt) {
  harness::Session first;
  harness::SessionOptions same_dir;
  same_dir.working_dir = first.dir().string();
  harness::Session second(same_dir);
  // The bare name leads both programs to one file, since they share a working directory.
  for (Quorvel* q : {&first.program(), &second.program()}) q->shell.form_index_path = "FORM.FEX";

  ASSERT_EQ(open_form_index(first.program()), 0);
  ASSERT_EQ(open_form_index(second.program()), 0);
  // Reading before the save shows that the later 0 is due to the new record.
  EXPECT_EQ(read_form(second.program(), "SHARED"), 4);
  Quorvel& q = first.program();
  q.index.record = make_form("SHARED");
  q.index.current_form.fill(0);
  std::copy_n("SHARED", 6, q.index.current_form.begin());
  q.shell.index_state = 1;
  ASSERT_TRUE(first.call([&] { save_form(q); }));
  EXPECT_EQ(read_form(second.program(), "SHARED"), 0) << "seen without reopening";
  EXPECT_EQ(second.program().index.record.name(), "SHARED");
  db_reset(first.program());
  db_reset(second.program());
}

TEST(FormName, AcceptableNames) {
  struct Case {
    std::string name;
    bool acceptable;
  };
  // The limits are tried from both sides: one character passes, none and nine fail. The name with
  // a NUL inside is given its length of 3, so that the NUL is really tested.
  const Case cases[] = {
      {"ACME", true},      {"#$%&@^_9", true}, {"A", true},         {"", false},
      {"ABCDEFGHI", false}, {"A/B", false},    {"/", false},        {"acme", false},
      {"A.B", false},      {"..", false},      {"A\\B", false},     {"A B", false},
      {"A:", false},       {std::string("A\0B", 3), false},          {"\xC4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(form_name_acceptable(c.name), c.acceptable) << c.name;
}

}  // namespace
}  // namespace qv
