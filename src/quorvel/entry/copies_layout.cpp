// Where each blank's value lives in a copy record, the checks that keep one
// value out of another's bytes, and the copies database's file specification.
// Nothing here touches the program's state: qvform uses it too.
#include <algorithm>
#include <utility>

#include "quorvel/designer/blank_table.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/storage/file_spec.h"

namespace qv {

namespace {

constexpr int kMaxColumn = 999;
constexpr int kDateTimeLength = 8;

void put_u16(std::vector<uint8_t>& spec, std::size_t off, int value) {
  spec[off] = static_cast<uint8_t>(value & 0xFF);
  spec[off + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

constexpr std::size_t kFileHeadSize = 16;
constexpr std::size_t kKeySpecSize = 16;
constexpr int kKeyDuplicatesModifiable = key_flags::kDuplicates | key_flags::kModifiable;
constexpr uint8_t kSequenceMark = 0xAC;
constexpr char kSequenceName[] = "UPPER   ";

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

std::vector<uint8_t> copies_specification(const BlankTable& table) {
  std::vector<int> key_blanks;
  for (int i : used_blank_positions(table)) {
    if (table[i].key_flag() == 'Y' && table[i].key_number() > 0) key_blanks.push_back(i);
  }
  const std::size_t key_count = 1 + key_blanks.size();
  std::vector<uint8_t> spec(kFileHeadSize + key_count * kKeySpecSize + 1 + 8 + 256, 0);
  put_u16(spec, 0, kCopyRecordSize);
  put_u16(spec, 2, kCopiesPageSize);
  put_u16(spec, 4, static_cast<int>(key_count));

  std::size_t key = kFileHeadSize;
  put_u16(spec, key, 1);
  put_u16(spec, key + 2, kCopyStampSize);
  put_u16(spec, key + 4, kKeyDuplicatesModifiable);
  for (int i : key_blanks) {
    key += kKeySpecSize;
    put_u16(spec, key, table[i].data_offset() + 1);
    put_u16(spec, key + 2, table[i].length() + 1);
    put_u16(spec, key + 4, kKeyDuplicatesModifiable | key_flags::kAlternateSequence);
  }

  std::size_t seq = kFileHeadSize + key_count * kKeySpecSize;
  spec[seq] = kSequenceMark;
  std::copy_n(kSequenceName, 8, spec.begin() + static_cast<std::ptrdiff_t>(seq + 1));
  for (int b = 0; b < 256; ++b) {
    spec[seq + 9 + static_cast<std::size_t>(b)] =
        static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
  }
  return spec;
}

}  // namespace qv
