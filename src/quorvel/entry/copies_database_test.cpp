#include <gtest/gtest.h>

#include <vector>

#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_test_fixtures.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "tests/harness/harness.h"

namespace qv {
namespace {

std::vector<uint16_t> offsets_of(const BlankTable& t) {
  std::vector<uint16_t> out;
  for (const auto& b : used_blanks(t)) out.push_back(b.data_offset());
  return out;
}

// A layout whose values need more than the copy record is refused, and the
// refusal leaves every blank where its stored values are: the next save must
// not write a layout the copies do not match.
TEST(CreateCopiesDatabase, RefusalLeavesTheTableAsItWas) {
  harness::Session s;
  Quorvel& q = s.program();
  q.index.copies_path = "BIG.FE";
  // Values placed out of table order, as a save that kept the copies leaves them.
  entry_test::append_blank(q, 1, 1, 20);
  entry_test::append_blank(q, 2, 1, 20);
  q.blanks[0].set_data_offset(40);
  q.blanks[1].set_data_offset(12);
  for (int i = 0; i < 40; ++i) entry_test::append_blank(q, static_cast<uint16_t>(3 + i), 1, 100);
  const std::vector<uint16_t> before = offsets_of(q.blanks);

  int16_t result = 0;
  s.keys("Enter");  // acknowledges message 84
  s.call([&] { result = create_copies_database(q, false); });
  EXPECT_EQ(result, kCopiesNotCreated);
  EXPECT_EQ(offsets_of(q.blanks), before);
  EXPECT_FALSE(s.file_exists("BIG.FE"));
}

TEST(CreateCopiesDatabase, KeepingPlacesCreatesKeysWhereTheValuesAre) {
  harness::Session s;
  Quorvel& q = s.program();
  q.index.copies_path = "KEEP.FE";
  entry_test::append_blank(q, 1, 1, 10);
  entry_test::append_blank(q, 2, 1, 6);
  q.blanks[1].set_key_flag('Y');
  q.blanks[1].set_key_number(1);
  q.blanks[0].set_data_offset(19);
  q.blanks[1].set_data_offset(12);
  int16_t result = -5;
  s.call([&] { result = create_copies_database(q, false, CopyPlaces::kKeep); });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(q.blanks[0].data_offset(), 19);
  EXPECT_EQ(q.blanks[1].data_offset(), 12);
  ASSERT_EQ(db_open(q, "KEEP.FE", {q.copy.bytes.data(), q.copy.bytes.size()}, -1), 0);
  ASSERT_EQ(db_stat(q, "KEEP.FE"), 0);
  const auto& st = q.copy.bytes;
  EXPECT_EQ(st[4], 2);                          // the stamp and one key blank
  EXPECT_EQ(st[32] | (st[33] << 8), 13);        // the key blank's value, from 1
  EXPECT_EQ(st[34] | (st[35] << 8), 7);
  db_close(q, "KEEP.FE");
}

}  // namespace
}  // namespace qv
