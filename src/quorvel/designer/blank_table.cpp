/*
 * Keeps the table of blanks in a state that can be walked from slot 0. find_by_id and
 * number_key_blanks stop at the first length of -1 or at the last slot, so blank_count and the end
 * marker have to agree: code that changes the count must call set_end_marker afterwards, as
 * clear_table does.
 */
#include "quorvel/designer/blank_table.h"

#include <algorithm>

namespace qv {

using records::BlankRecord;

void clear_table(BlankTable& table) {
  for (auto& slot : table.slots) {
    // Keep the reference area (offsets 71-89) and screen_mark (66).
    std::fill(slot.bytes.begin(), slot.bytes.begin() + BlankRecord::kScreenMark, uint8_t{0});
    std::fill(slot.bytes.begin() + BlankRecord::kRefFlag, slot.bytes.begin() + BlankRecord::kSourceRef,
              uint8_t{0});
  }
  table.blank_count = 0;
  set_end_marker(table);
}

int find_by_id(const BlankTable& table, const records::BlankId& id) {
  for (int i = 0; i < kBlankSlots && table[i].length() != -1; ++i) {
    if (table[i].blank_id() == id) return i;
  }
  return -1;
}

void set_end_marker(BlankTable& table) {
  // A count equal to kBlankSlots leaves no slot for the marker, which is why the walks also test
  // the slot number.
  if (table.blank_count >= 0 && table.blank_count < kBlankSlots) table[table.blank_count].set_length(-1);
}

void init_new_blank(BlankRecord& blank, uint16_t row, uint16_t column) {
  // Carried across clear(), so that reusing a slot does not lose its mark.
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

void number_key_blanks(BlankTable& table) {
  int16_t next = 1;
  for (int i = 0; i < kBlankSlots && table[i].length() != -1; ++i) {
    if (is_key_blank(table[i]) && table[i].key_number() == 0) table[i].set_key_number(next++);
  }
}

// Counts the key blanks from slot 0 up to and including this one: with key blanks in slots 0, 2
// and 5, position 5 gives 3. The result is 0 for a blank that is no key, a position out of range,
// or one at or behind the end marker.
int key_ordinal(const BlankTable& table, int position) {
  if (position < 0 || position >= kBlankSlots || !is_key_blank(table[position])) return 0;
  int ordinal = 0;
  for (int i = 0; i <= position; ++i) {
    if (table[i].length() == -1) return 0;
    if (is_key_blank(table[i])) ++ordinal;
  }
  return ordinal;
}

}  // namespace qv
