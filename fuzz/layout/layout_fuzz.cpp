// The layout checks on raw blank records, as a damaged or foreign layout file
// delivers them: the bytes are cut into 90-byte BlankRecords and loaded into
// the blank table as loading a layout does (a leading header dropped, at most
// 599 blanks, the end marker, key numbers). Then both ways a form comes into
// use run on it: with a copies database (places given where none are, then the
// check Use makes) and without one (places and key numbers assigned as
// creating the copies database does, its file specification, then the check).
// Nothing may crash, and every layout the check accepts must keep each value
// inside the copy record and out of every other value's bytes: each accepted
// value is written into a copy record of exactly its size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_state.h"

namespace {

using qv::BlankTable;

[[noreturn]] void fail(const char* what, int blank) {
  std::fprintf(stderr, "layout: %s (blank %d)\n", what, blank + 1);
  std::abort();
}

void load(BlankTable& table, const uint8_t* data, size_t size) {
  std::size_t records = size / records::BlankRecord::kSize;
  std::size_t first = 0;
  if (records > 0 && data[records::BlankRecord::kType] == records::BlankRecord::kHeaderMark) first = 1;
  int count = 0;
  for (std::size_t r = first; r < records && count < qv::kMaxBlanks; ++r, ++count) {
    std::memcpy(table[count].bytes.data(), data + r * records::BlankRecord::kSize, records::BlankRecord::kSize);
  }
  table.blank_count = static_cast<int16_t>(count);
  qv::set_end_marker(table);
  qv::number_key_blanks(table);
}

// Writes every value (length + 1 bytes at its data_offset) into a copy record
// of exactly kCopyRecordSize bytes on the heap, so the address sanitizer sees
// any byte outside it; a byte written twice is two values sharing it.
void write_every_value(const BlankTable& table) {
  std::vector<uint8_t> record(qv::kCopyRecordSize, 0);
  for (int i : qv::used_blank_positions(table)) {
    const records::BlankRecord& b = table[i];
    if (b.length() < 0) fail("a value of negative length", i);
    if (b.data_offset() < qv::kFirstValueOffset) fail("a value inside the stamp", i);
    uint8_t* value = record.data() + b.data_offset();
    for (int k = 0; k <= b.length(); ++k) {
      if (value[k] != 0) fail("two values share a byte", i);
      value[k] = 1;
    }
  }
}

// The key specifications of the copies database of a soundly placed layout
// must lie inside its records.
void check_specification(const std::vector<uint8_t>& spec) {
  const int keys = spec[4] | (spec[5] << 8);
  if (keys < 1 || keys > qv::kMaxCopyKeys + 1) fail("a key count outside 1 to 24", -1);
  for (int k = 0; k < keys; ++k) {
    const std::size_t at = 16 + static_cast<std::size_t>(k) * 16;
    const int position = spec[at] | (spec[at + 1] << 8);
    const int length = spec[at + 2] | (spec[at + 3] << 8);
    if (position < 1 || length < 1 || position + length - 1 > qv::kCopyRecordSize) fail("a key outside the record", k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto loaded = std::make_unique<BlankTable>();
  load(*loaded, data, size);

  // A form whose copies database exists.
  auto in_use = std::make_unique<BlankTable>(*loaded);
  qv::place_unplaced_values(*in_use);
  if (qv::check_layout_values(*in_use)) write_every_value(*in_use);

  // A form whose copies database is created from the layout.
  auto created = std::make_unique<BlankTable>(*loaded);
  const int record_length = qv::assign_data_offsets(*created);
  const std::vector<uint8_t> spec = qv::copies_specification(*created);
  // A negative length makes places overlap and may put a key outside the
  // record (the record manager refuses such a specification); the check below
  // refuses such a layout too.
  const auto blanks = qv::used_blanks(*created);
  const bool lengths_sound = std::all_of(blanks.begin(), blanks.end(),
                                         [](const records::BlankRecord& b) { return b.length() >= 0; });
  if (record_length <= qv::kCopyRecordSize && lengths_sound) {
    check_specification(spec);
    write_every_value(*created);
  }
  if (qv::check_layout_values(*created)) write_every_value(*created);
  return 0;
}
