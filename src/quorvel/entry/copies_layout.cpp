// The copies database's file specification.
// Nothing here touches the program's state: qvform uses it too.
#include <algorithm>

#include "quorvel/layout/blank_table.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry_state.h"
#include "quorvel/storage/file_spec.h"

namespace qv {

namespace {

// The low byte goes first: 3898, which is 0x0F3A, is stored as 3A 0F. The caller must have sized
// the vector to hold off + 1.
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

// Keys are written in table order and the key number itself is not stored. A blank flagged 'Y'
// whose number is still 0 gets no key.
std::vector<uint8_t> copies_specification(const BlankTable& table) {
  std::vector<int> key_blanks;
  for (int i : used_blank_positions(table)) {
    if (table[i].key_flag() == 'Y' && table[i].key_number() > 0) key_blanks.push_back(i);
  }
  const std::size_t key_count = 1 + key_blanks.size();
  // The tail is the sequence's mark, its name of 8 bytes and a table of 256. With one key blank
  // the size is 16 + 2 * 16 + 265 = 313.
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
    // Key positions count from 1 while data offsets count from 0, and a value takes one byte more
    // than its length. A blank of length 20 at offset 23 becomes position 24, length 21.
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
