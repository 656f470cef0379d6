/*
 * Checks how blanks are placed in the copy record, what file specification follows from those
 * places, and which layouts are accepted. Small tables are built in memory, given offsets and key
 * numbers by assign_data_offsets, and then either turned into a specification or spoiled in one
 * respect and judged. The expected numbers are written out, so a change to the record size, the
 * first offset or the key layout shows up here. No session or database file is needed.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_state.h"

namespace qv {
namespace {

struct B {
  int row, column, length;
  char type = 'L';
  char key = 'N';
};

// Data offsets and key numbers are not set here, so a test that relies on them calls
// assign_data_offsets first. The end marker is set after the count.
BlankTable table_of(std::initializer_list<B> blanks) {
  BlankTable t;
  int i = 0;
  for (const B& b : blanks) {
    t[i].set_row(static_cast<uint16_t>(b.row));
    t[i].set_column(static_cast<uint16_t>(b.column));
    t[i].set_length(static_cast<int16_t>(b.length));
    t[i].set_type(static_cast<uint8_t>(b.type));
    t[i].set_key_flag(static_cast<uint8_t>(b.key));
    ++i;
  }
  t.blank_count = static_cast<int16_t>(i);
  set_end_marker(t);
  return t;
}

// Each value takes its length plus one byte: 12 + 11 = 23, then 23 + 9 = 32. The blank of length 0
// still takes one byte, which puts the last value at 33 and the returned end at 39.
TEST(AssignDataOffsets, PlacesValuesOneAfterAnotherFromTwelve) {
  BlankTable t = table_of({{1, 1, 10}, {1, 20, 8, 'D', 'Y'}, {2, 1, 0}, {3, 1, 5, 'L', 'Y'}});
  EXPECT_EQ(assign_data_offsets(t), 12 + 11 + 9 + 1 + 6);
  EXPECT_EQ(t[0].data_offset(), 12);
  EXPECT_EQ(t[1].data_offset(), 23);
  EXPECT_EQ(t[2].data_offset(), 32);
  EXPECT_EQ(t[3].data_offset(), 33);
  EXPECT_EQ(t[0].key_number(), 0);
  EXPECT_EQ(t[1].key_number(), 1);
  EXPECT_EQ(t[3].key_number(), 2);
}

// Positions count from 0, so t[22] is the twenty-third key blank and the last to keep its flag.
TEST(AssignDataOffsets, KeyBlanksBeyondTheTwentyThirdLoseTheirKeyFlag) {
  BlankTable t;
  for (int i = 0; i < 25; ++i) {
    t[i].set_row(static_cast<uint16_t>(i + 1));
    t[i].set_column(1);
    t[i].set_length(4);
    t[i].set_key_flag('Y');
  }
  t.blank_count = 25;
  set_end_marker(t);
  assign_data_offsets(t);
  EXPECT_EQ(t[22].key_flag(), 'Y');
  EXPECT_EQ(t[22].key_number(), 23);
  EXPECT_EQ(t[23].key_flag(), 'N');
  EXPECT_EQ(t[24].key_flag(), 'N');
  EXPECT_EQ(t[24].key_number(), 0);

  std::vector<uint8_t> spec = copies_specification(t);
  EXPECT_EQ(spec[4], 24);  // key 0 and 23 retrieval keys
}

TEST(CopiesSpecification, HeadKeysAndUpperSequence) {
  BlankTable t = table_of({{1, 1, 10}, {2, 5, 20, 'L', 'Y'}});
  assign_data_offsets(t);
  std::vector<uint8_t> s = copies_specification(t);
  auto word = [&](std::size_t off) { return s[off] | (s[off + 1] << 8); };
  ASSERT_EQ(s.size(), 16u + 2 * 16 + 265);
  EXPECT_EQ(word(0), 3898);
  EXPECT_EQ(word(2), 4096);
  EXPECT_EQ(word(4), 2);
  // key 0: the stamp
  EXPECT_EQ(word(16), 1);
  EXPECT_EQ(word(18), 12);
  EXPECT_EQ(word(20), 3);
  // key 1: the key blank's value, case folded
  EXPECT_EQ(word(32), 23 + 1);
  EXPECT_EQ(word(34), 21);
  // 35 is the stamp key's 3 with the alternate sequence bit, 32, added.
  EXPECT_EQ(word(36), 35);
  // The sequence follows the 16-byte head and two key entries of 16 bytes; its table starts 9
  // bytes later, after the mark and the name.
  const std::size_t seq = 48;
  EXPECT_EQ(s[seq], 0xAC);
  EXPECT_EQ(std::string(s.begin() + seq + 1, s.begin() + seq + 9), "UPPER   ");
  EXPECT_EQ(s[seq + 9 + 'a'], 'A');
  EXPECT_EQ(s[seq + 9 + 'z'], 'Z');
  EXPECT_EQ(s[seq + 9 + '{'], '{');
  EXPECT_EQ(s[seq + 9 + 0x84], 0x84);  // only a to z fold
}

struct LayoutCase {
  const char* name;
  bool acceptable;
  // A plain function pointer, so the lambdas in the case list cannot capture anything.
  void (*damage)(BlankTable&);
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class CheckLayoutValues : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CheckLayoutValues, Judges) {
  // Once assigned, the three values fill offsets 12 to 22, 23 to 31 and 32 to 40; each case starts
  // from these places.
  BlankTable t = table_of({{1, 1, 10}, {1, 20, 8, 'D'}, {2, 1, 8, 'T'}});
  assign_data_offsets(t);
  GetParam().damage(t);
  EXPECT_EQ(check_layout_values(t), GetParam().acceptable) << GetParam().name;
}

// The limits are tested on both sides. A time takes 9 bytes, so at 3889 it ends on the record's
// last byte, 3897, and at 3890 it runs over. A blank of length 10 at column 990 ends at 999, and
// at 991 it reaches 1000. Offset 21 falls inside the first value. The names become test names, so
// they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLayoutValues,
    ::testing::Values(
        LayoutCase{"AsAssigned", true, [](BlankTable&) {}},
        LayoutCase{"GapsBetweenValuesAreHarmless", true, [](BlankTable& t) { t[2].set_data_offset(100); }},
        LayoutCase{"ValueEndingExactlyAtTheRecordEnd", true,
                   [](BlankTable& t) { t[2].set_data_offset(3898 - 9); }},
        LayoutCase{"ValueReachingPastTheRecord", false,
                   [](BlankTable& t) { t[2].set_data_offset(3898 - 8); }},
        LayoutCase{"NegativeLength", false, [](BlankTable& t) { t[0].set_length(-2); }},
        LayoutCase{"ALoadedBlankOfLengthMinusOne", false, [](BlankTable& t) { t[1].set_length(-1); }},
        LayoutCase{"ColumnBeyond999", false, [](BlankTable& t) { t[0].set_column(1000); }},
        LayoutCase{"BlankReachingBeyondColumn999", false, [](BlankTable& t) { t[0].set_column(991); }},
        LayoutCase{"BlankEndingAtColumn999", true, [](BlankTable& t) { t[0].set_column(990); }},
        LayoutCase{"DateOfLength6", false, [](BlankTable& t) { t[1].set_length(6); }},
        LayoutCase{"TimeOfLength9", false, [](BlankTable& t) { t[2].set_length(9); }},
        LayoutCase{"OverlappingValues", false, [](BlankTable& t) { t[1].set_data_offset(21); }},
        LayoutCase{"SameValuePlaceTwice", false, [](BlankTable& t) { t[2].set_data_offset(12); }},
        LayoutCase{"ValueInsideTheStamp", false, [](BlankTable& t) { t[0].set_data_offset(11); }},
        LayoutCase{"ValueNeverPlaced", false, [](BlankTable& t) { t[0].set_data_offset(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckLayoutValues, EmptyTableIsAcceptable) {
  BlankTable t = table_of({});
  EXPECT_TRUE(check_layout_values(t));
}

}  // namespace
}  // namespace qv
