/*
 * Reads and writes the fields of a form blank directly in its stored bytes, so no separate
 * encoding step exists. Numbers and texts go through the ByteRecord helpers, while identifiers and
 * references move as five raw bytes. The blank's own identifier derives from row and column but is
 * stored apart from them: after set_row or set_column it is stale until recompute_blank_id runs.
 * Check is_layout_header first when a record may be the first of a layout, since its bytes then
 * mean something else.
 */
#pragma once
// One blank of a form layout: the 90-byte record of the layout database, of a
// blank-table slot and of the resident program's FEL array.
#include <array>
#include <cstdint>

#include "records/byte_record.h"

namespace records {

using BlankId = std::array<uint8_t, 5>;

// Row and column high byte first, then 0: bytewise order is row, then column.
inline BlankId make_blank_id(uint16_t row, uint16_t column) {
  // Row 300 (0x012C) and column 5 give 01 2C 00 05 00. The little-endian form of the row and
  // column fields would not sort this way: 256 is stored as 00 01 and would come before 1, stored
  // as 01 00.
  return {static_cast<uint8_t>(row >> 8), static_cast<uint8_t>(row & 0xFF), static_cast<uint8_t>(column >> 8),
          static_cast<uint8_t>(column & 0xFF), 0};
}

struct BlankRecord : ByteRecord<90> {
  // These offsets are the stored format, so moving one misreads existing records. Numbers declared
  // with a gap of two take two bytes, low byte first.
  static constexpr std::size_t kRow = 0, kColumn = 2, kScreenRow = 4, kScreenCol = 6, kLength = 8,
                               kDataOffset = 10, kBlankId = 12, kName = 17, kType = 58, kPrintFlag = 59,
                               kKeyFlag = 60, kOnCustomScreen = 61, kEntryPosition = 62, kKeyNumber = 64,
                               kScreenMark = 66, kRefFlag = 67, kReserved = 68, kOrigin = 70, kSourceRef = 71,
                               kTargetRef = 76, kLinkedForm = 81;
  // Includes the closing NUL, so set_name keeps at most 40 characters and cuts the rest.
  static constexpr std::size_t kNameSize = 41;
  static constexpr std::size_t kLinkedFormSize = 9;
  static constexpr uint8_t kHeaderMark = 0xFF;  // `type` byte of the layout header

  uint16_t row() const { return u16(kRow); }
  void set_row(uint16_t v) { set_u16(kRow, v); }
  uint16_t column() const { return u16(kColumn); }
  void set_column(uint16_t v) { set_u16(kColumn, v); }
  int16_t screen_row() const { return i16(kScreenRow); }
  void set_screen_row(int16_t v) { set_i16(kScreenRow, v); }
  int16_t screen_col() const { return i16(kScreenCol); }
  void set_screen_col(int16_t v) { set_i16(kScreenCol, v); }
  // Signed because -1 marks the end record that follows the last blank in a form file.
  int16_t length() const { return i16(kLength); }
  void set_length(int16_t v) { set_i16(kLength, v); }
  uint16_t data_offset() const { return u16(kDataOffset); }
  void set_data_offset(uint16_t v) { set_u16(kDataOffset, v); }

  BlankId blank_id() const { return field5(kBlankId); }
  void set_blank_id(const BlankId& id) { set_field5(kBlankId, id); }
  void recompute_blank_id() { set_blank_id(make_blank_id(row(), column())); }

  std::string name() const { return text(kName, kNameSize); }
  void set_name(std::string_view s) { set_text(kName, kNameSize, s); }
  uint8_t type() const { return bytes[kType]; }
  void set_type(uint8_t v) { bytes[kType] = v; }
  uint8_t print_flag() const { return bytes[kPrintFlag]; }
  void set_print_flag(uint8_t v) { bytes[kPrintFlag] = v; }
  uint8_t key_flag() const { return bytes[kKeyFlag]; }
  void set_key_flag(uint8_t v) { bytes[kKeyFlag] = v; }
  uint8_t on_custom_screen() const { return bytes[kOnCustomScreen]; }
  void set_on_custom_screen(uint8_t v) { bytes[kOnCustomScreen] = v; }
  int16_t entry_position() const { return i16(kEntryPosition); }
  void set_entry_position(int16_t v) { set_i16(kEntryPosition, v); }
  int16_t key_number() const { return i16(kKeyNumber); }
  void set_key_number(int16_t v) { set_i16(kKeyNumber, v); }
  uint8_t screen_mark() const { return bytes[kScreenMark]; }
  void set_screen_mark(uint8_t v) { bytes[kScreenMark] = v; }
  uint8_t ref_flag() const { return bytes[kRefFlag]; }
  void set_ref_flag(uint8_t v) { bytes[kRefFlag] = v; }
  uint8_t origin() const { return bytes[kOrigin]; }
  void set_origin(uint8_t v) { bytes[kOrigin] = v; }
  BlankId source_ref() const { return field5(kSourceRef); }
  void set_source_ref(const BlankId& id) { set_field5(kSourceRef, id); }
  BlankId target_ref() const { return field5(kTargetRef); }
  void set_target_ref(const BlankId& id) { set_field5(kTargetRef, id); }
  std::string linked_form() const { return text(kLinkedForm, kLinkedFormSize); }
  void set_linked_form(std::string_view s) { set_text(kLinkedForm, kLinkedFormSize, s); }

  // In a header, blank accessors return catalog fields: print_flag() reads offset 59, which
  // LayoutHeader uses for line spacing, and entry_position() reads the form length at 62.
  bool is_layout_header() const { return bytes[kType] == kHeaderMark; }
  // The reference area: source_ref, target_ref and linked_form (offsets 71 to 89).
  void clear_reference_area() { std::fill(bytes.begin() + kSourceRef, bytes.end(), uint8_t{0}); }

 private:
  // Copies without swapping bytes, so the high-byte-first order of make_blank_id survives. The
  // offset must leave five bytes before the end of the record.
  BlankId field5(std::size_t off) const {
    BlankId id;
    std::copy_n(bytes.begin() + off, 5, id.begin());
    return id;
  }
  void set_field5(std::size_t off, const BlankId& id) {
    std::copy(id.begin(), id.end(), bytes.begin() + off);
  }
};

static_assert(sizeof(BlankRecord) == 90);
static_assert(BlankRecord::kLinkedForm + BlankRecord::kLinkedFormSize == 90);
static_assert(BlankRecord::kType == BlankRecord::kName + BlankRecord::kNameSize);
// clear_reference_area wipes from 71 to the end, so origin at 70 must stay just below that range
// to survive it. The two references fill 71 to 75 and 76 to 80, and linked_form starts at 81.
static_assert(BlankRecord::kOrigin == 70 && BlankRecord::kSourceRef == 71 && BlankRecord::kTargetRef == 76);

}  // namespace records
