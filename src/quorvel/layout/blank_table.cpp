/*
 * Maintains the array of blanks, whose used part runs up to the first slot of length -1. Code that
 * needs the extent scans for that marker, while blank_count tells set_end_marker where to write
 * it. A change in the number of blanks must therefore store the count first and set the marker
 * next, or the two disagree. The remaining functions fill in single records and number or count
 * the key blanks.
 */
#include "quorvel/layout/blank_table.h"

#include <algorithm>

namespace qv {

using records::BlankRecord;

// The slot bound ends the scan when no slot holds the marker.
int used_blank_count(const BlankTable& table) {
  int n = 0;
  while (n < kBlankSlots && table[n].length() != -1) ++n;
  return n;
}

std::span<BlankRecord> used_blanks(BlankTable& table) {
  return {table.slots.data(), static_cast<std::size_t>(used_blank_count(table))};
}

std::span<const BlankRecord> used_blanks(const BlankTable& table) {
  return {table.slots.data(), static_cast<std::size_t>(used_blank_count(table))};
}

void clear_table(BlankTable& table) {
  for (auto& slot : table.slots) {
    // Keep the reference area (offsets 71-89) and screen_mark (66).
    std::fill(slot.bytes.begin(), slot.bytes.begin() + BlankRecord::kScreenMark, uint8_t{0});
    std::fill(slot.bytes.begin() + BlankRecord::kRefFlag, slot.bytes.begin() + BlankRecord::kSourceRef,
              uint8_t{0});
  }
  // With a count of 0 the marker lands in slot 0, and that is what makes the table read as empty.
  table.blank_count = 0;
  set_end_marker(table);
}

int find_by_id(const BlankTable& table, const records::BlankId& id) {
  for (int i : used_blank_positions(table)) {
    if (table[i].blank_id() == id) return i;
  }
  return -1;
}

// A count outside the array writes nothing.
void set_end_marker(BlankTable& table) {
  if (table.blank_count >= 0 && table.blank_count < kBlankSlots) table[table.blank_count].set_length(-1);
}

// Blanks beyond kMaxBlanks are dropped, which leaves a slot for the marker. Records are copied
// whole, screen_mark included.
void load_blanks(BlankTable& table, std::span<const BlankRecord> blanks) {
  const std::size_t count = std::min(blanks.size(), std::size_t{kMaxBlanks});
  std::copy_n(blanks.begin(), count, table.slots.begin());
  table.blank_count = static_cast<int16_t>(count);
  set_end_marker(table);
}

void init_new_blank(BlankRecord& blank, uint16_t row, uint16_t column) {
  // The mark belongs to the slot, so it is carried across the clearing of the record.
  const uint8_t screen_mark = blank.screen_mark();
  blank.clear();
  blank.set_screen_mark(screen_mark);
  blank.set_row(row);
  blank.set_column(column);
  blank.recompute_blank_id();
  blank.set_type('L');
  blank.set_print_flag('Y');
  blank.set_key_flag('N');
  blank.set_origin('E');
  blank.set_ref_flag('E');
}

bool is_key_blank(const BlankRecord& blank) { return blank.key_flag() == 'Y'; }

// Numbers go out in table order from 1, and only to key blanks whose number is still 0.
void number_key_blanks(BlankTable& table) {
  int16_t next = 1;
  for (BlankRecord& blank : used_blanks(table)) {
    if (is_key_blank(blank) && blank.key_number() == 0) blank.set_key_number(next++);
  }
}

// Only name, type and length are taken over; the blank keeps its place, id, flags and references.
void take_over_definition(BlankRecord& blank, const BlankRecord& chosen) {
  std::copy_n(chosen.bytes.begin() + BlankRecord::kName, BlankRecord::kNameSize, blank.bytes.begin() + BlankRecord::kName);
  blank.set_type(chosen.type());
  blank.set_length(chosen.length());
}

// Counts the key blanks up to and including `position`, so the first key blank gives 1. With key
// flags Y, N, Y, position 2 gives 2 and position 1 gives 0.
int key_ordinal(const BlankTable& table, int position) {
  if (position < 0 || position >= used_blank_count(table) || !is_key_blank(table[position])) return 0;
  const auto up_to_it = used_blanks(table).first(static_cast<std::size_t>(position) + 1);
  return static_cast<int>(std::count_if(up_to_it.begin(), up_to_it.end(), is_key_blank));
}

}  // namespace qv
