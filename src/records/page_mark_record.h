#pragma once
// One page mark of a form's custom entry screen: the 11-byte record of its
// page-mark database (NAME.FEP). Top row, left column and first entry
// position, then the page number twice: low byte first, and as key 0 (at
// byte 8, key position 9) high byte first with a zero byte after it, so the
// pages read back in page order.
#include <cstdint>

#include "records/byte_record.h"

namespace records {

struct PageMarkRecord : ByteRecord<11> {
  static constexpr std::size_t kTopRow = 0, kLeftCol = 2, kFirstEntry = 4, kPage = 6, kPageKey = 8;
  static constexpr uint16_t kKeyPosition = kPageKey + 1, kKeyLength = 3;
  static constexpr uint16_t kPageSize = 2048;

  int16_t top_row() const { return i16(kTopRow); }
  int16_t left_col() const { return i16(kLeftCol); }
  int16_t first_entry() const { return i16(kFirstEntry); }

  static PageMarkRecord make(int16_t top_row, int16_t left_col, int16_t first_entry, int page) {
    PageMarkRecord r;
    r.set_i16(kTopRow, top_row);
    r.set_i16(kLeftCol, left_col);
    r.set_i16(kFirstEntry, first_entry);
    r.set_i16(kPage, static_cast<int16_t>(page));
    r.bytes[kPageKey] = static_cast<uint8_t>((page >> 8) & 0xFF);
    r.bytes[kPageKey + 1] = static_cast<uint8_t>(page & 0xFF);
    return r;
  }
};

static_assert(sizeof(PageMarkRecord) == 11);
static_assert(PageMarkRecord::kPageKey + PageMarkRecord::kKeyLength == PageMarkRecord::kSize);

}  // namespace records
