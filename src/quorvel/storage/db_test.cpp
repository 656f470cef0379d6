/*
 * Drives the call layer of db.h through a harness session. Some tests stop the record manager
 * first, so the returned status tells how far a call got: 3 or 11 means the layer refused it, 20
 * means a request was made. The others write a small database, open it with a record buffer and
 * check which record lands in that buffer. Both kinds also look into q.files.slots, the table that
 * links a file name to its buffer, key and last status. A session and its table belong to one
 * program, so the tests share no open files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "quorvel/storage/db.h"
#include "quorvel/storage/storage_test_fixtures.h"

namespace qv {
namespace {

using storage_test::make_form;
using storage_test::write_database;
using records::FormIndexRecord;

constexpr int16_t kNotOpen = platform::recman_status::kFileNotOpen;
constexpr int16_t kNotLoaded = platform::recman_status::kNotLoaded;

// The text in what labels a failed check and also picks out the close entry, which one loop must
// skip.
struct NamedOperation {
  const char* what;
  std::function<int16_t(Quorvel&, const std::string&)> run;
};

// Lists calls that need a name already in the table. db_set_buffer is left out because it answers
// 0 for a known name even with the record manager stopped, so it would not fit the shared
// expectation of 20.
std::vector<NamedOperation> operations_on_a_name() {
  // Static, because the lambdas capture nothing and run after this function has returned; an
  // ordinary local would be gone by then.
  static std::array<uint8_t, 70> spare{};
  return {
      {"close", [](Quorvel& q, const std::string& n) { return db_close(q, n); }},
      {"get equal", [](Quorvel& q, const std::string& n) { return db_get_equal(q, n, 0, "A"); }},
      {"get greater", [](Quorvel& q, const std::string& n) { return db_get_greater(q, n, 0, "A"); }},
      {"get ge", [](Quorvel& q, const std::string& n) { return db_get_ge(q, n, 0, "A"); }},
      {"get le", [](Quorvel& q, const std::string& n) { return db_get_le(q, n, 0, "A"); }},
      {"get first", [](Quorvel& q, const std::string& n) { return db_get_first(q, n, 0); }},
      {"get last", [](Quorvel& q, const std::string& n) { return db_get_last(q, n, 0); }},
      {"get next", [](Quorvel& q, const std::string& n) { return db_get_next(q, n); }},
      {"get next into", [](Quorvel& q, const std::string& n) { return db_get_next(q, n, spare); }},
      {"get prev", [](Quorvel& q, const std::string& n) { return db_get_prev(q, n); }},
      {"insert", [](Quorvel& q, const std::string& n) { return db_insert(q, n); }},
      {"insert from", [](Quorvel& q, const std::string& n) { return db_insert(q, n, spare); }},
      {"update", [](Quorvel& q, const std::string& n) { return db_update(q, n); }},
      {"delete", [](Quorvel& q, const std::string& n) { return db_delete(q, n); }},
      {"stat", [](Quorvel& q, const std::string& n) { return db_stat(q, n); }},
      {"get position", [](Quorvel& q, const std::string& n) { return db_get_position(q, n); }},
      {"get direct", [](Quorvel& q, const std::string& n) { return db_get_direct(q, n); }},
      {"step next", [](Quorvel& q, const std::string& n) { return db_step_next(q, n); }},
  };
}

// After Stop the record manager answers 20 to every request, so a 3 proves
// that the call layer answered without making one.
TEST(CallLayer, NameNotOpenGivesStatus3WithoutARequest) {
  harness::Session s;
  Quorvel& q = s.program();
  std::array<uint8_t, 70> buffer{};
  db_stop(q);
  for (const auto& op : operations_on_a_name()) {
    EXPECT_EQ(op.run(q, "NOPE.DAT"), kNotOpen) << op.what;
  }
  EXPECT_EQ(db_set_buffer(q, "NOPE.DAT", buffer), kNotOpen);

  // A failed open keeps the name: requests on it reach the record manager.
  EXPECT_EQ(db_open(q, "NOPE.DAT", buffer, -1), kNotLoaded);
  // Close would give up the slot, and the entries after it would then get 3 instead of 20. The
  // lower-case name must find the slot opened as NOPE.DAT.
  for (const auto& op : operations_on_a_name()) {
    if (std::string(op.what) == "close") continue;
    EXPECT_EQ(op.run(q, "nope.dat"), kNotLoaded) << op.what;
  }
  EXPECT_EQ(db_set_buffer(q, "NOPE.DAT", buffer), 0);

  // After close the name is gone again.
  EXPECT_EQ(db_close(q, "NOPE.DAT"), kNotLoaded);
  // The close itself answered 20, yet the slot must be free: a failing close does not keep the
  // name. The list is run whole this time, so a second close must give 3 as well.
  for (const auto& op : operations_on_a_name()) {
    EXPECT_EQ(op.run(q, "NOPE.DAT"), kNotOpen) << op.what;
  }
}

TEST(CallLayer, TwelfthOpenGivesStatus3WithoutARequest) {
  harness::Session s;
  Quorvel& q = s.program();
  std::array<uint8_t, 70> buffer{};
  db_stop(q);
  // The failed opens keep their slots, so F0.DAT to F10.DAT fill all 11 without a file on disk.
  for (int i = 0; i < kFileSlots; ++i) {
    EXPECT_EQ(db_open(q, "F" + std::to_string(i) + ".DAT", buffer, -1), kNotLoaded) << i;
  }
  // The status is 3 and not 20, so the full table is noticed before a request is made.
  EXPECT_EQ(db_open(q, "F11.DAT", buffer, -1), kNotOpen);
  EXPECT_EQ(db_get_first(q, "F11.DAT", 0), kNotOpen);
  // Reopening a name already in the table needs no free slot.
  EXPECT_EQ(db_open(q, "f3.dat", buffer, -1), kNotLoaded);

  // One slot comes free although the close reports 20, and F11.DAT, refused above, now gets as far
  // as the record manager.
  EXPECT_EQ(db_close(q, "F5.DAT"), kNotLoaded);
  EXPECT_EQ(db_open(q, "F11.DAT", buffer, -1), kNotLoaded);
}

TEST(CallLayer, NamesThatDoNotFitASlotAreRefusedNotCut) {
  harness::Session s;
  Quorvel& q = s.program();
  std::array<uint8_t, 70> buffer{};
  std::vector<uint8_t> spec = storage_test::form_index_spec();
  // The longest name: a 255-character data directory and its file names.
  const std::string fits = std::string(kFileNameSize - 1 - 9, 'D') + "\\FORM.FEX";
  // The 9 stands for the length of "\FORM.FEX", so fits has kFileNameSize - 1 characters. One more
  // makes exactly kFileNameSize, the shortest length that must be refused.
  const std::string too_long = "X" + fits;
  db_stop(q);
  // With the record manager stopped, 11 instead of 20 shows that the layer judges the name itself.
  // Create must do so too, although it takes no slot, and an empty name is refused in the same
  // way.
  EXPECT_EQ(db_open(q, too_long, buffer, -1), 11);
  EXPECT_EQ(db_create(q, too_long, spec), 11);
  EXPECT_EQ(db_open(q, "", buffer, -1), 11);
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free());
  EXPECT_EQ(db_open(q, fits, buffer, -1), kNotLoaded);
  EXPECT_EQ(db_get_first(q, fits, 0), kNotLoaded);
  // The longer name begins with the stored one. Were it cut to the slot size before the
  // comparison, it would match and give 20.
  EXPECT_EQ(db_get_first(q, fits + "X", 0), kNotOpen);
}

TEST(CallLayer, NamesAreComparedWithoutRegardToCase) {
  harness::Session s;
  Quorvel& q = s.program();
  FormIndexRecord buffer;
  write_database(q, "FORM.FEX", storage_test::form_index_spec(), std::vector{make_form("ALPHA")});

  ASSERT_EQ(db_open(q, "form.fex", buffer.bytes, -1), 0);
  // Open, read and close each spell the name differently, and all must reach the same slot.
  EXPECT_EQ(db_get_first(q, "FORM.FEX", 0), 0);
  EXPECT_EQ(buffer.name(), "ALPHA");
  EXPECT_EQ(db_close(q, "Form.Fex"), 0);
  EXPECT_EQ(db_get_first(q, "form.fex", 0), kNotOpen);
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free());
}

TEST(CallLayer, ReopeningClosesTheFileAndTakesTheNewBuffer) {
  harness::Session s;
  Quorvel& q = s.program();
  write_database(q, "FORM.FEX", storage_test::form_index_spec(),
                 std::vector{make_form("ALPHA"), make_form("BETA")});
  FormIndexRecord first, second;
  ASSERT_EQ(db_open(q, "FORM.FEX", first.bytes, -1), 0);
  ASSERT_EQ(db_get_first(q, "FORM.FEX", 0), 0);
  EXPECT_EQ(first.name(), "ALPHA");

  // Were the first open still held, the record manager's lock would refuse this.
  ASSERT_EQ(db_open(q, "form.FEX", second.bytes, -1), 0);
  // Two opens under different spellings must leave one slot in use, not two.
  int used = 0;
  for (const auto& slot : q.files.slots) used += slot.free() ? 0 : 1;
  EXPECT_EQ(used, 1);
  // Next needs a record to go on from, and the reopened file has not read one yet.
  EXPECT_NE(db_get_next(q, "FORM.FEX"), 0) << "the record position must be lost";
  ASSERT_EQ(db_get_last(q, "FORM.FEX", 0), 0);
  EXPECT_EQ(second.name(), "BETA");
  // The last read filled second alone; ALPHA still standing here shows that the slot has let go of
  // the first buffer.
  EXPECT_EQ(first.name(), "ALPHA");
  db_close(q, "FORM.FEX");
}

TEST(CallLayer, KeysAreCopiedAsStringsIntoTheZeroFilledKeyBuffer) {
  // Longer than either limit below, so each keyed call has to cut it.
  const std::string long_key(100, 'K');
  struct Case {
    const char* what;
    std::function<int16_t(Quorvel&)> run;
    std::string key;
    // How many leading bytes of key must arrive in the slot; the bytes after them must be zero.
    std::size_t expected_length;
  };
  // Equal and greater take at most 79 characters, ge and le 80. The key with a NUL inside is built
  // with its length of 5, since a plain literal would end at the NUL and the layer would have
  // nothing to cut.
  const std::vector<Case> cases = {
      {"equal cuts at 79", [&](Quorvel& q) { return db_get_equal(q, "A.DAT", 1, long_key); }, long_key, 79},
      {"greater cuts at 79", [&](Quorvel& q) { return db_get_greater(q, "A.DAT", 1, long_key); }, long_key, 79},
      {"ge keeps 80", [&](Quorvel& q) { return db_get_ge(q, "A.DAT", 1, long_key); }, long_key, 80},
      {"le keeps 80", [&](Quorvel& q) { return db_get_le(q, "A.DAT", 1, long_key); }, long_key, 80},
      {"cut at a NUL", [&](Quorvel& q) { return db_get_ge(q, "A.DAT", 1, std::string("AB\0CD", 5)); }, "AB", 2},
      {"empty key", [&](Quorvel& q) { return db_get_ge(q, "A.DAT", 1, ""); }, "", 0},
  };
  for (const auto& c : cases) {
    // A new session for each case gives an empty table, so that the open below takes slot 0.
    harness::Session s;
    Quorvel& q = s.program();
    std::array<uint8_t, 70> buffer{};
    db_stop(q);
    db_open(q, "A.DAT", buffer, -1);
    FileSlot& slot = q.files.slots[0];
    // Filling the key with a non-zero byte makes leftovers visible. For "AB", bytes 0 and 1 must
    // become the letters and each later byte must change from 0xEE to 0.
    slot.key.fill(0xEE);
    EXPECT_EQ(c.run(q), kNotLoaded) << c.what;
    // The slot records the status and the key number even when the request fails.
    EXPECT_EQ(slot.last_status, kNotLoaded) << c.what;
    EXPECT_EQ(slot.key_number, 1) << c.what;
    for (std::size_t i = 0; i < slot.key.size(); ++i) {
      uint8_t expected = i < c.expected_length ? static_cast<uint8_t>(c.key[i]) : 0;
      ASSERT_EQ(slot.key[i], expected) << c.what << " at " << i;
    }
  }
}

TEST(CallLayer, GetNextFollowsTheKeyOfTheLastKeyedRequest) {
  harness::Session s;
  Quorvel& q = s.program();
  // Key 1 starts at the character spacing byte: C, A, B in its order.
  std::vector<FormIndexRecord> forms;
  // Each pair is a form name and its spacing byte. By name the order is A, B, C; by spacing it is
  // C ('A'), A ('B'), B ('C').
  for (auto [name, spacing] : {std::pair{"A", 'B'}, {"B", 'C'}, {"C", 'A'}}) {
    forms.push_back(make_form(name));
    forms.back().set_char_spacing(static_cast<uint8_t>(spacing));
  }
  write_database(q, "FORM.FEX", storage_test::form_index_spec(), forms);
  FormIndexRecord buffer;
  ASSERT_EQ(db_open(q, "FORM.FEX", buffer.bytes, -1), 0);
  ASSERT_EQ(db_get_first(q, "FORM.FEX", 1), 0);
  EXPECT_EQ(buffer.name(), "C");
  // C is the last name on key 0, so arriving at A shows that Next went along key 1.
  ASSERT_EQ(db_get_next(q, "FORM.FEX"), 0);
  EXPECT_EQ(buffer.name(), "A");
  ASSERT_EQ(db_get_equal(q, "FORM.FEX", 0, "A"), 0);
  ASSERT_EQ(db_get_next(q, "FORM.FEX"), 0);
  EXPECT_EQ(buffer.name(), "B");
  db_close(q, "FORM.FEX");
}

TEST(CallLayer, GetNextIntoABufferKeepsThatBuffer) {
  harness::Session s;
  Quorvel& q = s.program();
  write_database(q, "FORM.FEX", storage_test::form_index_spec(),
                 std::vector{make_form("A"), make_form("B"), make_form("C")});
  std::array<FormIndexRecord, 3> rows;
  ASSERT_EQ(db_open(q, "FORM.FEX", rows[0].bytes, -1), 0);
  ASSERT_EQ(db_get_first(q, "FORM.FEX", 0), 0);
  // The buffer given here replaces rows[0] in the slot. The plain Next after it therefore writes C
  // over B in rows[1], while rows[0] keeps A and rows[2] is not touched.
  ASSERT_EQ(db_get_next(q, "FORM.FEX", rows[1].bytes), 0);
  ASSERT_EQ(db_get_next(q, "FORM.FEX"), 0);
  EXPECT_EQ(rows[0].name(), "A");
  EXPECT_EQ(rows[1].name(), "C");
  EXPECT_EQ(rows[2].name(), "");
  db_close(q, "FORM.FEX");
}

TEST(CallLayer, CreateClearsTheReservedByteAndKey0ExtendedType) {
  harness::Session s;
  Quorvel& q = s.program();
  std::vector<uint8_t> spec = storage_test::form_index_spec();
  // Byte 12 lies in the 16-byte file part; 16 + 10 = 26 is byte 10 of the first key part. Create
  // clears both in the caller's own array, so the specification passed in must be writable.
  spec[12] = 0xFF;
  spec[16 + 10] = 0xFF;
  EXPECT_EQ(db_create(q, "FORM.FEX", spec), 0);
  EXPECT_EQ(spec[12], 0);
  EXPECT_EQ(spec[26], 0);
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free()) << "create uses no slot";
  EXPECT_TRUE(s.file_exists("FORM.FEX"));
  FormIndexRecord buffer;
  EXPECT_EQ(db_open(q, "FORM.FEX", buffer.bytes, -1), 0);
  // 9 is the end-of-file status: the new file opens but holds no record.
  EXPECT_EQ(db_get_first(q, "FORM.FEX", 0), 9);
  db_close(q, "FORM.FEX");
}

TEST(CallLayer, ResetFreesEverySlot) {
  harness::Session s;
  Quorvel& q = s.program();
  write_database(q, "FORM.FEX", storage_test::form_index_spec(), std::vector{make_form("A")});
  FormIndexRecord buffer;
  ASSERT_EQ(db_open(q, "FORM.FEX", buffer.bytes, -1), 0);
  EXPECT_EQ(db_reset(q), 0);
  // Reset has to empty the table as well as close the files, or the name would still find a slot
  // and the next call would not give 3.
  for (const auto& slot : q.files.slots) EXPECT_TRUE(slot.free());
  EXPECT_EQ(db_get_first(q, "FORM.FEX", 0), kNotOpen);
  // The record manager let go of the file too: it opens again.
  EXPECT_EQ(db_open(q, "FORM.FEX", buffer.bytes, -1), 0);
  db_close(q, "FORM.FEX");
}

TEST(CallLayer, RemoveDeletesOnlyADatabaseThatIsClosed) {
  harness::Session s;
  Quorvel& q = s.program();
  write_database(q, "OLD.FE", storage_test::form_index_spec(), std::vector{make_form("A")});
  FormIndexRecord buffer;
  ASSERT_EQ(db_open(q, "OLD.FE", buffer.bytes, -1), 0);
  // The same call gives three answers in turn: 85 while the file is open, even in this very
  // program, 0 once it is closed, and 12 when it is already gone.
  EXPECT_EQ(db_remove(q, "old.fe"), 85);
  EXPECT_TRUE(s.file_exists("OLD.FE"));
  ASSERT_EQ(db_close(q, "OLD.FE"), 0);
  EXPECT_EQ(db_remove(q, "old.fe"), 0);
  EXPECT_FALSE(s.file_exists("OLD.FE"));
  EXPECT_EQ(db_remove(q, "OLD.FE"), 12);
}

TEST(CallLayer, StopUnloadsTheRecordManager) {
  harness::Session s;
  Quorvel& q = s.program();
  // A reset that works first shows that the 20 below comes from the stop. Reset takes no file
  // name, so it cannot end in a 3 for a missing slot.
  EXPECT_EQ(db_reset(q), 0);
  EXPECT_EQ(db_stop(q), 0);
  EXPECT_EQ(db_reset(q), kNotLoaded);
}

}  // namespace
}  // namespace qv
