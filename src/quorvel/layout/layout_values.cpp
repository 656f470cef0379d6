// Where each blank's value lives in a copy record and the checks that keep
// one value out of another's bytes. Nothing here touches the program's
// state: qvform and links to other forms use it too.
#include "quorvel/layout/layout_values.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/entry_state.h"

namespace qv {

namespace {

constexpr int kMaxColumn = 999;
constexpr int kDateTimeLength = 8;

}  // namespace

int assign_data_offsets(BlankTable& table) {
  int record_length = kFirstValueOffset;
  int keys = 0;
  for (records::BlankRecord& b : used_blanks(table)) {
    b.set_data_offset(static_cast<uint16_t>(record_length));
    if (b.key_flag() == 'Y') {
      if (keys < kMaxCopyKeys) {
        b.set_key_number(static_cast<int16_t>(++keys));
      } else {
        b.set_key_flag('N');
        b.set_key_number(0);
      }
    } else {
      b.set_key_number(0);
    }
    record_length += b.length() + 1;
  }
  return record_length;
}

void place_unplaced_values(BlankTable& table) {
  const auto blanks = used_blanks(table);
  if (std::any_of(blanks.begin(), blanks.end(),
                  [](const records::BlankRecord& b) { return b.data_offset() != 0; })) {
    return;
  }
  assign_data_offsets(table);
}

bool check_layout_values(const BlankTable& table) {
  const int count = used_blank_count(table);
  if (count == kBlankSlots) return false;  // no slot ends the table
  // A loaded blank of length -1 would end every walk of the table early and
  // hide the blanks after it: only the slot after the last blank may hold it.
  if (table.blank_count > count) return false;
  std::vector<std::pair<int, int>> areas;  // [start, end) of each value
  areas.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const records::BlankRecord& b = table[i];
    const int length = b.length();
    const int start = b.data_offset();
    if (length < 0) return false;
    if (start < kFirstValueOffset) return false;
    if (start + length + 1 > kCopyRecordSize) return false;
    if (b.column() > kMaxColumn || b.column() + length > kMaxColumn + 1) return false;
    if ((b.type() == 'D' || b.type() == 'T') && length != kDateTimeLength) return false;
    areas.emplace_back(start, start + length + 1);
  }
  std::sort(areas.begin(), areas.end());
  for (std::size_t i = 1; i < areas.size(); ++i) {
    if (areas[i].first < areas[i - 1].second) return false;
  }
  return true;
}

}  // namespace qv
