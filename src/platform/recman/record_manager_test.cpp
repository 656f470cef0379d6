// Conformance of the record manager's operations: ordering, positioning and
// the status of every refusal.
#include "platform/recman/record_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recman/recman_test_support.h"

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

// Records of 40 bytes: key 0 at 1 (10 bytes, duplicates, modifiable), key 1
// at 11 (10 bytes, duplicates, modifiable, "UPPER"), a 20-byte label after.
constexpr uint16_t kLen = 40;

// The parts of a test record. put() copies each part without checking its length, so k0 and k1 may
// take at most 10 bytes each, and label at most 19 so that a zero still follows it within the
// 40-byte record.
struct Rec {
  std::string k0, k1, label;
};

// Clears the whole buffer first, which pads short keys with zeros and ends the label. {"b", "x",
// "b1"} puts 'b' at offset 0, 'x' at 10 and "b1" at 20; key positions count from 1, so key 0 at
// position 1 is offset 0. Whatever an earlier get left in h.data is lost, so an update after put()
// replaces the entire record.
void put(Handle& h, const Rec& r) {
  std::fill(h.data.begin(), h.data.end(), 0);
  std::memcpy(h.data.data(), r.k0.data(), r.k0.size());
  std::memcpy(h.data.data() + 10, r.k1.data(), r.k1.size());
  std::memcpy(h.data.data() + 20, r.label.data(), r.label.size());
}

// Reads from offset 20 up to the first zero byte, so it depends on the zeros put() leaves after
// the label.
std::string label(const Handle& h) { return std::string(reinterpret_cast<const char*>(h.data.data() + 20)); }

// Runs each test once per backend. The tests mostly work through h, whose data and key buffers
// carry arguments in and results out, so a later call sees what an earlier one left there.
class RecordManagerTest : public ::testing::TestWithParam<Backend> {
 protected:
  RecordManagerTest() : fs(dir.path), db(GetParam()), rm(fs, db.choice) {}
  void SetUp() override { db.require(); }

  // Creates T.DAT, opens it on h and inserts the records in the order given. That order matters
  // twice: it is the physical order and the order within a group of duplicates. Afterwards h
  // stands on the last record inserted, or has no position if recs is empty. An ASSERT failing
  // here returns from make() only; the test body still goes on.
  void make(std::vector<Rec> recs,
            std::vector<KeyDef> keys = {{1, 10, kDup | kMod}, {11, 10, kDup | kMod | kAcs}}) {
    ASSERT_EQ(create_file(rm, "T.DAT", make_definition(kLen, keys)), st::kSuccess);
    ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
    for (const Rec& r : recs) {
      put(h, r);
      ASSERT_EQ(h.call(op::kInsert), st::kSuccess) << r.label;
    }
  }
  // Labels met walking key `k` from First (or Last backwards).
  std::vector<std::string> walk(int16_t k, bool forward = true) {
    std::vector<std::string> seen;
    // Starting from an end of the key makes the result independent of where h stood, but the walk
    // moves h and overwrites its buffers.
    int16_t s = h.call(forward ? op::kGetFirst : op::kGetLast, k);
    while (s == st::kSuccess) {
      seen.push_back(label(h));
      s = h.call(forward ? op::kGetNext : op::kGetPrevious, k);
    }
    // The walk has to stop at the end of the file; any other status is a failure, not a short
    // list. EXPECT is used because ASSERT cannot return from a function that yields a value. An
    // empty file gives an empty list.
    EXPECT_EQ(s, st::kEndOfFile);
    return seen;
  }
  using L = std::vector<std::string>;

  // The order of these members matters: fs is built from dir.path, rm from fs and db.choice, and h
  // from rm. They are destroyed in reverse, so h goes while rm still exists.
  ScratchDir dir;
  DosFs fs;
  TestDatabase db;
  RecordManager rm;
  Handle h{rm};
};

INSTANTIATE_TEST_SUITE_P(Backends, RecordManagerTest, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         backend_name);

TEST_P(RecordManagerTest, DuplicatesComeInInsertionOrderAndSurviveReopening) {
  make({{"b", "x", "b1"}, {"a", "x", "a1"}, {"b", "x", "b2"}, {"a", "x", "a2"}, {"b", "x", "b3"}});
  EXPECT_EQ(walk(0), (L{"a1", "a2", "b1", "b2", "b3"}));
  // Walking backwards gives the exact reverse, inside each group as well as between groups.
  EXPECT_EQ(walk(0, false), (L{"b3", "b2", "b1", "a2", "a1"}));
  ASSERT_EQ(h.close(), st::kSuccess);
  ASSERT_EQ(h.open("t.dat"), st::kSuccess);  // names match without regard to case
  // Inserting after the reopening shows that order within a group does not hang on state held
  // while the file was open: a3 still lands behind a2.
  put(h, {"a", "x", "a3"});
  ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  EXPECT_EQ(walk(0), (L{"a1", "a2", "a3", "b1", "b2", "b3"}));
}

TEST_P(RecordManagerTest, RecordWhoseKeyChangedJoinsTheEndOfItsNewGroup) {
  make({{"a", "x", "a1"}, {"b", "x", "b1"}, {"b", "x", "b2"}, {"a", "x", "a2"}});
  ASSERT_EQ(h.get(op::kGetEqual, 0, "a"), st::kSuccess);
  ASSERT_EQ(label(h), "a1");
  // Only the first byte of key 0 changes in effect, as the bytes after it are already zero. The
  // label stays "a1", which lets the record be recognised in its new group.
  std::memcpy(h.data.data(), "b\0", 2);
  ASSERT_EQ(h.call(op::kUpdate), st::kSuccess);
  // The position follows the record to its new place.
  EXPECT_EQ(h.call(op::kGetPrevious), st::kSuccess);
  // Group b held b1, b2 and now ends with a1, so the record before a1 is b2. Had the position
  // stayed at the old place in group a, there would be nothing before it.
  EXPECT_EQ(label(h), "b2");
  EXPECT_EQ(walk(0), (L{"a2", "b1", "b2", "a1"}));
  // An update that leaves the key alone keeps the record's place.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "b"), st::kSuccess);
  // Four bytes are copied so that the zero after "b1*" goes along. Only the label changes, so b1
  // must stay first in its group rather than move behind a1.
  std::memcpy(h.data.data() + 20, "b1*", 4);
  ASSERT_EQ(h.call(op::kUpdate), st::kSuccess);
  EXPECT_EQ(walk(0), (L{"a2", "b1*", "b2", "a1"}));
}

TEST_P(RecordManagerTest, KeyedGetsFindFirstOrLastOfAGroup) {
  make({{"b", "x", "b1"}, {"d", "x", "d1"}, {"b", "x", "b2"}, {"d", "x", "d2"}, {"f", "x", "f1"}});
  struct Case {
    uint16_t op;
    std::string key;
    int16_t status;
    std::string label;
  };
  // The groups are b (b1, b2), d (d1, d2) and f (f1). Equal, Greater and GreaterOrEqual land on
  // the first record of a group, LessOrEqual on the last. Greater than "b" must therefore pass
  // over b2 as well and reach d1, while LessOrEqual "e" falls back to d2. An exact search that
  // misses gives kKeyNotFound; a range search with nothing on its side gives kEndOfFile.
  const Case cases[] = {
      {op::kGetEqual, "d", st::kSuccess, "d1"},          {op::kGetEqual, "c", st::kKeyNotFound, ""},
      {op::kGetGreaterOrEqual, "d", st::kSuccess, "d1"}, {op::kGetGreaterOrEqual, "c", st::kSuccess, "d1"},
      {op::kGetGreater, "b", st::kSuccess, "d1"},        {op::kGetGreater, "f", st::kEndOfFile, ""},
      {op::kGetGreaterOrEqual, "g", st::kEndOfFile, ""}, {op::kGetLessOrEqual, "d", st::kSuccess, "d2"},
      {op::kGetLessOrEqual, "e", st::kSuccess, "d2"},    {op::kGetLessOrEqual, "a", st::kEndOfFile, ""},
      {op::kGetFirst, "", st::kSuccess, "b1"},           {op::kGetLast, "", st::kSuccess, "f1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.op) + " " + c.key);
    // A marker in the data buffer shows whether a refused get wrote to it: the label must still
    // read "untouched" afterwards.
    put(h, {"-", "-", "untouched"});
    EXPECT_EQ(h.get(c.op, 0, c.key), c.status);
    EXPECT_EQ(label(h), c.status == st::kSuccess ? c.label : "untouched");
    if (c.status == st::kSuccess) {
      // Each label here starts with its record's key 0, so the first letter is the key expected
      // back. For the range searches this is the key found, not the one searched for:
      // GreaterOrEqual "c" returns "d".
      EXPECT_EQ(std::string(reinterpret_cast<char*>(h.key.data())), c.label.substr(0, 1));
    }
  }
  // Next and Previous move on from where each Get left the position.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "d"), st::kSuccess);
  // Equal stands on d1, the first of its group, so Previous crosses into group b and meets its
  // last record.
  EXPECT_EQ(h.call(op::kGetPrevious), st::kSuccess);
  EXPECT_EQ(label(h), "b2");
  // LessOrEqual stands on d2, the last of its group, so Next leaves the group at once and reaches
  // f1.
  ASSERT_EQ(h.get(op::kGetLessOrEqual, 0, "d"), st::kSuccess);
  EXPECT_EQ(h.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(label(h), "f1");
  EXPECT_EQ(h.call(op::kGetNext), st::kEndOfFile);
  EXPECT_EQ(label(h), "f1");
  EXPECT_EQ(h.call(op::kGetPrevious), st::kSuccess);  // a failed move keeps the position
  EXPECT_EQ(label(h), "d2");
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  EXPECT_EQ(h.call(op::kGetPrevious), st::kEndOfFile);
}

TEST_P(RecordManagerTest, NextWithoutAPositionAndUpdateWithoutARecordAreRefused) {
  // No record is inserted, so h is open but has no position and no current record.
  make({});
  for (uint16_t o : {op::kGetNext, op::kGetPrevious, op::kUpdate, op::kDelete, op::kGetPosition})
    EXPECT_EQ(h.call(o), st::kInvalidPositioning) << o;
  // Operations that need no earlier position get another answer on an empty file: end of file for
  // First and StepNext, key not found for Equal.
  EXPECT_EQ(h.call(op::kGetFirst), st::kEndOfFile);
  EXPECT_EQ(h.call(op::kStepNext), st::kEndOfFile);
  EXPECT_EQ(h.get(op::kGetEqual, 0, "a"), st::kKeyNotFound);
  // The file has keys 0 and 1, so 2 is the first number out of range.
  EXPECT_EQ(h.call(op::kGetFirst, 2), st::kInvalidKeyNumber);
}

TEST_P(RecordManagerTest, DeleteKeepsTheNeighboursOfTheDeletedRecord) {
  make({{"a", "x", "a1"}, {"c", "x", "c1"}, {"b", "x", "b1"}, {"d", "x", "d1"}});
  ASSERT_EQ(h.get(op::kGetEqual, 0, "b"), st::kSuccess);
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  // After the delete there is no current record to update, delete or take a position from, yet the
  // place in the key order remains. These refusals must not disturb it, since the Next that
  // follows still has to find c1.
  EXPECT_EQ(h.call(op::kUpdate), st::kInvalidPositioning);
  EXPECT_EQ(h.call(op::kDelete), st::kInvalidPositioning);
  EXPECT_EQ(h.call(op::kGetPosition), st::kInvalidPositioning);
  EXPECT_EQ(h.call(op::kGetNext), st::kSuccess);
  EXPECT_EQ(label(h), "c1");

  ASSERT_EQ(h.get(op::kGetEqual, 0, "c"), st::kSuccess);
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  // The place of c remains between b and d, but b is already gone, so Previous passes on to a1.
  EXPECT_EQ(h.call(op::kGetPrevious), st::kSuccess);
  EXPECT_EQ(label(h), "a1");

  // Physical order is insertion order: a, c, b, d with b and c gone.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "a"), st::kSuccess);
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  // Physical stepping also goes on from a deleted record. From a's old place the next two, c and
  // b, no longer exist, so the step reaches d1.
  EXPECT_EQ(h.call(op::kStepNext), st::kSuccess);
  EXPECT_EQ(label(h), "d1");
  EXPECT_EQ(h.call(op::kStepNext), st::kEndOfFile);
  EXPECT_EQ(walk(0), (L{"d1"}));
}

TEST_P(RecordManagerTest, StepNextWalksPhysicalOrderFromTheCurrentRecord) {
  make({{"c", "x", "c1"}, {"a", "x", "a1"}, {"b", "x", "b1"}});
  EXPECT_EQ(h.call(op::kStepNext), st::kEndOfFile);  // on from the record just inserted
  // Closing and opening drops the position, so the first StepNext starts at the first physical
  // record instead of going on from b1.
  ASSERT_EQ(h.close(), st::kSuccess);
  ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
  std::vector<std::string> seen;
  while (h.call(op::kStepNext) == st::kSuccess) seen.push_back(label(h));
  // The order is that of insertion; key 0 would give a1, b1, c1.
  EXPECT_EQ(seen, (L{"c1", "a1", "b1"}));
  // A keyed get also sets the physical place: a1 was inserted second, so the step goes to b1. Next
  // on key 0 would give b1 too, and the c1 case further down tells the two orders apart.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "a"), st::kSuccess);
  ASSERT_EQ(h.call(op::kStepNext), st::kSuccess);
  EXPECT_EQ(label(h), "b1");
  // Stepping leaves no key position to move along.
  EXPECT_EQ(h.call(op::kGetNext), st::kInvalidPositioning);
  // An update rewrites the record stepped to, keys compared with its own.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "c"), st::kSuccess);
  // From c1, the last record on key 0 but the first physically, the step reaches a1.
  ASSERT_EQ(h.call(op::kStepNext), st::kSuccess);
  ASSERT_EQ(label(h), "a1");
  put(h, {"c", "x", "a1"});
  ASSERT_EQ(h.call(op::kUpdate), st::kSuccess);
  // The key of a1 changed from "a" to "c", so it joined the end of group c behind c1, although the
  // update was made without a key position.
  EXPECT_EQ(walk(0), (L{"b1", "c1", "a1"}));
}

TEST_P(RecordManagerTest, GetDirectMakesARecordCurrentOnAnotherKey) {
  make({{"a", "q", "r1"}, {"b", "m", "r2"}, {"c", "z", "r3"}, {"d", "a", "r4"}});
  ASSERT_EQ(h.get(op::kGetEqual, 0, "b"), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetPosition), st::kSuccess);
  // GetPosition returns its four bytes at the start of the data buffer. They must be saved,
  // because the next get overwrites that buffer.
  std::vector<uint8_t> position(h.data.begin(), h.data.begin() + 4);
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  // GetDirect takes the position from the same four bytes, so they are put back before the call.
  std::copy(position.begin(), position.end(), h.data.begin());
  ASSERT_EQ(h.call(op::kGetDirect, 1), st::kSuccess);
  EXPECT_EQ(label(h), "r2");
  // The key written back belongs to the key number passed to GetDirect: r2 has "m" on key 1, not
  // its "b" from key 0.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.key.data())), "m");
  ASSERT_EQ(h.call(op::kGetNext, 1), st::kSuccess);  // key 1 order: a m q z
  // The record after "m" on key 1 is "q", that is r1. On key 0 it would have been r3, so this
  // proves that GetDirect changed the key being walked.
  EXPECT_EQ(label(h), "r1");
  // Insert positions on the new record, on the key given.
  put(h, {"e", "n", "r5"});
  ASSERT_EQ(h.call(op::kInsert, 1), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetPrevious, 1), st::kSuccess);
  // "n" falls between "m" and "q", so the record before it on key 1 is r2. On key 0 it would be
  // r4.
  EXPECT_EQ(label(h), "r2");
  // Four bytes that name no record in this file; GetDirect must refuse them instead of picking a
  // nearby one.
  std::fill(h.data.begin(), h.data.begin() + 4, 0xEE);
  EXPECT_EQ(h.call(op::kGetDirect, 0), st::kInvalidRecordAddress);
}

TEST_P(RecordManagerTest, StatReturnsTheDefinitionAndTheRecordCount) {
  make({{"a", "x", "1"}, {"b", "x", "2"}, {"c", "x", "3"}});
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  // The offsets checked are record length at 0, page size at 2, number of keys at 4 and the record
  // count, four bytes, at 6. Key entries of 16 bytes start at 16, with position, length and flags
  // at 0, 2 and 4 within each. The second starts at 32, and the sequence block follows both at 16
  // + 2 * 16 = 48.
  EXPECT_EQ(word_of(h.data, 0), kLen);
  EXPECT_EQ(word_of(h.data, 2), 4096);
  EXPECT_EQ(word_of(h.data, 4), 2);
  EXPECT_EQ(dword_of(h.data, 6), 3u);
  EXPECT_EQ(word_of(h.data, 16), 1);
  EXPECT_EQ(word_of(h.data, 18), 10);
  EXPECT_EQ(word_of(h.data, 20), kDup | kMod);
  EXPECT_EQ(word_of(h.data, 32), 11);
  EXPECT_EQ(word_of(h.data, 36), kDup | kMod | kAcs);
  EXPECT_EQ(h.data[48], 0xAC);
  ASSERT_EQ(h.get(op::kGetEqual, 0, "b"), st::kSuccess);
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  put(h, {"d", "x", "4"});
  ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  put(h, {"e", "x", "5"});
  ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  // Three records, less one deleted, plus two inserted.
  EXPECT_EQ(dword_of(h.data, 6), 4u);
  // Stat leaves the position alone.
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  EXPECT_EQ(walk(0), (L{"1", "3", "4"}));
}

TEST_P(RecordManagerTest, UpperSequenceOrdersAndMatchesWithoutRegardToCase) {
  make({{"1", "beta", "r1"},
        {"2", "Alpha", "r2"},
        {"3", "ALPHA", "r3"},
        {"4", "alpha2", "r4"},
        {"5", "[", "r5"}});
  // 'Z' < '[' < 'a' as bytes; through UPPER letters sort before '['.
  EXPECT_EQ(walk(1), (L{"r2", "r3", "r4", "r1", "r5"}));
  ASSERT_EQ(h.get(op::kGetEqual, 1, "aLpHa"), st::kSuccess);
  EXPECT_EQ(label(h), "r2");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.key.data())), "Alpha");  // the record's own bytes
  // "Alpha" and "ALPHA" both equal the search key, so Greater passes over the two of them and
  // lands on "alpha2".
  ASSERT_EQ(h.get(op::kGetGreater, 1, "alpha"), st::kSuccess);
  EXPECT_EQ(label(h), "r4");
  // Key 0 has no sequence: "a" is not "A".
  EXPECT_EQ(h.get(op::kGetEqual, 0, "1"), st::kSuccess);
}

TEST_P(RecordManagerTest, UniqueAndUnmodifiableKeysRefuseChanges) {
  // Key 0 allows neither duplicates nor changes. Key 1 is unique too, but may change.
  make({{"a", "x", "a1"}, {"b", "y", "b1"}}, {{1, 10, 0}, {11, 10, kMod | kAcs}});
  put(h, {"a", "z", "dup0"});
  EXPECT_EQ(h.call(op::kInsert), st::kDuplicateKey);
  put(h, {"c", "X", "dup1"});  // unique through UPPER as well
  EXPECT_EQ(h.call(op::kInsert), st::kDuplicateKey);
  ASSERT_EQ(h.get(op::kGetEqual, 0, "a"), st::kSuccess);
  // Key 0 stays the same and key 1 would become "y", which b1 already holds.
  put(h, {"a", "y", "a1"});
  EXPECT_EQ(h.call(op::kUpdate), st::kDuplicateKey);
  // Key 1 stays the same and key 0 would change from "a" to "c". No record holds "c", so the
  // refusal comes from the missing kMod flag alone.
  put(h, {"c", "x", "a1"});
  EXPECT_EQ(h.call(op::kUpdate), st::kModifiableKeyChanged);
  // A free value on the modifiable key goes through, which also shows that the refused updates
  // left a1 as the current record.
  put(h, {"a", "w", "a1'"});
  EXPECT_EQ(h.call(op::kUpdate), st::kSuccess);
  EXPECT_EQ(walk(1), (L{"a1'", "b1"}));
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  EXPECT_EQ(dword_of(h.data, 6), 2u);
}

TEST_P(RecordManagerTest, BuffersAreNeverOverrun) {
  make({{"abcdefghij", "x", "r1"}});
  // A data buffer shorter than the record: refused, nothing written.
  std::vector<uint8_t> small(kLen - 1, 0x55);
  EXPECT_EQ(rm.call(op::kGetFirst, h.pb, small, h.key, 0), st::kDataBufferTooShort);
  EXPECT_EQ(small, std::vector<uint8_t>(kLen - 1, 0x55));
  EXPECT_EQ(rm.call(op::kInsert, h.pb, small, h.key, 0), st::kDataBufferTooShort);
  // With two keys the header and key entries alone take 48 bytes, more than the 39 on offer.
  EXPECT_EQ(rm.call(op::kStat, h.pb, small, h.key, 0), st::kDataBufferTooShort);
  // The key written back is cut to the key buffer.
  std::vector<uint8_t> key(4, 0);
  std::vector<uint8_t> data(kLen, 0);
  ASSERT_EQ(rm.call(op::kGetFirst, h.pb, data, key, 0), st::kSuccess);
  // The stored key has ten bytes; the first four fit, and the call still succeeds.
  EXPECT_EQ(key, (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  // A search key shorter than the key counts as padded with zeros.
  std::vector<uint8_t> short_key{'x'};
  EXPECT_EQ(rm.call(op::kGetEqual, h.pb, data, short_key, 1), st::kSuccess);
}

TEST_P(RecordManagerTest, UnknownOperationsAndPositionBlocksAreRefused) {
  make({});
  // h has a file open here, so these refusals concern the operation number and not a missing file.
  for (uint16_t o : {10, 16, 17, 18, 26, 27, 50, 65535}) EXPECT_EQ(h.call(o), st::kInvalidOperation) << o;
  Handle never(rm);
  EXPECT_EQ(never.call(op::kGetFirst), st::kFileNotOpen);
  EXPECT_EQ(never.close(), st::kFileNotOpen);
  ASSERT_EQ(h.close(), st::kSuccess);
  EXPECT_EQ(h.call(op::kGetFirst), st::kFileNotOpen);
  EXPECT_EQ(h.open("MISSING.DAT"), st::kFileNotFound);
  EXPECT_EQ(h.open("Q:\\T.DAT"), st::kFileNotFound);  // an unmapped drive
}

TEST_P(RecordManagerTest, ResetClosesEverythingAndStopUnloads) {
  make({{"a", "x", "a1"}});
  Handle other(rm);
  ASSERT_EQ(other.open("T.DAT"), st::kSuccess);
  // Reset is called through h but also closes the file held by the other block.
  ASSERT_EQ(h.call(op::kReset), st::kSuccess);
  EXPECT_EQ(h.call(op::kGetFirst), st::kFileNotOpen);
  EXPECT_EQ(other.call(op::kGetFirst), st::kFileNotOpen);
  ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
  EXPECT_EQ(h.call(op::kStop), st::kSuccess);
  EXPECT_FALSE(rm.loaded());
  // Once unloaded, every operation tried gets the same status. Even 99, which is no operation,
  // yields kNotLoaded, so the loaded state is checked before the operation number.
  for (uint16_t o : {op::kOpen, op::kGetFirst, op::kReset, op::kCreate, uint16_t{99}})
    EXPECT_EQ(h.call(o), st::kNotLoaded);
  rm.load();
  EXPECT_EQ(h.call(op::kGetFirst), st::kFileNotOpen);  // Stop closed it
  EXPECT_EQ(h.open("T.DAT"), st::kSuccess);            // and released its lock
  EXPECT_EQ(h.call(op::kGetFirst), st::kSuccess);
}

TEST_P(RecordManagerTest, PositionsSurviveWritesThroughAnotherPositionBlock) {
  make({{"a", "x", "a1"}, {"c", "x", "c1"}, {"e", "x", "e1"}});
  Handle other(rm);
  ASSERT_EQ(other.open("T.DAT"), st::kSuccess);
  // h stands on a1 before the other block changes the records ahead of it.
  ASSERT_EQ(h.call(op::kGetFirst), st::kSuccess);
  put(other, {"b", "x", "b1"});
  ASSERT_EQ(other.call(op::kInsert), st::kSuccess);
  ASSERT_EQ(other.get(op::kGetEqual, 0, "c"), st::kSuccess);
  ASSERT_EQ(other.call(op::kDelete), st::kSuccess);
  std::vector<std::string> seen;
  while (h.call(op::kGetNext) == st::kSuccess) seen.push_back(label(h));
  // Next looks at the file as it is at each call: b1, inserted after h took its position, is met,
  // and the deleted c1 is not.
  EXPECT_EQ(seen, (L{"b1", "e1"}));
}

// Positions are never given twice in a file, so a block (or a saved
// position) that still names a deleted record can never reach a newer one.
TEST_P(RecordManagerTest, AStalePositionNeverActsOnANewerRecord) {
  make({{"a", "x", "a1"}, {"b", "x", "b1"}});
  Handle other(rm);
  ASSERT_EQ(other.open("T.DAT"), st::kSuccess);
  // This block stands on the newest record and keeps its position.
  ASSERT_EQ(h.get(op::kGetEqual, 0, "b"), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetPosition), st::kSuccess);
  const std::vector<uint8_t> saved(h.data.begin(), h.data.begin() + 4);
  // The other deletes it and inserts another.
  ASSERT_EQ(other.get(op::kGetEqual, 0, "b"), st::kSuccess);
  ASSERT_EQ(other.call(op::kDelete), st::kSuccess);
  put(other, {"c", "x", "c1"});
  ASSERT_EQ(other.call(op::kInsert), st::kSuccess);
  ASSERT_EQ(other.call(op::kGetPosition), st::kSuccess);
  // b1 was the newest record when it was deleted. Numbering from the highest position still in the
  // file would give c1 the same one.
  EXPECT_NE(std::vector<uint8_t>(other.data.begin(), other.data.begin() + 4), saved);

  // Even a record with the old key and a matching prefix must not be written: the current record
  // is gone, and c1 must not be taken for it.
  put(h, {"b", "x", "b1 again"});
  EXPECT_EQ(h.call(op::kUpdate), st::kInvalidPositioning);
  EXPECT_EQ(h.call(op::kDelete), st::kInvalidPositioning);
  // put() has overwritten the buffer, so the saved position is copied in again before GetDirect.
  std::copy(saved.begin(), saved.end(), h.data.begin());
  EXPECT_EQ(h.call(op::kGetDirect), st::kInvalidRecordAddress);
  EXPECT_EQ(walk(0), (L{"a1", "c1"}));

  // Nor after the file is closed and opened again: the newest record goes,
  // and the next one inserted takes a position of its own.
  ASSERT_EQ(other.close(), st::kSuccess);
  ASSERT_EQ(h.get(op::kGetEqual, 0, "c"), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetPosition), st::kSuccess);
  const std::vector<uint8_t> newest(h.data.begin(), h.data.begin() + 4);
  ASSERT_EQ(h.call(op::kDelete), st::kSuccess);
  ASSERT_EQ(h.close(), st::kSuccess);
  ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
  put(h, {"d", "x", "d1"});
  ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  std::copy(newest.begin(), newest.end(), h.data.begin());
  EXPECT_EQ(h.call(op::kGetDirect), st::kInvalidRecordAddress);
  // "d" is the highest key, so Last lands on d1, the record inserted after the reopening.
  ASSERT_EQ(h.call(op::kGetLast), st::kSuccess);
  ASSERT_EQ(h.call(op::kGetPosition), st::kSuccess);
  EXPECT_NE(std::vector<uint8_t>(h.data.begin(), h.data.begin() + 4), newest);
  EXPECT_NE(std::vector<uint8_t>(h.data.begin(), h.data.begin() + 4), saved);
}

// A block left where another block deleted the last records of a group
// still meets the records that join the group afterwards.
TEST_P(RecordManagerTest, ABlockOnADeletedRecordMeetsRecordsJoiningItsGroupLater) {
  make({{"a", "x", "a1"}, {"a", "x", "a2"}, {"a", "x", "a3"}, {"b", "x", "b1"}});
  Handle other(rm);
  ASSERT_EQ(other.open("T.DAT"), st::kSuccess);
  ASSERT_EQ(h.get(op::kGetLessOrEqual, 0, "a"), st::kSuccess);
  ASSERT_EQ(label(h), "a3");
  // The other block takes away a3, on which h stands, and then a2 before it, leaving only a1 in
  // the group.
  ASSERT_EQ(other.get(op::kGetLessOrEqual, 0, "a"), st::kSuccess);
  ASSERT_EQ(other.call(op::kDelete), st::kSuccess);
  ASSERT_EQ(other.call(op::kGetPrevious), st::kSuccess);
  ASSERT_EQ(other.call(op::kDelete), st::kSuccess);
  // One record is inserted into the group, another moves into it.
  put(other, {"a", "x", "a4"});
  ASSERT_EQ(other.call(op::kInsert), st::kSuccess);
  ASSERT_EQ(other.get(op::kGetEqual, 0, "b"), st::kSuccess);
  put(other, {"a", "x", "b1"});
  ASSERT_EQ(other.call(op::kUpdate), st::kSuccess);

  std::vector<std::string> seen;
  while (h.call(op::kGetNext) == st::kSuccess) seen.push_back(label(h));
  // Newcomers must be placed behind a3's old place even though it is empty. Were places counted
  // from what is left, a4 would come second in the group, before the third place where h stands,
  // and Next would miss it.
  EXPECT_EQ(seen, (L{"a4", "b1"}));
  EXPECT_EQ(walk(0), (L{"a1", "a4", "b1"}));
}

TEST_P(RecordManagerTest, CreatingOverAFileReplacesIt) {
  make({{"a", "x", "a1"}});
  // Not while this program has it open.
  EXPECT_EQ(create_file(rm, "T.DAT", make_definition(kLen, {{1, 10, 0}})), st::kFileLocked);
  ASSERT_EQ(h.close(), st::kSuccess);
  ASSERT_EQ(create_file(rm, "t.dat", make_definition(kLen, {{1, 10, 0}})), st::kSuccess);
  ASSERT_EQ(h.open("T.DAT"), st::kSuccess);
  EXPECT_EQ(h.call(op::kGetFirst), st::kEndOfFile);
  ASSERT_EQ(h.call(op::kStat), st::kSuccess);
  // The new definition has one key where make() gave two, so the definition was replaced along
  // with the records.
  EXPECT_EQ(word_of(h.data, 4), 1);
  if (!db.on_server()) {
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.dat")));  // the existing name was kept
  }
}

struct DefinitionCase {
  const char* what;
  std::vector<uint8_t> def;
  int16_t status;
};

// Takes the definition by value, so the change is made to a copy and the caller's definition stays
// as it was.
std::vector<uint8_t> with_word(std::vector<uint8_t> def, size_t off, uint16_t v) {
  put_word(def, off, v);
  return def;
}

class RecordManagerCreate : public ::testing::TestWithParam<Backend> {};
INSTANTIATE_TEST_SUITE_P(Backends, RecordManagerCreate, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         backend_name);

TEST_P(RecordManagerCreate, BadDefinitionsGetTheirStatus) {
  // The second key ends at 20 + 81 - 1 = 100, exactly the last byte of the record.
  auto ok = make_definition(100, {{1, 10, kDup}, {20, 81, kDup | kMod | kAcs}});
  // The entries sit on both sides of the limits. A 10-byte key at 91 ends at byte 100 and fits; at
  // 92 it would end at 101. 24 keys pass and 25 do not, and keys may cover the same bytes. With
  // one key the sequence block starts at 16 + 16 = 32, so a zero word there removes its beginning.
  const DefinitionCase cases[] = {
      {"good", ok, st::kSuccess},
      {"binary flag", make_definition(100, {{1, 10, 4}}), st::kSuccess},
      {"page 512", make_definition(100, {{1, 10, 0}}, 512), st::kSuccess},
      {"page 1000", make_definition(100, {{1, 10, 0}}, 1000), st::kPageSizeError},
      {"page 256", make_definition(100, {{1, 10, 0}}, 256), st::kPageSizeError},
      {"page 4608", make_definition(100, {{1, 10, 0}}, 4608), st::kPageSizeError},
      {"no keys", make_definition(100, {}), st::kNumberOfKeys},
      {"25 keys", make_definition(100, std::vector<KeyDef>(25, {1, 1, kDup})), st::kNumberOfKeys},
      {"24 keys", make_definition(100, std::vector<KeyDef>(24, {1, 1, kDup})), st::kSuccess},
      {"position 0", make_definition(100, {{0, 10, 0}}), st::kInvalidKeyPosition},
      {"past the record", make_definition(100, {{92, 10, 0}}), st::kInvalidKeyPosition},
      {"to the last byte", make_definition(100, {{91, 10, 0}}), st::kSuccess},
      {"record length 0", make_definition(0, {{1, 1, 0}}), st::kInvalidRecordLength},
      {"record length 4097", make_definition(4097, {{1, 1, 0}}), st::kInvalidRecordLength},
      {"record length 4096", make_definition(4096, {{1, 255, 0}}), st::kSuccess},
      {"key length 0", make_definition(100, {{1, 0, 0}}), st::kInvalidKeyLength},
      {"key length 256", make_definition(300, {{1, 256, 0}}), st::kInvalidKeyLength},
      {"segmented", make_definition(100, {{1, 10, 16}}), st::kInvalidKeyFlags},
      {"null key", make_definition(100, {{1, 10, 8}}), st::kInvalidKeyFlags},
      {"sequence block missing", with_word(make_definition(100, {{1, 10, kAcs}}), 32, 0),
       st::kInvalidAlternateSequence},
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own directory and manager, so a file made by one case cannot make the
    // open in the next succeed.
    ScratchDir dir;
    DosFs fs(dir.path);
    TestDatabase db(GetParam());
    db.require();
    RecordManager rm(fs, db.choice);
    EXPECT_EQ(create_file(rm, "NEW.DAT", c.def), c.status);
    Handle h(rm);
    // The file opens exactly when its creation succeeded, so a refused definition leaves nothing
    // that can be opened.
    EXPECT_EQ(h.open("NEW.DAT") == st::kSuccess, c.status == st::kSuccess);
  }
  // A definition longer than the buffer that carries it.
  ScratchDir dir;
  DosFs fs(dir.path);
  TestDatabase db(GetParam());
  RecordManager rm(fs, db.choice);
  PositionBlock pb;
  std::vector<uint8_t> name = name_buffer("NEW.DAT");
  // The two key entries end at 16 + 2 * 16 = 48, so a cut at 40 falls inside the second one.
  std::vector<uint8_t> cut(ok.begin(), ok.begin() + 40);
  EXPECT_EQ(rm.call(op::kCreate, pb, cut, name, 0), st::kDataBufferTooShort);
  std::vector<uint8_t> no_name(80, 0);
  EXPECT_EQ(rm.call(op::kCreate, pb, ok, no_name, 0), st::kInvalidFileName);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

using namespace recman_test;
namespace op = recman_op;
namespace st = recman_status;

// A record comes back at the file's full length whatever its last bytes:
// zeros at its end, all zeros, bytes after zeros. A stored record longer
// than the record length is damage (2), not a record.
TEST(RecordManagerRecordBytes, RecordsComeBackAtTheirFullLengthWhateverTheyEndIn) {
  ScratchDir dir;
  DosFs fs(dir.path);
  RecordManager rm(fs);
  constexpr uint16_t kLength = 40;
  ASSERT_EQ(create_file(rm, "B.DAT", make_definition(kLength, {{1, 4, kDup | kMod}})), st::kSuccess);
  Handle h(rm);
  ASSERT_EQ(h.open("B.DAT"), st::kSuccess);
  // Builds a record of 40 zeros and then sets the bytes listed as offset and value.
  auto record = [](std::initializer_list<std::pair<int, uint8_t>> bytes) {
    std::vector<uint8_t> r(kLength, 0);
    for (auto [at, b] : bytes) r[size_t(at)] = b;
    return r;
  };
  const std::vector<std::vector<uint8_t>> records = {
      record({{0, 'a'}, {1, 'b'}}),            // zeros after two bytes
      record({}),                              // all zeros
      record({{0, 'c'}, {kLength - 1, 'z'}}),  // a byte in the last place
      record({{0, 'd'}, {20, 0xFF}}),
  };
  for (const auto& r : records) {
    std::fill(h.data.begin(), h.data.end(), 0xEE);
    std::copy(r.begin(), r.end(), h.data.begin());
    std::fill(h.data.begin() + kLength, h.data.end(), 0);
    ASSERT_EQ(h.call(op::kInsert), st::kSuccess);
  }
  // Read into a buffer full of other bytes: every byte of the record is
  // written, the zeros at its end too.
  ASSERT_EQ(h.close(), st::kSuccess);
  ASSERT_EQ(h.open("B.DAT"), st::kSuccess);
  std::vector<std::vector<uint8_t>> seen;
  // The buffer is filled with 0xEE before each read, so a zero the read failed to write at the end
  // of a record would show up as 0xEE in the comparison.
  std::fill(h.data.begin(), h.data.end(), 0xEE);
  for (int16_t s = h.call(op::kStepNext); s == st::kSuccess; s = h.call(op::kStepNext)) {
    seen.emplace_back(h.data.begin(), h.data.begin() + kLength);
    std::fill(h.data.begin(), h.data.end(), 0xEE);
  }
  // Stepping follows insertion order, so the two lists can be compared directly.
  EXPECT_EQ(seen, records);
  ASSERT_EQ(h.close(), st::kSuccess);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("B.DAT").c_str(), &db), SQLITE_OK);
  // One byte more than the record length of 40. All the bytes are zero, so the extra one must be
  // noticed by the length and not by its value.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE records SET data = zeroblob(41)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(h.open("B.DAT"), st::kSuccess);
  EXPECT_EQ(h.call(op::kStepNext), st::kIoError);
  // Four zero bytes are the key of the second record. Reading by key has to report the damage as
  // stepping does, not return the first 40 bytes.
  EXPECT_EQ(h.get(op::kGetEqual, 0, std::string(4, '\0')), st::kIoError);
}

}  // namespace
}  // namespace platform
