// Several programs on one file: each a record manager of its own (in this
// process, or in a child process where the advisory lock's owner matters).
// They read and write at once; each sees the others' commits at its next
// request; a save over a record changed since it was read is refused; the
// file is replaced or removed only when no one has it open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

constexpr uint16_t kLen = 64;

uint32_t position_of(Handle& h) {
  std::vector<uint8_t> saved = h.data;
  EXPECT_EQ(h.call(op::kGetPosition), st::kSuccess);
  uint32_t pos = dword_of(h.data, 0);
  h.data = saved;
  return pos;
}

class RecordManagerSharingTest : public ::testing::TestWithParam<Backend> {
 protected:
  RecordManagerSharingTest()
      : fs(dir.path), db(GetParam()), first_rm(fs, db.choice), second_rm(fs, db.choice), mine(first_rm),
        theirs(second_rm) {}

  // A file with a unique key 0 (bytes 1-8) and a key 1 with duplicates
  // (bytes 9-12), open in both record managers.
  void SetUp() override {
    db.require();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(create_file(first_rm, "SHARED.DAT", make_definition(kLen, {{1, 8, kMod}, {9, 4, kDup | kMod}})),
              st::kSuccess);
    ASSERT_EQ(mine.open("SHARED.DAT"), st::kSuccess);
    ASSERT_EQ(theirs.open("SHARED.DAT"), st::kSuccess);
  }
  static int16_t insert(Handle& h, const std::string& record) {
    h.set_record(record);
    return h.call(op::kInsert);
  }
  // Key 0 of every record in key order, as `h` pages through them.
  static std::vector<std::string> keys_in_order(Handle& h, int key_number = 0) {
    std::vector<std::string> seen;
    for (int16_t s = h.call(op::kGetFirst, int16_t(key_number)); s == st::kSuccess; s = h.call(op::kGetNext))
      seen.push_back(h.text().substr(0, 8));
    return seen;
  }

  ScratchDir dir;
  DosFs fs;
  TestDatabase db;
  RecordManager first_rm, second_rm;
  Handle mine, theirs;
};

INSTANTIATE_TEST_SUITE_P(Backends, RecordManagerSharingTest, ::testing::Values(Backend::kSqlite, Backend::kPostgres), backend_name);

TEST_P(RecordManagerSharingTest, EachSeesTheOthersNewRecordsWhilePagingThrough) {
  ASSERT_EQ(insert(mine, "00000001aaaa"), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000003aaaa"), st::kSuccess);
  ASSERT_EQ(mine.get(op::kGetFirst, 0, ""), st::kSuccess);
  // Added behind and ahead of where the reader stands, and at the end
  // after it ran out.
  ASSERT_EQ(insert(theirs, "00000002aaaa"), st::kSuccess);
  ASSERT_EQ(mine.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(mine.text().substr(0, 8), "00000002");
  ASSERT_EQ(mine.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(mine.call(op::kGetNext), st::kEndOfFile);
  ASSERT_EQ(mine.get(op::kGetLast, 0, ""), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000004aaaa"), st::kSuccess);
  ASSERT_EQ(mine.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(mine.text().substr(0, 8), "00000004");

  std::vector<uint8_t> stat(4096);
  PositionBlock& pb = mine.pb;
  std::vector<uint8_t> key(80);
  ASSERT_EQ(first_rm.call(op::kStat, pb, stat, key, 0), st::kSuccess);
  EXPECT_EQ(stat_record_count(stat), 4u);
  ASSERT_EQ(insert(theirs, "00000005aaaa"), st::kSuccess);
  ASSERT_EQ(first_rm.call(op::kStat, pb, stat, key, 0), st::kSuccess);
  EXPECT_EQ(stat_record_count(stat), 5u) << "the count follows the other program's inserts";
}

TEST_P(RecordManagerSharingTest, PositionsAreNeverGivenTwiceAcrossPrograms) {
  std::set<uint32_t> given;
  uint32_t last = 0;
  for (int i = 0; i < 6; ++i) {
    Handle& h = i % 2 ? theirs : mine;
    ASSERT_EQ(insert(h, "0000000" + std::to_string(i) + "aaaa"), st::kSuccess);
    uint32_t pos = position_of(h);
    EXPECT_GT(pos, last) << "rising";
    EXPECT_TRUE(given.insert(pos).second);
    last = pos;
  }
  // The record at the last position goes in one program; the other's next
  // insert still goes past it.
  ASSERT_EQ(theirs.get(op::kGetLast, 0, ""), st::kSuccess);
  ASSERT_EQ(theirs.call(op::kDelete), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000009aaaa"), st::kSuccess);
  EXPECT_GT(position_of(mine), last);
}

// Between Begin and End Transaction the other program reads the file as it
// was; it sees the records at End, and none of an aborted transaction, whose
// positions are not given again.
TEST_P(RecordManagerSharingTest, TheOtherProgramSeesATransactionsRecordsOnlyAtItsEnd) {
  ASSERT_EQ(insert(mine, "00000001aaaa"), st::kSuccess);
  ASSERT_EQ(mine.call(op::kBeginTransaction), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000002aaaa"), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000003aaaa"), st::kSuccess);
  EXPECT_EQ(keys_in_order(theirs), (std::vector<std::string>{"00000001"}));
  ASSERT_EQ(mine.call(op::kEndTransaction), st::kSuccess);
  EXPECT_EQ(keys_in_order(theirs), (std::vector<std::string>{"00000001", "00000002", "00000003"}));

  ASSERT_EQ(mine.get(op::kGetLast, 0, ""), st::kSuccess);
  const uint32_t last = position_of(mine);
  ASSERT_EQ(mine.call(op::kBeginTransaction), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000004aaaa"), st::kSuccess);
  ASSERT_EQ(mine.call(op::kAbortTransaction), st::kSuccess);
  EXPECT_EQ(keys_in_order(theirs).size(), 3u);
  ASSERT_EQ(insert(theirs, "00000005aaaa"), st::kSuccess);
  EXPECT_GT(position_of(theirs), last);
  EXPECT_EQ(keys_in_order(mine), (std::vector<std::string>{"00000001", "00000002", "00000003", "00000005"}));
}

// A write that adds nothing to a group (an update) after another program's
// insert still leaves the next insert to ask for the group's highest.
TEST_P(RecordManagerSharingTest, AnInsertAfterAnUpdateFollowsTheOtherProgramsInsert) {
  ASSERT_EQ(insert(mine, "00000001same"), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000002same"), st::kSuccess);
  mine.data[20] = 'u';
  ASSERT_EQ(mine.call(op::kUpdate), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000003same"), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000004same"), st::kSuccess);
  EXPECT_EQ(keys_in_order(mine, 1), (std::vector<std::string>{"00000001", "00000002", "00000003", "00000004"}));
}

TEST_P(RecordManagerSharingTest, DuplicatesFromBothProgramsKeepInsertionOrder) {
  ASSERT_EQ(insert(mine, "00000001same"), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000002same"), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000003same"), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000004same"), st::kSuccess);
  EXPECT_EQ(keys_in_order(mine, 1), (std::vector<std::string>{"00000001", "00000002", "00000003", "00000004"}));
  EXPECT_EQ(keys_in_order(theirs, 1), keys_in_order(mine, 1));
}

// A save that changes no key, between the other program's insert and this
// one's next, leaves this one to find where its groups end again: duplicates
// still keep their order, and no insert is refused.
TEST_P(RecordManagerSharingTest, AnInsertAfterOwnSaveGoesPastTheOthersDuplicates) {
  ASSERT_EQ(insert(mine, "00000001same"), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000002same"), st::kSuccess);
  mine.data[20] = 'u';
  ASSERT_EQ(mine.call(op::kUpdate), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000003same"), st::kSuccess);
  EXPECT_EQ(keys_in_order(theirs, 1), (std::vector<std::string>{"00000001", "00000002", "00000003"}));
}

// Both read the same record; the first save wins, the second is refused
// with 80 and changes nothing until its program reads the record again.
TEST_P(RecordManagerSharingTest, TheSecondSaveOfARecordChangedMeanwhileIsRefused) {
  ASSERT_EQ(insert(mine, "00000001aaaa first"), st::kSuccess);
  ASSERT_EQ(mine.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  ASSERT_EQ(theirs.get(op::kGetEqual, 0, "00000001"), st::kSuccess);

  mine.set_record("00000001aaaa mine");
  ASSERT_EQ(mine.call(op::kUpdate), st::kSuccess);
  theirs.set_record("00000001aaaa theirs");
  EXPECT_EQ(theirs.call(op::kUpdate), st::kRecordChanged);
  EXPECT_EQ(theirs.call(op::kDelete), st::kRecordChanged);
  ASSERT_EQ(theirs.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  EXPECT_EQ(theirs.text(), "00000001aaaa mine") << "the first save is kept";

  // Read again, the save goes through; the program that saved first may
  // save again over its own save, but not over the other's.
  theirs.set_record("00000001aaaa theirs");
  EXPECT_EQ(theirs.call(op::kUpdate), st::kSuccess);
  mine.set_record("00000001aaaa mine again");
  EXPECT_EQ(mine.call(op::kUpdate), st::kRecordChanged);
  ASSERT_EQ(mine.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  EXPECT_EQ(mine.text(), "00000001aaaa theirs");
  mine.set_record("00000001aaaa mine again");
  EXPECT_EQ(mine.call(op::kUpdate), st::kSuccess);
  mine.set_record("00000001aaaa mine twice");
  EXPECT_EQ(mine.call(op::kUpdate), st::kSuccess) << "a program's own save is what it read";
  EXPECT_EQ(mine.call(op::kDelete), st::kSuccess);
}

// Records another program did not touch are saved as before, whatever else
// it changed in the file.
TEST_P(RecordManagerSharingTest, SavesOfOtherRecordsAreNotRefused) {
  ASSERT_EQ(insert(mine, "00000001aaaa"), st::kSuccess);
  ASSERT_EQ(insert(mine, "00000002aaaa"), st::kSuccess);
  ASSERT_EQ(mine.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  ASSERT_EQ(theirs.get(op::kGetEqual, 0, "00000002"), st::kSuccess);
  theirs.set_record("00000002bbbb");
  ASSERT_EQ(theirs.call(op::kUpdate), st::kSuccess);
  ASSERT_EQ(insert(theirs, "00000003aaaa"), st::kSuccess);
  mine.set_record("00000001cccc");
  EXPECT_EQ(mine.call(op::kUpdate), st::kSuccess);
}

TEST_P(RecordManagerSharingTest, ARecordDeletedUnderOnesPositionIsMissingAndItsNeighboursStay) {
  for (const char* r : {"00000001aaaa", "00000002aaaa", "00000003aaaa"}) ASSERT_EQ(insert(mine, r), st::kSuccess);
  ASSERT_EQ(mine.get(op::kGetEqual, 0, "00000002"), st::kSuccess);
  ASSERT_EQ(theirs.get(op::kGetEqual, 0, "00000002"), st::kSuccess);
  ASSERT_EQ(theirs.call(op::kDelete), st::kSuccess);
  mine.set_record("00000002bbbb");
  EXPECT_EQ(mine.call(op::kUpdate), st::kInvalidPositioning);
  EXPECT_EQ(mine.call(op::kDelete), st::kInvalidPositioning);
  ASSERT_EQ(mine.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(mine.text().substr(0, 8), "00000003");
  ASSERT_EQ(mine.call(op::kGetPrevious), st::kSuccess);
  EXPECT_EQ(mine.text().substr(0, 8), "00000001");
}

TEST_P(RecordManagerSharingTest, CreateAndRemoveWaitUntilNoProgramHasTheFileOpen) {
  const std::vector<uint8_t> def = make_definition(kLen, {{1, 8, 0}});
  EXPECT_EQ(create_file(second_rm, "SHARED.DAT", def), st::kFileLocked);
  EXPECT_EQ(second_rm.remove("SHARED.DAT"), st::kFileLocked);
  ASSERT_EQ(theirs.close(), st::kSuccess);
  EXPECT_EQ(second_rm.remove("SHARED.DAT"), st::kFileLocked) << "still open in the first";
  ASSERT_EQ(mine.close(), st::kSuccess);
  EXPECT_EQ(create_file(second_rm, "SHARED.DAT", def), st::kSuccess);
  EXPECT_EQ(second_rm.remove("SHARED.DAT"), st::kSuccess);
}

// Another process: it holds the file open until told, or is killed.
class OtherProcess {
 public:
  OtherProcess(const std::string& dir, const DatabaseChoice& choice) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      DosFs fs(dir);
      RecordManager rm(fs, choice);
      Handle h(rm);
      char c = h.open("SHARED.DAT") == st::kSuccess ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1) ::_exit(3);
      if (::read(go_[0], &c, 1) != 1) ::_exit(4);
      ::_exit(h.close() == st::kSuccess ? 0 : 5);
    }
    char c = 0;
    opened_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~OtherProcess() {
    if (pid_ > 0) kill();
    ::close(go_[0]);
    ::close(go_[1]);
  }
  bool opened() const { return opened_; }
  int finish() {
    char c = 'g';
    if (::write(go_[1], &c, 1) != 1) return -1;
    return wait();
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    wait();
  }

 private:
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  bool opened_ = false;
};

TEST_P(RecordManagerSharingTest, AnotherProcessWithTheFileOpenKeepsCreateOutUntilItClosesOrDies) {
  ASSERT_EQ(theirs.close(), st::kSuccess);
  ASSERT_EQ(mine.close(), st::kSuccess);
  const std::vector<uint8_t> def = make_definition(kLen, {{1, 8, 0}});
  {
    OtherProcess other(dir.path, db.choice);
    ASSERT_TRUE(other.opened());
    EXPECT_EQ(create_file(first_rm, "SHARED.DAT", def), st::kFileLocked);
    EXPECT_EQ(first_rm.remove("SHARED.DAT"), st::kFileLocked);
    ASSERT_EQ(mine.open("SHARED.DAT"), st::kSuccess) << "open for use beside it";
    ASSERT_EQ(mine.close(), st::kSuccess);
    EXPECT_EQ(other.finish(), 0);
  }
  EXPECT_EQ(create_file(first_rm, "SHARED.DAT", def), st::kSuccess);
  {
    OtherProcess other(dir.path, db.choice);
    ASSERT_TRUE(other.opened());
    EXPECT_EQ(create_file(first_rm, "SHARED.DAT", def), st::kFileLocked);
    other.kill();
  }
  // A server lets a killed program's session go once it notices the
  // connection closed, a moment after the kill.
  int16_t created = create_file(first_rm, "SHARED.DAT", def);
  for (int attempt = 0; attempt < 100 && created == st::kFileLocked; ++attempt) {
    ::usleep(20000);
    created = create_file(first_rm, "SHARED.DAT", def);
  }
  EXPECT_EQ(created, st::kSuccess) << "a killed program's lock goes with it";
}

// Two processes writing at the same moment: each write waits for the
// other's transaction, none fails, and no position is given twice.
TEST_P(RecordManagerSharingTest, ProcessesWritingAtOnceAllSucceedWithPositionsOfTheirOwn) {
  ASSERT_EQ(theirs.close(), st::kSuccess);
  ASSERT_EQ(mine.close(), st::kSuccess);
  constexpr int kEach = 150;
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      RecordManager rm(fs, db.choice);
      Handle h(rm);
      if (h.open("SHARED.DAT") != st::kSuccess) ::_exit(1);
      for (int i = 0; i < kEach; ++i) {
        char record[16];
        std::snprintf(record, sizeof record, "%d%07dsame", writer, i);
        h.set_record(record);
        if (int16_t r = h.call(op::kInsert); r != st::kSuccess) { std::fprintf(stderr, "insert %d: status %d\n", i, r); ::_exit(2); }
        if (i % 10 == 0) {
          h.data[20] = 'u';
          if (int16_t r = h.call(op::kUpdate); r != st::kSuccess) { std::fprintf(stderr, "update %d: status %d\n", i, r); ::_exit(3); }
        }
      }
      ::_exit(h.close() == st::kSuccess ? 0 : 4);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "status " << wstatus;
  }
  ASSERT_EQ(mine.open("SHARED.DAT"), st::kSuccess);
  std::set<uint32_t> positions;
  std::vector<int> next_of_writer(2, 0);
  // Key 1 holds one group: each writer's records in the order it added them.
  for (int16_t s = mine.call(op::kGetFirst, 1); s == st::kSuccess; s = mine.call(op::kGetNext)) {
    const std::string text = mine.text();
    const int writer = text[0] - '0';
    ASSERT_TRUE(writer == 0 || writer == 1) << text;
    EXPECT_EQ(std::stoi(text.substr(1, 7)), next_of_writer[size_t(writer)]++);
    positions.insert(position_of(mine));
  }
  EXPECT_EQ(next_of_writer, (std::vector<int>{kEach, kEach}));
  EXPECT_EQ(positions.size(), size_t(2 * kEach));
}

// A file made before records carried a version: read as it is, and given
// versions by the first program that opens it to write.
TEST(RecordManagerSharingUpgrade, AFileWithoutVersionsIsReadAndGetsThemAtAWritersOpen) {
  ScratchDir dir;
  DosFs fs(dir.path);
  RecordManager rm(fs);
  ASSERT_EQ(create_file(rm, "OLD.DAT", make_definition(kLen, {{1, 8, 0}})), st::kSuccess);
  {
    Handle h(rm);
    ASSERT_EQ(h.open("OLD.DAT"), st::kSuccess);
    h.set_record("00000001old");
    ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
    ASSERT_EQ(h.close(), st::kSuccess);
  }
  // Rebuild the table as files without versions had it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("OLD.DAT").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE old(pos INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 BLOB NOT NULL,"
                         " s0 INTEGER NOT NULL); INSERT INTO old SELECT pos, data, k0, s0 FROM records;"
                         "DROP TABLE records; ALTER TABLE old RENAME TO records;"
                         "CREATE UNIQUE INDEX records_key0 ON records(k0, s0);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);

  Handle reader(rm);
  ASSERT_EQ(reader.open("OLD.DAT", -2), st::kSuccess);
  ASSERT_EQ(reader.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  EXPECT_EQ(reader.text(), "00000001old");
  ASSERT_EQ(reader.close(), st::kSuccess);

  RecordManager other(fs);
  Handle a(rm), b(other);
  ASSERT_EQ(a.open("OLD.DAT"), st::kSuccess);
  ASSERT_EQ(b.open("OLD.DAT"), st::kSuccess);
  ASSERT_EQ(a.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  ASSERT_EQ(b.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  a.set_record("00000001new");
  EXPECT_EQ(a.call(op::kUpdate), st::kSuccess);
  b.set_record("00000001lost");
  EXPECT_EQ(b.call(op::kUpdate), st::kRecordChanged);
}

}  // namespace
}  // namespace platform
