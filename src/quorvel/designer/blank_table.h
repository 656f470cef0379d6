#pragma once
// The blank table: the layout of the current form in memory, 600 slots of
// BlankRecord sorted by row and column and ended by a slot of length -1.
#include <array>
#include <cstdint>

#include "records/blank_record.h"

namespace qv {

constexpr int kBlankSlots = 600;
constexpr int kMaxBlanks = 599;

struct BlankTable {
  std::array<records::BlankRecord, kBlankSlots> slots{};
  int16_t blank_count = 0;
  bool layout_modified = false;

  records::BlankRecord& operator[](int i) { return slots[static_cast<std::size_t>(i)]; }
  const records::BlankRecord& operator[](int i) const { return slots[static_cast<std::size_t>(i)]; }
};

// Every field of every slot but the reference area and screen_mark set to 0;
// slot 0 becomes the end marker and blank_count 0.
void clear_table(BlankTable& table);
// The first blank whose blank_id equals `id`, or -1.
int find_by_id(const BlankTable& table, const records::BlankId& id);
// Marks slot `blank_count` as the end of the table (length -1).
void set_end_marker(BlankTable& table);

}  // namespace qv
