#include "quorvel/designer/blank_table.h"

#include <algorithm>

namespace qv {

void clear_table(BlankTable& table) {
  for (auto& slot : table.slots) {
    // Keep the reference area (offsets 71-89) and screen_mark (66).
    std::fill(slot.bytes.begin(), slot.bytes.begin() + records::BlankRecord::kScreenMark, uint8_t{0});
    std::fill(slot.bytes.begin() + records::BlankRecord::kRefFlag,
              slot.bytes.begin() + records::BlankRecord::kSourceRef, uint8_t{0});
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
  if (table.blank_count >= 0 && table.blank_count < kBlankSlots) table[table.blank_count].set_length(-1);
}

}  // namespace qv
