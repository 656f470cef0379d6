/*
 * Exercises the blank table on small tables built in memory: clearing, a new blank's defaults,
 * lookup by id, the walk over the blanks in use, loading and key numbering. Most tests start from
 * table_of, where slot i holds the blank of row i + 1 and the end marker follows the last one. The
 * cases lean on the edges: slots past the marker, a table without a marker, and more blanks than
 * fit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quorvel/layout/blank_table.h"

namespace qv {
namespace {

using records::BlankId;
using records::BlankRecord;

// A table of `count` blanks on rows 1..count, key blanks where `keys` says 'Y'.
BlankTable table_of(const std::string& keys) {
  BlankTable t;
  clear_table(t);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    init_new_blank(t[static_cast<int>(i)], static_cast<uint16_t>(i + 1), 1);
    t[static_cast<int>(i)].set_length(3);
    t[static_cast<int>(i)].set_key_flag(static_cast<uint8_t>(keys[i]));
  }
  // The count must be set before the marker, which goes into slot blank_count: with the 0 left by
  // clear_table it would land in slot 0 and the table would read as empty.
  t.blank_count = static_cast<int16_t>(keys.size());
  set_end_marker(t);
  return t;
}

TEST(BlankTable, ClearKeepsOnlyTheReferenceAreaAndScreenMark) {
  BlankTable t;
  for (auto& slot : t.slots) slot.bytes.fill(0xAB);
  t.blank_count = 12;
  clear_table(t);
  EXPECT_EQ(t.blank_count, 0);
  EXPECT_EQ(t[0].length(), -1);
  for (int i = 0; i < kBlankSlots; ++i) {
    for (std::size_t b = 0; b < BlankRecord::kSize; ++b) {
      // As the end marker, slot 0 has length -1, so its two length bytes are neither cleared nor
      // left at 0xAB.
      if (i == 0 && (b == BlankRecord::kLength || b == BlankRecord::kLength + 1)) continue;
      const bool kept = b == BlankRecord::kScreenMark || b >= BlankRecord::kSourceRef;
      ASSERT_EQ(t[i].bytes[b], kept ? 0xAB : 0) << "slot " << i << " byte " << b;
    }
  }
}

TEST(BlankTable, NewBlankDefaults) {
  BlankRecord b;
  b.bytes.fill(0x77);
  // Column 257 is 1 * 256 + 1: cut to one byte it would read back as 1.
  init_new_blank(b, 1, 257);
  EXPECT_EQ(b.blank_id(), (BlankId{0, 1, 1, 1, 0}));
  EXPECT_EQ(b.row(), 1);
  EXPECT_EQ(b.column(), 257);
  EXPECT_EQ(b.name(), "");
  EXPECT_EQ(b.type(), 'L');
  EXPECT_EQ(b.print_flag(), 'Y');
  EXPECT_EQ(b.key_flag(), 'N');
  EXPECT_EQ(b.origin(), 'E');
  EXPECT_EQ(b.ref_flag(), 'E');
  EXPECT_EQ(b.length(), 0);
  EXPECT_EQ(b.data_offset(), 0);
  EXPECT_EQ(b.key_number(), 0);
  EXPECT_EQ(b.on_custom_screen(), 0);
  EXPECT_EQ(b.linked_form(), "");
  EXPECT_EQ(b.source_ref(), (BlankId{}));
  EXPECT_EQ(b.target_ref(), (BlankId{}));
}

TEST(BlankTable, FindByIdStopsAtTheEndMarker) {
  BlankTable t = table_of("NNN");
  EXPECT_EQ(find_by_id(t, records::make_blank_id(2, 1)), 1);
  EXPECT_EQ(find_by_id(t, records::make_blank_id(2, 2)), -1);
  // The marker is in slot 3, so only a search running past it could find this blank.
  init_new_blank(t[4], 9, 9);  // beyond the end marker
  EXPECT_EQ(find_by_id(t, records::make_blank_id(9, 9)), -1);
}

TEST(BlankTable, BlanksInUseEndAtTheEndMarkerOrAfterTheLastSlot) {
  BlankTable t = table_of("NNN");
  init_new_blank(t[4], 9, 9);  // beyond the end marker
  EXPECT_EQ(used_blank_count(t), 3);
  EXPECT_EQ(used_blanks(t).size(), 3u);
  EXPECT_EQ(used_blanks(t).data(), &t[0]);
  std::vector<int> positions;
  for (int i : used_blank_positions(t)) positions.push_back(i);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));

  EXPECT_EQ(used_blank_count(table_of("")), 0);

  for (auto& slot : t.slots) slot.set_length(1);  // no slot ends the table
  EXPECT_EQ(used_blank_count(t), kBlankSlots);
}

TEST(BlankTable, LoadingBlanksKeepsTheirOrderAndEndsTheTableAfterThem) {
  // Four blanks to begin with, so loading two must move the end forward to slot 2; rows 7 and 3
  // show that loading does not sort.
  BlankTable t = table_of("NNNN");
  std::vector<BlankRecord> blanks(2);
  init_new_blank(blanks[0], 7, 1);
  init_new_blank(blanks[1], 3, 1);
  load_blanks(t, blanks);
  EXPECT_EQ(t.blank_count, 2);
  ASSERT_EQ(used_blank_count(t), 2);
  EXPECT_EQ(t[0].row(), 7);
  EXPECT_EQ(t[1].row(), 3);

  blanks.resize(kBlankSlots);  // more than a layout holds: only the first 599 go in
  load_blanks(t, blanks);
  EXPECT_EQ(t.blank_count, kMaxBlanks);
  EXPECT_EQ(t[kMaxBlanks].length(), -1);
}

TEST(BlankTable, KeyNumbersAndOrdinalsCountKeyBlanksInTableOrder) {
  BlankTable t = table_of("YNYY");
  // A number given beforehand neither changes nor shifts the count: slots 0 and 3 get 1 and 2. The
  // ordinal ignores key numbers, so slot 2 with number 9 is still the second key.
  t[2].set_key_number(9);
  number_key_blanks(t);
  EXPECT_EQ(t[0].key_number(), 1);
  EXPECT_EQ(t[1].key_number(), 0);
  EXPECT_EQ(t[2].key_number(), 9);
  EXPECT_EQ(t[3].key_number(), 2);

  const int expected_ordinal[] = {1, 0, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(key_ordinal(t, i), expected_ordinal[i]) << i;
  EXPECT_EQ(key_ordinal(t, 4), 0) << "the end marker";
  EXPECT_EQ(key_ordinal(t, -1), 0);
}

}  // namespace
}  // namespace qv
