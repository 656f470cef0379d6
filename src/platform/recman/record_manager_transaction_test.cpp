// Transactions: the writes between Begin and End stored together or not at
// all, across every open file, and what ends one early.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/recman/full_disk_vfs.h"
#include "platform/recman/recman_test_support.h"
#include "platform/recman/record_manager.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

constexpr uint16_t kLen = 100;

// On the backend the test is given: TEST_P suites name it in their
// parameter, others through backend().
class RecordManagerTransactionTest : public ::testing::Test {
 public:
  explicit RecordManagerTransactionTest(Backend backend = Backend::kSqlite)
      : fs(dir.path), db(backend), rm(fs, db.choice) {}
  void SetUp() override {
    db.require();
    // A skip or fatal failure inside require() returns from that call alone, so SetUp has to test
    // for it before it touches the database.
    if (IsSkipped() || HasFatalFailure()) return;
    // The single key covers the eight digits that insert() writes, and it takes no duplicates: a
    // second record with the same digits is refused.
    for (const char* name : {"A.DAT", "B.DAT"})
      ASSERT_EQ(create_file(rm, name, make_definition(kLen, {{1, 8, 0}})), st::kSuccess);
  }
  // A request of no file (Begin, End, Abort, Reset, Stop).
  int16_t control(uint16_t operation) {
    PositionBlock pb;
    return rm.call(operation, pb, {}, {}, 0);
  }
  static int16_t insert(Handle& h, int number) {
    char key[16];
    // Zero padding makes the digits fill the key exactly and sort as text in number order: 7
    // becomes "00000007".
    std::snprintf(key, sizeof key, "%08d", number);
    h.set_record(key);
    return h.call(op::kInsert);
  }
  // The record count of `name` as another program reads it.
  uint32_t stored(const std::string& name) {
    // A second manager on the same directory and backend works apart from rm, so it sees what has
    // been committed and not what rm's open transaction holds.
    RecordManager other(fs, db.choice);
    Handle h(other);
    // A failed open or Stat gives UINT32_MAX, a count no test expects, so a failure cannot pass
    // for an empty file.
    if (h.open(name, -2) != st::kSuccess || h.call(op::kStat) != st::kSuccess) return UINT32_MAX;
    return dword_of(h.data, 6);
  }

  // The order of these members matters: fs is built from dir.path and rm from fs and db.choice.
  // Destruction runs the other way, so rm goes before the things it was built on.
  ScratchDir dir;
  DosFs fs;
  TestDatabase db;
  RecordManager rm;
};

class TransactionTest : public RecordManagerTransactionTest, public ::testing::WithParamInterface<Backend> {
 public:
  TransactionTest() : RecordManagerTransactionTest(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(Backends, TransactionTest, ::testing::Values(Backend::kSqlite, Backend::kPostgres), backend_name);

// One file is open before Begin and the other is opened after it. Both must show 0 records to
// another manager until End and 5 straight after it, which proves that one transaction spans the
// two files.
TEST_P(TransactionTest, EndStoresTheWritesOfEveryFileTogether) {
  Handle a(rm), b(rm);
  ASSERT_EQ(a.open("A.DAT"), st::kSuccess);
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  ASSERT_EQ(b.open("B.DAT"), st::kSuccess);  // opened inside, joins it
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(insert(a, i), st::kSuccess);
    ASSERT_EQ(insert(b, i), st::kSuccess);
  }
  // Inside, the program reads what it wrote; nobody else does yet.
  ASSERT_EQ(a.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(a.data, 6), 5u);
  EXPECT_EQ(stored("A.DAT"), 0u);
  EXPECT_EQ(stored("B.DAT"), 0u);
  ASSERT_EQ(control(op::kEndTransaction), st::kSuccess);
  EXPECT_EQ(stored("A.DAT"), 5u);
  EXPECT_EQ(stored("B.DAT"), 5u);
  // After End each write is its own again.
  ASSERT_EQ(insert(a, 9), st::kSuccess);
  EXPECT_EQ(stored("A.DAT"), 6u);
}

// Starts from records 0, 1 and 2, then inserts 7, deletes 1 and changes 2 inside the transaction.
// The count there is 3 + 1 - 1 = 3, the same as before Begin, so the count alone would not show a
// rollback; the lookups of 7, 1 and 2 do.
TEST_P(TransactionTest, AbortRollsBackInsertsUpdatesAndDeletes) {
  Handle a(rm);
  ASSERT_EQ(a.open("A.DAT"), st::kSuccess);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(insert(a, i), st::kSuccess);
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  ASSERT_EQ(insert(a, 7), st::kSuccess);
  ASSERT_EQ(a.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  ASSERT_EQ(a.call(op::kDelete), st::kSuccess);
  ASSERT_EQ(a.get(op::kGetEqual, 0, "00000002"), st::kSuccess);
  // Offset 8 is the first byte after the key, so the update changes data and leaves the key as it
  // was.
  std::memcpy(a.data.data() + 8, "changed", 7);
  ASSERT_EQ(a.call(op::kUpdate), st::kSuccess);
  ASSERT_EQ(control(op::kAbortTransaction), st::kSuccess);

  ASSERT_EQ(a.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(a.data, 6), 3u);
  EXPECT_EQ(a.get(op::kGetEqual, 0, "00000007"), st::kKeyNotFound);
  EXPECT_EQ(a.get(op::kGetEqual, 0, "00000001"), st::kSuccess);
  ASSERT_EQ(a.get(op::kGetEqual, 0, "00000002"), st::kSuccess);
  EXPECT_EQ(a.text(), "00000002");
  // A record inserted after the abort takes a position of its own.
  ASSERT_EQ(insert(a, 8), st::kSuccess);
  EXPECT_EQ(stored("A.DAT"), 4u);
}

// The duplicate must undo itself and nothing more. On PostgreSQL an error spoils the whole
// transaction unless it is rolled back to a savepoint, so the insert of 2 after it shows that the
// failure was contained. End then stores records 1 and 2.
TEST_P(TransactionTest, AFailedWriteInsideLeavesTheOthersToTheCaller) {
  Handle a(rm);
  ASSERT_EQ(a.open("A.DAT"), st::kSuccess);
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  ASSERT_EQ(insert(a, 1), st::kSuccess);
  EXPECT_EQ(insert(a, 1), st::kDuplicateKey);
  ASSERT_EQ(insert(a, 2), st::kSuccess);
  ASSERT_EQ(control(op::kEndTransaction), st::kSuccess);
  EXPECT_EQ(stored("A.DAT"), 2u);
}

// Each way a transaction can end other than End, and what it answers.
struct EndingCase {
  // Becomes part of the test's name, so it must be unique among the cases and made of letters,
  // digits or underscores.
  const char* name;
  std::function<int16_t(RecordManagerTransactionTest&, Handle&)> end;
};

struct Ending {
  // Points into kEndings, which has static storage and so outlives the tests.
  const EndingCase* how;
  Backend backend;
};

class TransactionEnding : public RecordManagerTransactionTest, public ::testing::WithParamInterface<Ending> {
 public:
  TransactionEnding() : RecordManagerTransactionTest(GetParam().backend) {}
};

// Record 1 is stored before Begin and records 2 to 9 inside. After the ending, a count of 1 shows
// that the eight were dropped, where 9 would mean they had been committed. End must then find no
// transaction left to close.
TEST_P(TransactionEnding, StoresNothingOfIt) {
  Handle a(rm);
  ASSERT_EQ(a.open("A.DAT"), st::kSuccess);
  ASSERT_EQ(insert(a, 1), st::kSuccess);
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  for (int i = 2; i < 10; ++i) ASSERT_EQ(insert(a, i), st::kSuccess);
  EXPECT_EQ(GetParam().how->end(*this, a), st::kSuccess);
  rm.load();
  EXPECT_EQ(stored("A.DAT"), 1u);
  EXPECT_EQ(control(op::kEndTransaction), st::kNoTransaction) << "the transaction is over";
}

const EndingCase kEndings[] = {
    {"Abort", [](RecordManagerTransactionTest& t, Handle&) { return t.control(op::kAbortTransaction); }},
    {"Close", [](RecordManagerTransactionTest&, Handle& a) { return a.close(); }},
    {"Reset", [](RecordManagerTransactionTest& t, Handle&) { return t.control(op::kReset); }},
    {"Stop", [](RecordManagerTransactionTest& t, Handle&) { return t.control(op::kStop); }},
};

// Pairs each backend with each ending: 2 x 4 = 8 cases, named like "Abort_sqlite".
std::vector<Ending> all_endings() {
  std::vector<Ending> all;
  for (Backend b : {Backend::kSqlite, Backend::kPostgres})
    for (const EndingCase& c : kEndings) all.push_back({&c, b});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, TransactionEnding, ::testing::ValuesIn(all_endings()), [](const auto& info) {
  return std::string(info.param.how->name) + (info.param.backend == Backend::kSqlite ? "_sqlite" : "_postgresql");
});

TEST_P(TransactionTest, OutOfPlaceRequestsAreRefused) {
  EXPECT_EQ(control(op::kEndTransaction), st::kNoTransaction);
  EXPECT_EQ(control(op::kAbortTransaction), st::kNoTransaction);
  ASSERT_EQ(control(op::kBeginTransaction), st::kSuccess);
  // The refused second Begin must leave the first transaction open, since the End below still
  // succeeds.
  EXPECT_EQ(control(op::kBeginTransaction), st::kTransactionActive);
  EXPECT_EQ(create_file(rm, "C.DAT", make_definition(kLen, {{1, 8, 0}})), st::kNotInTransaction);
  EXPECT_EQ(control(op::kEndTransaction), st::kSuccess);
}

// A forked child fills the file inside a transaction until the disk is full, then ends it. Its
// exit code carries End's status back, and the parent checks that the seed record is all that was
// stored.
TEST_F(RecordManagerTransactionTest, AFullDiskPartWayStoresNoneOfIt) {
  Handle seed(rm);
  ASSERT_EQ(seed.open("A.DAT"), st::kSuccess);
  ASSERT_EQ(insert(seed, 0), st::kSuccess);
  // Closed before the fork, because a SQLite connection must not be carried into a child process.
  ASSERT_EQ(seed.close(), st::kSuccess);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child stands for a nearly full disk: no file may grow past 256 KB.
    FullDiskVfs::install(256 * 1024);
    RecordManager child_rm(fs);
    Handle h(child_rm);
    PositionBlock none;
    // _exit leaves without running destructors or the test framework's exit handlers, which belong
    // to the parent. Codes 100 to 103 tell which step went wrong.
    if (h.open("A.DAT") != st::kSuccess) ::_exit(100);
    if (child_rm.call(op::kBeginTransaction, none, {}, {}, 0) != st::kSuccess) ::_exit(101);
    int16_t s = st::kSuccess;
    int i = 1;
    // 100,000 records of 100 bytes are about 10 MB, far over the limit, so the disk fills first.
    // The key 200000 tried afterwards lies outside this range and cannot fail as a duplicate.
    for (; i < 100000 && s == st::kSuccess; ++i) s = insert(h, i);
    // i is one past the insert that failed, so i >= 10 means that at least records 1 to 8 went in
    // before the disk was full.
    if (s != st::kDiskFull || i < 10) ::_exit(102);
    // Whatever comes after the failure stores nothing either.
    if (insert(h, 200000) != st::kDiskFull) ::_exit(103);
    ::_exit(child_rm.call(op::kEndTransaction, none, {}, {}, 0));
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  // False when a signal killed the child, in which case there is no exit code to read.
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), st::kDiskFull);
  EXPECT_EQ(stored("A.DAT"), 1u);
}

}  // namespace
}  // namespace platform
