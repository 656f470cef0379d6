// The record manager on a PostgreSQL server: how file names become tables,
// what a lost connection does to a request, and the server's locks.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"
#include "platform/recman/server_names.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

struct NameCase {
  const char* what;
  std::string dos;
  std::string table;
  std::string file;  // what the table maps back to
};

TEST(ServerNames, DosNamesMapToSafeTablesAndBack) {
  // Letters come out in upper case, and the punctuation, spaces and high byte here become an
  // underscore and two hex digits: '.' is 0x2E, so FORM.FEX gives FORM_2EFEX. The underscore
  // itself becomes _5F, which keeps the escapes unambiguous on the way back.
  const NameCase cases[] = {
      {"plain", "FORM.FEX", "FORM_2EFEX", "FORM.FEX"},
      {"lower case is the same file", "form.fex", "FORM_2EFEX", "FORM.FEX"},
      {"in a folder", "D:\\FORMS\\FORM.FEX", "FORM_2EFEX", "FORM.FEX"},
      {"single quote", "O'BRIEN.FRM", "O_27BRIEN_2EFRM", "O'BRIEN.FRM"},
      {"double quote", "\"X\".DAT", "_22X_22_2EDAT", "\"X\".DAT"},
      {"spaces and SQL words", "drop table x;--.dat", "DROP_20TABLE_20X_3B_2D_2D_2EDAT", "DROP TABLE X;--.DAT"},
      {"underscore", "A_B.DAT", "A_5FB_2EDAT", "A_B.DAT"},
      {"high byte", "\xC4T.DAT", "_C4T_2EDAT", "\xC4T.DAT"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> table = recman::table_for_file(c.dos);
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, c.table);
    EXPECT_EQ(recman::file_for_table(*table), c.file);
  }
}

TEST(ServerNames, TablesTheMappingNeverMakesNameNoFile) {
  // A_2 is cut off within an escape, A_zz has no hex digits, and A_41B escapes an 'A' that needs
  // no escape. 5C, 3A and 2F are a backslash, a colon and a slash, which belong to a path and not
  // to a file's name.
  for (const char* table : {"recman_files", "A_2", "A_41B", "A_zz", "", "a", "DIR_5CX", "C_3AX", "A_2FB"}) {
    SCOPED_TRACE(table);
    EXPECT_FALSE(recman::file_for_table(table));
  }
  EXPECT_FALSE(recman::table_for_file(""));
  EXPECT_FALSE(recman::table_for_file("C:\\FORMS\\"));
  // The limit counts encoded bytes: 60 letters fit, 61 do not, and 21 dots at three bytes each
  // make 63.
  EXPECT_TRUE(recman::table_for_file(std::string(60, 'A')));
  EXPECT_FALSE(recman::table_for_file(std::string(61, 'A'))) << "longer than the server keeps";
  EXPECT_FALSE(recman::table_for_file(std::string(21, '.'))) << "63 bytes once encoded";
  EXPECT_FALSE(recman::file_for_table(std::string(61, 'A')));
}

TEST(ServerReach, AServerThatCannotBeReachedGives2WithItsMessage) {
  ScratchDir dir;
  DosFs fs(dir.path);
  // libpq takes a host that is a path as a directory of Unix sockets. The test makes no directory
  // of that name, so connecting fails without a network.
  RecordManager rm(fs, DatabaseChoice{"postgresql:///quorvel?host=" + dir.path + "/no-server", "shop"});
  EXPECT_TRUE(rm.on_server());
  EXPECT_EQ(rm.connection_status(), st::kIoError);
  EXPECT_NE(rm.server_message(), "");
  Handle h(rm);
  EXPECT_EQ(h.open("FORM.FEX"), st::kIoError);
  EXPECT_EQ(create_file(rm, "FORM.FEX", make_definition(20, {{1, 4, 0}})), st::kIoError);
  EXPECT_NE(rm.server_message(), "");
}

TEST(ServerReach, UrlsAndConnectionStringsNameAServer) {
  EXPECT_TRUE(is_postgres_url("postgresql://clerk@db.shop/forms"));
  EXPECT_TRUE(is_postgres_url("postgres:///forms?host=/run/postgresql"));
  EXPECT_TRUE(is_postgres_url("host=db.shop dbname=forms"));
  EXPECT_TRUE(is_postgres_url("dbname = forms"));
  EXPECT_FALSE(is_postgres_url(""));
  EXPECT_FALSE(is_postgres_url("C:\\FORMS"));
  EXPECT_FALSE(is_postgres_url("/srv/forms"));
  EXPECT_FALSE(is_postgres_url("mysql://db/forms"));
}

// Each test starts with an empty T.DAT open in h. Members are built in the order declared and
// destroyed in reverse, so rm finds fs and db ready, and h goes before rm.
class ServerRecordManagerTest : public ::testing::Test {
 protected:
  ServerRecordManagerTest() : fs(dir.path), db(Backend::kPostgres), rm(fs, db.choice), h(rm) {}
  void SetUp() override {
    db.require();
    // A skip or fatal failure inside require returns only from require, so SetUp has to look for
    // it before it uses the database.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(create_file(rm, "T.DAT", make_definition(kLen, {{1, 8, kDup | kMod}})), st::kSuccess);
    ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
  }
  static constexpr uint16_t kLen = 32;
  int16_t insert(const std::string& record) {
    h.set_record(record);
    return h.call(op::kInsert);
  }
  // The record count as another program reads it.
  uint32_t stored() {
    // A second record manager sees only what is committed, so records of an open transaction do
    // not count. UINT32_MAX marks a failed read, which must not pass for an empty file.
    RecordManager other(fs, db.choice);
    Handle o(other);
    if (o.open("T.DAT", -2) != st::kSuccess || o.call(op::kStat) != st::kSuccess) return UINT32_MAX;
    return dword_of(o.data, 6);
  }
  // A transaction belongs to the record manager and not to one file, so a blank position block and
  // empty buffers are enough.
  int16_t control(uint16_t operation) {
    PositionBlock pb;
    return rm.call(operation, pb, {}, {}, 0);
  }

  ScratchDir dir;
  DosFs fs;
  TestDatabase db;
  RecordManager rm;
  Handle h;
};

// A schema nothing has been made in yet holds no files: opening one, or
// removing it, is "not found" (12), as a missing file is, so a program's
// first start on a new schema creates its files.
TEST_F(ServerRecordManagerTest, AFileInASchemaNothingWasMadeInIsNotFound) {
  DatabaseChoice fresh = db.choice;
  fresh.schema += " fresh";
  RecordManager other(fs, fresh);
  Handle o(other);
  EXPECT_EQ(o.open("FORM.FEX"), st::kFileNotFound) << other.server_message();
  EXPECT_EQ(create_file(other, "FORM.FEX", make_definition(kLen, {{1, 8, 0}})), st::kSuccess) << other.server_message();
  EXPECT_EQ(o.open("FORM.FEX"), st::kSuccess);
  EXPECT_EQ(o.close(), st::kSuccess);
}

TEST_F(ServerRecordManagerTest, FileNamesWithQuotesSpacesAndSqlWordsRoundTrip) {
  const std::vector<std::string> names = {"O'BRIEN.FRM", "\"X\".DAT", "DROP TABLE.DAT", "A B;--.DAT", "select.dat"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(create_file(rm, name, make_definition(kLen, {{1, 8, 0}})), st::kSuccess);
    Handle f(rm);
    ASSERT_EQ(f.open(name), st::kSuccess);
    // Each file holds its own name as its record, so if two names led to one table the second loop
    // would read the wrong text.
    f.set_record(name);
    ASSERT_EQ(f.call(op::kInsert), st::kSuccess);
    ASSERT_EQ(f.close(), st::kSuccess);
  }
  // Each is a table of its own in the test's schema (whose name holds
  // quotes, spaces and SQL words too), beside the catalog and T.DAT.
  std::string schema_literal;
  for (char c : db.choice.schema) schema_literal += c == '\'' ? std::string("''") : std::string(1, c);
  // Five names plus the catalog and T.DAT make seven tables; two names sharing one table would
  // lower the count.
  EXPECT_EQ(db.sql("SELECT count(*) FROM information_schema.tables WHERE table_schema = '" + schema_literal + "'"),
            std::to_string(names.size() + 2));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Handle f(rm);
    ASSERT_EQ(f.open(name), st::kSuccess);
    ASSERT_EQ(f.call(op::kStepNext), st::kSuccess);
    EXPECT_EQ(f.text(), name);
    ASSERT_EQ(f.close(), st::kSuccess);
    EXPECT_EQ(rm.remove(name), st::kSuccess);
    EXPECT_EQ(f.open(name), st::kFileNotFound);
  }
}

TEST_F(ServerRecordManagerTest, AReadFindingTheConnectionGoneReconnectsAndGoesOn) {
  for (const char* r : {"aaaa", "bbbb", "cccc"}) ASSERT_EQ(insert(r), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  db.cut_connections();
  // The place after aaaa has to be found again over a new connection, so the position cannot rest
  // on anything the lost session held.
  ASSERT_EQ(h.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(h.text(), "bbbb");
  EXPECT_EQ(rm.server_message(), "");
}

TEST_F(ServerRecordManagerTest, AWriteFindingTheConnectionGoneIsStoredOnce) {
  ASSERT_EQ(insert("aaaa"), st::kSuccess);
  db.cut_connections();
  ASSERT_EQ(insert("bbbb"), st::kSuccess);
  // A write sent again after it had already been stored would make this 3.
  EXPECT_EQ(stored(), 2u);
  db.cut_connections();
  // Byte 10 lies past the eight-byte key, so the update leaves the key as it is.
  h.data[10] = 'u';
  ASSERT_EQ(h.call(op::kUpdate), st::kSuccess) << "the version read before the loss still holds";
  db.cut_connections();
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  EXPECT_EQ(stored(), 1u);
}

TEST_F(ServerRecordManagerTest, ATransactionWhoseConnectionWentStoresNothingAndSays2) {
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  ASSERT_EQ(insert("aaaa"), st::kSuccess);
  ASSERT_EQ(insert("bbbb"), st::kSuccess);
  db.cut_connections();
  // A lone insert goes through after a loss, but this one must not: aaaa and bbbb went with the
  // connection, and storing cccc would keep just part of the transaction.
  EXPECT_EQ(insert("cccc"), st::kIoError);
  EXPECT_NE(rm.server_message(), "");
  EXPECT_EQ(insert("dddd"), st::kIoError) << "nothing more joins it";
  // End reports the failure and also closes the transaction, which lets eeee below be stored by
  // itself.
  EXPECT_EQ(control(op::kEndTransaction), st::kIoError);
  EXPECT_EQ(stored(), 0u);
  EXPECT_EQ(insert("eeee"), st::kSuccess) << "the next request connects again";
  EXPECT_EQ(stored(), 1u);
}

TEST_F(ServerRecordManagerTest, AFileTakenAloneWhileDisconnectedGives85UntilItIsFree) {
  ASSERT_EQ(insert("aaaa"), st::kSuccess);
  db.cut_connections();
  // While this program's session is gone, another takes the table alone.
  PGconn* other = PQconnectdb(std::getenv("QV_TEST_POSTGRES_URL"));
  // The key comes from the schema and the encoded table name. It has to be the one the record
  // manager uses, or the two sessions would not meet on the same lock.
  const std::string key = std::to_string(recman::lock_key(db.choice.schema, "T_2EDAT"));
  // The connections have to be cut before this, since pg_advisory_lock waits while another session
  // holds the key.
  PQclear(PQexec(other, ("SELECT pg_advisory_lock(" + key + ")").c_str()));
  // After reconnecting, the request has to take the file's lock again; it finds the lock held and
  // answers with a status where it might have waited.
  EXPECT_EQ(h.call(op::kGetFirst), st::kFileLocked);
  EXPECT_NE(rm.server_message(), "");
  EXPECT_EQ(insert("bbbb"), st::kFileLocked);
  PQclear(PQexec(other, ("SELECT pg_advisory_unlock(" + key + ")").c_str()));
  PQfinish(other);
  EXPECT_EQ(h.call(op::kGetFirst), st::kSuccess);
  EXPECT_EQ(h.text(), "aaaa");
  // Held again: the file is in use.
  RecordManager second(fs, db.choice);
  EXPECT_EQ(second.check_alone("T.DAT"), st::kFileLocked);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_EQ(second.check_alone("T.DAT"), st::kSuccess);
}

TEST_F(ServerRecordManagerTest, AFileCreatedAnewByAnotherProgramIsReadAsItIsNow) {
  ASSERT_EQ(insert("aaaa"), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  // The other program can create T.DAT only once h has let it go. rm lives on, so whatever it
  // remembers of the old file is out of date from here.
  ASSERT_EQ(h.close(), st::kSuccess);
  RecordManager other(fs, db.choice);
  const struct {
    const char* what;
    std::vector<uint8_t> def;
  } definitions[] = {
      {"the same definition", make_definition(kLen, {{1, 8, kDup | kMod}})},
      {"another definition", make_definition(kLen + 8, {{3, 4, 0}, {1, 2, kDup}})},
  };
  // Create replaces the file, so each round ends with one record. In the second round records are
  // 40 bytes long and key 0 is bytes 3 to 6, "bbcc" of "bbbbcccc"; the old definition would take
  // bytes 1 to 8.
  for (const auto& d : definitions) {
    SCOPED_TRACE(d.what);
    ASSERT_EQ(create_file(other, "T.DAT", d.def), st::kSuccess);
    Handle o(other);
    ASSERT_EQ(o.open("T.DAT"), st::kSuccess);
    o.set_record("bbbbcccc");
    ASSERT_EQ(o.call(op::kInsert), st::kSuccess);
    ASSERT_EQ(o.close(), st::kSuccess);
    ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
    ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
    EXPECT_EQ(h.text(), "bbbbcccc");
    EXPECT_EQ(h.call(op::kGetNext), st::kEndOfFile);
    ASSERT_EQ(h.close(), st::kSuccess);
  }
}

// The server refuses every insert into T.DAT as it does when its disk is
// full (SQLSTATE 53100).
void fill_the_disk(const TestDatabase& db) {
  std::string schema;
  for (char c : db.choice.schema) schema += c == '"' ? std::string("\"\"") : std::string(1, c);
  const std::string s = "\"" + schema + "\"";
  // The trigger fires on inserts alone, so reads, updates and deletes still work.
  EXPECT_EQ(db.sql("CREATE FUNCTION " + s + ".disk_full() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                   "'could not extend file: No space left on device' USING ERRCODE = '53100'; END $$; "
                   "CREATE TRIGGER disk_full BEFORE INSERT ON " + s + ".\"T_2EDAT\" FOR EACH ROW EXECUTE FUNCTION " + s +
                   ".disk_full()"),
            "");
}

TEST_F(ServerRecordManagerTest, AFullDiskGives18WithTheServersWordsAndStoresNothing) {
  ASSERT_EQ(insert("aaaa"), st::kSuccess);
  fill_the_disk(db);
  EXPECT_EQ(insert("bbbb"), st::kDiskFull);
  EXPECT_NE(rm.server_message().find("No space left"), std::string::npos) << rm.server_message();
  EXPECT_EQ(h.call(op::kGetFirst), st::kSuccess) << "reads go on";
  h.data[10] = 'u';
  EXPECT_EQ(h.call(op::kUpdate), st::kSuccess) << "so do writes that need no room";
  // Inside a transaction the failure takes all of it down.
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  // The delete itself succeeds; it is there to be undone by the failed insert that follows.
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  EXPECT_EQ(insert("cccc"), st::kDiskFull);
  // Once an insert has failed, the transaction refuses the next one with the same status, and End
  // gives that status again and stores nothing.
  EXPECT_EQ(insert("dddd"), st::kDiskFull);
  EXPECT_EQ(control(op::kEndTransaction), st::kDiskFull);
  EXPECT_EQ(stored(), 1u) << "the delete went with it";
}

TEST_F(ServerRecordManagerTest, ServerFailuresKeepTheServersMessage) {
  // The table pulled from under the program: the server's own words come
  // back with status 2.
  db.sql("DROP TABLE \"" + [this] {
    std::string q;
    for (char c : db.choice.schema) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q;
  }() + "\".\"T_2EDAT\"");
  // The file was opened before the drop, so the loss first shows in this read. The advisory lock
  // that h holds does not stop a DROP TABLE.
  EXPECT_EQ(h.call(op::kGetFirst), st::kIoError);
  EXPECT_NE(rm.server_message().find("T_2EDAT"), std::string::npos) << rm.server_message();
}

}  // namespace
}  // namespace platform
