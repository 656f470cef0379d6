// Two clerks on one data directory: two programs, each with its own record
// manager, using the same form's copies and the same catalog at once; and a
// program killed in the middle of its saves. Each on SQLite files and on a
// server schema (QV_TEST_POSTGRES_URL; skipped without one, failing under CI=1).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"
#include "quorvel/catalog/catalog.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "tests/harness/harness.h"
#include "tests/scenarios/designer_save_fixture.h"
#include "tools/qvform/form_files.h"
#include "tools/qvform/form_text.h"

namespace {

// Place of the Customer value within a copy's data, which the helpers below read and write
// directly instead of typing into the field. It holds only for the layout in kForm, so a change to
// the blanks there has to be matched here.
constexpr uint16_t kCustomerOffset = 12;

// Two texts in one: Clerk::select_form parses it straight into a program's memory, and the form
// list test builds it into the catalog, where "Test form" is the text looked for on screen.
const char* const kForm =
    "form TEST\n"
    "description \"Test form\"\n"
    "copies-to-keep none\n"
    "blank 2 10 30 \"Customer\" L Y Y E\n"
    "blank 3 10 8 \"Date\" D Y N E\n";

bool shows(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

using platform::recman_test::Backend;
using platform::recman_test::TestDatabase;

harness::SessionOptions on_backend(const TestDatabase& database) {
  harness::SessionOptions options;
  options.database = database.choice;
  return options;
}

// Giving a second session the directory of a first one makes both work on the same files; on a
// server the shared TestDatabase choice also gives them the same schema.
harness::SessionOptions in_directory(const std::filesystem::path& dir, const TestDatabase& database) {
  harness::SessionOptions options = on_backend(database);
  options.working_dir = dir.string();
  return options;
}

// One clerk: a program of its own with the form taken into use as
// selecting it leaves the program.
class Clerk {
 public:
  explicit Clerk(const TestDatabase& database) : s(on_backend(database)) {}
  Clerk(const std::filesystem::path& dir, const TestDatabase& database) : s(in_directory(dir, database)) {}

  qv::Quorvel& q() { return s.program(); }
  // Fills the program's form record and blank table by hand, then opens the copies. A failed parse
  // ends only this helper, not the test that called it.
  void select_form() {
    std::vector<formtext::TextError> errors;
    formtext::FormDescription d = formtext::parse_form_text(kForm, errors);
    ASSERT_TRUE(errors.empty());
    q().index.record = d.form;
    qv::clear_table(q().blanks);
    for (std::size_t i = 0; i < d.blanks.size(); ++i) q().blanks[static_cast<int>(i)] = d.blanks[i];
    q().blanks.blank_count = static_cast<int16_t>(d.blanks.size());
    // Set after the blanks and their count are in place, since the table is all that is handed
    // over to find the end by.
    qv::set_end_marker(q().blanks);
    q().index.copies_path = d.form.name() + ".FE";
    // Zero before the open, so that a nonzero state afterwards shows that open_copies got
    // somewhere; the two-process test relies on this.
    q().shell.copy_state = 0;
    s.call([&] { qv::open_copies(q()); });
  }
  // Runs one command to its end; messages take the keys given, and the
  // bottom line as the first of them found it is kept.
  void run(void (*command)(qv::Quorvel&), std::string_view keys = "") {
    // The step that reads row 24 is queued ahead of the keys, so it sees the line before the first
    // key is taken. With "y Enter" that is the line y answers, not the later one Enter answers.
    // Without keys nothing is queued and message_seen keeps its value from an earlier run.
    if (!keys.empty()) {
      s.then([&] { message_seen = s.row(24); });
      s.keys(keys);
    }
    s.call([&] { command(q()); });
  }
  void type_customer(const std::string& v) {
    // Clears the 30 characters of the blank and the zero byte after them, so a shorter name leaves
    // no tail of the longer one before it. Names given here must fit in 30 characters.
    std::memset(q().copy.value(kCustomerOffset), 0, 31);
    std::memcpy(q().copy.value(kCustomerOffset), v.data(), v.size());
  }
  std::string customer() { return q().copy.value(kCustomerOffset); }
  void add_and_save(const std::string& customer_name) {
    // The clock is this session's own, so advancing it does not move the other clerk's time.
    s.clock().advance_ms(60'000);  // each copy a minute after the one before
    run(qv::add_copy);
    type_customer(customer_name);
    run(qv::save_copy);
  }
  // Customers of the stored copies in stamp order, the default copy left out.
  std::vector<std::string> stored_customers() {
    // The walk reads each record into the program's copy buffer, so what the clerk was editing is
    // set aside and put back at the end. Only the buffer is restored here, not the place in the
    // file. Any nonzero status ends the walk, an error just as much as the end of the file.
    qv::CopyBuffer keep = q().copy;
    std::vector<std::string> out;
    const std::string& path = q().index.copies_path;
    for (int16_t st = qv::db_get_first(q(), path, 0); st == 0; st = qv::db_get_next(q(), path)) {
      if (q().copy.stamp() != "DEFAULT") out.emplace_back(q().copy.value(kCustomerOffset));
    }
    q().copy = keep;
    return out;
  }

  harness::Session s;
  std::string message_seen;
};

// The backend of a test and, on the server, its schema (dropped at the end).
class OnBackend : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { database.require(); }
  TestDatabase database{GetParam()};
};

class TwoClerks : public OnBackend {
 protected:
  void SetUp() override {
    OnBackend::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so without this
    // check the clerks would be started on a server that is not there.
    if (IsSkipped() || HasFatalFailure()) return;
    first = std::make_unique<Clerk>(database);
    second = std::make_unique<Clerk>(first->s.dir(), database);
  }
  // Destroyed in reverse order, second before first, so the clerk working in the other's directory
  // goes first. Both go before the database member of the base class.
  std::unique_ptr<Clerk> first, second;
};

TEST_P(TwoClerks, OneSavesCopiesWhileTheOtherPagesThroughAndSeesEachNewOne) {
  first->select_form();
  second->select_form();
  first->add_and_save("ONE");
  second->run(qv::first_copy);
  EXPECT_EQ(second->customer(), "ONE");
  for (const char* name : {"TWO", "THREE", "FOUR"}) {
    first->add_and_save(name);
    second->run(qv::next_copy);
    EXPECT_EQ(second->customer(), name) << "the copy just saved by the other clerk";
  }
  // No fifth copy exists, so the command gives its message, and after Enter the buffer is expected
  // to hold the first copy again, not FOUR.
  second->run(qv::next_copy, "Enter");
  EXPECT_PRED2(shows, second->message_seen, "You have reached the last copy of this form");
  EXPECT_EQ(second->customer(), "ONE");
}

TEST_P(TwoClerks, BothSaveTheSameCopyAndTheSecondIsShownTheStoredOneWithNothingLost) {
  first->select_form();
  second->select_form();
  first->add_and_save("ORIGINAL");
  second->run(qv::first_copy);
  ASSERT_EQ(second->customer(), "ORIGINAL");

  first->type_customer("FIRST'S CHANGE");
  first->run(qv::save_copy);
  // The second clerk's buffer still stems from the copy read as ORIGINAL, so this save rests on a
  // record that has since changed.
  second->type_customer("SECOND'S CHANGE");
  second->run(qv::save_copy, "Enter");
  EXPECT_PRED2(shows, second->message_seen, "This copy was changed by another user; press any key to see it");
  // The status stands in the two characters from index 77 of the bottom line. A one-digit status
  // is followed by a blank there, as the "8 " in the erased-copy test shows.
  EXPECT_EQ(second->message_seen.substr(77, 2), "80");
  EXPECT_EQ(second->customer(), "FIRST'S CHANGE") << "the stored copy replaces the one on screen";
  EXPECT_EQ(first->stored_customers(), std::vector<std::string>{"FIRST'S CHANGE"}) << "the first save is kept";

  // Having seen it, the second clerk may save over it.
  second->type_customer("SECOND'S CHANGE");
  second->run(qv::save_copy);
  EXPECT_EQ(second->customer(), "SECOND'S CHANGE");
  EXPECT_EQ(first->stored_customers(), std::vector<std::string>{"SECOND'S CHANGE"});
}

TEST_P(TwoClerks, EraseOfACopyChangedMeanwhileShowsTheStoredCopyAndKeepsIt) {
  first->select_form();
  second->select_form();
  first->add_and_save("ORIGINAL");
  second->run(qv::first_copy);
  first->type_customer("CHANGED");
  first->run(qv::save_copy);
  // Two keys are needed: y confirms the erase, and Enter answers the message that follows because
  // the stored copy is no longer the one read.
  second->run(qv::erase_copy, "y Enter");
  EXPECT_EQ(second->customer(), "CHANGED");
  EXPECT_EQ(first->stored_customers(), std::vector<std::string>{"CHANGED"});
}

TEST_P(TwoClerks, ACopyErasedByTheOtherClerkIsReportedOnSave) {
  first->select_form();
  second->select_form();
  first->add_and_save("ONE");
  first->add_and_save("TWO");
  second->run(qv::first_copy);
  // After the two saves the first clerk's buffer holds TWO, so it must go back to ONE before
  // erasing.
  first->run(qv::first_copy);
  first->run(qv::erase_copy, "y");
  second->type_customer("ONE CHANGED");
  second->run(qv::save_copy, "Enter");
  EXPECT_PRED2(shows, second->message_seen, "Error trying to revise the current form copy on disk");
  EXPECT_EQ(second->message_seen.substr(77, 2), "8 ");
  EXPECT_EQ(second->customer(), "ONE CHANGED") << "what was typed stays on screen";
  // The second clerk's place was on a record that is now gone; Next must still find the one that
  // followed it.
  second->run(qv::next_copy);
  EXPECT_EQ(second->customer(), "TWO");
}

// The form list reads the catalog each time it is shown: a form another
// clerk added or changed is there at the next list.
TEST_P(TwoClerks, TheFormListShowsWhatTheOtherClerkChangedInTheCatalog) {
  for (Clerk* c : {first.get(), second.get()}) {
    qv::Quorvel& q = c->q();
    q.shell.form_index_path = "FORM.FEX";
    ASSERT_EQ(qv::open_form_index(q), 0);
  }
  second->s.call([&] { qv::show_form_list(second->q()); });
  EXPECT_FALSE(shows(second->s.screen_text(), "Test form"));

  formtext::BuildOptions options;
  // Naming the catalog itself makes the build write into it directly; with default options the
  // form would wait in an update file until a start-up merged it.
  options.index_file = "FORM.FEX";
  ASSERT_TRUE(formtext::build_form_text(first->s.machine().recman(), "", kForm, options).ok);
  second->s.call([&] { qv::show_form_list(second->q()); });
  EXPECT_PRED2(shows, second->s.row(4), "Test form");

  qv::Quorvel& q = first->q();
  ASSERT_EQ(qv::open_form_index(q), 0);
  // Reading the form first makes it the current record, which is the one the update below
  // rewrites.
  ASSERT_EQ(qv::read_form(q, "TEST"), 0);
  q.index.record.set_description("Renamed by the first clerk");
  ASSERT_EQ(qv::db_update(q, "FORM.FEX"), 0);
  second->s.call([&] { qv::show_form_list(second->q()); });
  EXPECT_PRED2(shows, second->s.row(4), "Renamed by the first clerk");
}

// A layout save needs the form's files to itself.
class SaveBesideAClerk : public designer_scenarios::SaveScenario {
 public:
  explicit SaveBesideAClerk(const TestDatabase& database) : SaveScenario(on_backend(database)) {}

 protected:
  // An empty body makes the fixture a concrete class, so a test can create one as a plain object.
  // The test framework does not run its SetUp then, and the tests call make_form themselves.
  void TestBody() override {}
};

using TwoPrograms = OnBackend;

TEST_P(TwoPrograms, ADesignerSaveWhileTheOtherHasTheFormOpenGets85WithItsMessage) {
  SaveBesideAClerk designer(database);
  designer.make_form();
  Clerk clerk(designer.s.dir(), database);
  clerk.q().index.copies_path = "TEST.FE";
  // The open file is given this buffer, so it is declared in the test's own scope and outlives the
  // open.
  qv::CopyBuffer buffer;
  ASSERT_EQ(qv::db_open(clerk.q(), "TEST.FE", {buffer.bytes.data(), buffer.bytes.size()}, -1), 0);

  designer.add_blank(2, 5, "Code", 'Y');
  const std::vector<std::vector<uint8_t>> copies_before = designer.records_of("TEST.FE");
  std::string shown;
  // Queued before save adds its Enter, so the line is read while the message is still waiting for
  // that key.
  designer.s.then([&] { shown = designer.s.row(24); });
  EXPECT_FALSE(designer.save("Enter"));
  EXPECT_PRED2(shows, shown, "Error during creation of database file for storing form copies");
  EXPECT_EQ(shown.substr(77, 2), "85");
  EXPECT_EQ(designer.records_of("TEST.FE"), copies_before) << "the copies stay as they are";
  EXPECT_EQ(designer.stored_layout("TEST.FEL").size(), 3u) << "and the layout";

  // The layout alone held is enough to stop it.
  ASSERT_EQ(qv::db_close(clerk.q(), "TEST.FE"), 0);
  records::BlankRecord blank;
  ASSERT_EQ(qv::db_open(clerk.q(), "TEST.FEL", blank.bytes, -1), 0);
  designer.s.then([&] { shown = designer.s.row(24); });
  EXPECT_FALSE(designer.save("Enter"));
  EXPECT_EQ(shown.substr(77, 2), "85");
  EXPECT_EQ(designer.stored_layout("TEST.FEL").size(), 3u);

  ASSERT_EQ(qv::db_close(clerk.q(), "TEST.FEL"), 0);
  EXPECT_TRUE(designer.save("y")) << "once the clerk has let go";
  // The Code blank stayed in the designer through both refused saves, so the three stored layout
  // records now become four.
  EXPECT_EQ(designer.stored_layout("TEST.FEL").size(), 4u);
}

// The same with the clerk in a process of its own, as two programs run.
TEST_P(TwoPrograms, ADesignerSaveWhileAClerkInAnotherProcessHasTheCopiesOpenGets85) {
  SaveBesideAClerk designer(database);
  designer.make_form();
  // The child reports on ready once it has opened the copies, then blocks on go, which keeps them
  // open until the parent has tried its save.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const std::filesystem::path dir = designer.s.dir();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Clerk clerk(dir, database);
    clerk.select_form();
    char c = clerk.q().shell.copy_state != 0 ? 'y' : 'n';
    // Leaving with _exit runs no destructors, so the child's duplicates of designer and database
    // do not clear away what the parent is still using.
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(3);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y') << "the clerk has the copies open";

  designer.add_blank(2, 5, "Code", 'Y');
  std::string shown;
  designer.s.then([&] { shown = designer.s.row(24); });
  EXPECT_FALSE(designer.save("Enter"));
  EXPECT_PRED2(shows, shown, "Error during creation of database file for storing form copies");
  EXPECT_EQ(shown.substr(77, 2), "85");

  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int wstatus = 0;
  // The child never closes the copies itself; they are released by its process ending, so the next
  // save has to wait for that.
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  EXPECT_TRUE(designer.save("y")) << "once the clerk's program has ended";
  EXPECT_EQ(designer.stored_layout("TEST.FEL").size(), 4u);
}

// A clerk saving copies as fast as it can is killed at some moment of a
// save: every stored copy is whole, and its locks went with it.
TEST_P(TwoPrograms, KillingOneMidSaveLeavesNoPartialCopyAndReleasesItsLocks) {
  Clerk survivor(database);
  survivor.select_form();
  survivor.add_and_save("BEFORE");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::filesystem::path dir = survivor.s.dir();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    Clerk doomed(dir, database);
    doomed.select_form();
    for (int i = 0;; ++i) {
      doomed.add_and_save("COPY " + std::to_string(i));
      // State 2 is what a successful save leaves. Otherwise the child exits by itself, which the
      // WIFSIGNALED check in the parent then reports.
      if (doomed.q().shell.copy_state != 2) ::_exit(2);
      // Reports once, after COPY 0 to COPY 20 are saved, and goes on saving so that the kill lands
      // in a working loop.
      if (i == 20 && ::write(ready[1], "r", 1) != 1) ::_exit(3);
    }
  }
  ::close(ready[1]);
  char c = 0;
  // The parent has closed its own write end, so a child that dies early makes this read return 0
  // instead of waiting for ever.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::usleep(20'000);
  ::kill(child, SIGKILL);
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFSIGNALED(wstatus)) << "it was still saving";

  const std::vector<std::string> stored = survivor.stored_customers();
  // BEFORE and the 21 copies saved by the time of the report make 22; those saved before the kill
  // arrived come on top.
  ASSERT_GE(stored.size(), 22u);
  EXPECT_EQ(stored[0], "BEFORE");
  // Copy i must carry number i - 1, so a missing, doubled or damaged copy anywhere in the run
  // shows up.
  for (std::size_t i = 1; i < stored.size(); ++i) EXPECT_EQ(stored[i], "COPY " + std::to_string(i - 1));
  // The killed clerk moved its clock one minute per copy, so 100,000 minutes leaves ample room.
  // The product is 6,000,000,000 ms, too large for a 32-bit int, hence the int64_t.
  survivor.s.clock().advance_ms(int64_t{60'000} * 100'000);  // past the killed clerk's stamps
  survivor.add_and_save("AFTER");
  EXPECT_EQ(survivor.stored_customers().back(), "AFTER");
  // The survivor gives up its own hold first, so that only one left behind by the killed clerk
  // could make the check fail.
  ASSERT_EQ(qv::db_close(survivor.q(), "TEST.FE"), 0);
  EXPECT_EQ(qv::db_check_alone(survivor.q(), "TEST.FE"), 0) << "nobody holds it any more";
}

INSTANTIATE_TEST_SUITE_P(SharedDataDirectory, TwoClerks, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         platform::recman_test::backend_name);
INSTANTIATE_TEST_SUITE_P(SharedDataDirectory, TwoPrograms, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         platform::recman_test::backend_name);

}  // namespace
