/*
 * Keeps a form's catalog entry as its stored bytes, with accessors that read and write them in
 * place. LayoutHeader::from_form copies the fields one by one into the first record of a layout,
 * while encode_kelix_form_file writes all 70 bytes unchanged, reserved ones included.
 */
#pragma once
// The 70-byte catalog record of a form (FORM.FEX and FORM.UPD).
#include "records/byte_record.h"

namespace records {

struct FormIndexRecord : ByteRecord<70> {
  static constexpr std::size_t kName = 0, kDescription = 9, kLineSpacing = 50, kCharSpacing = 51,
                               kFormLength = 52, kFeedType = 54, kReserved1 = 55, kCopiesToKeep = 58,
                               kCustomScreen = 64, kCustomPrinting = 65, kReserved2 = 66;
  // Eight characters and the closing NUL; set_name cuts a longer name.
  static constexpr std::size_t kNameSize = 9;
  static constexpr std::size_t kDescriptionSize = 41;
  static constexpr std::size_t kCopiesToKeepSize = 6;

  std::string name() const { return text(kName, kNameSize); }
  void set_name(std::string_view s) { set_text(kName, kNameSize, s); }
  std::string description() const { return text(kDescription, kDescriptionSize); }
  void set_description(std::string_view s) { set_text(kDescription, kDescriptionSize, s); }
  uint8_t line_spacing() const { return bytes[kLineSpacing]; }
  void set_line_spacing(uint8_t v) { bytes[kLineSpacing] = v; }
  uint8_t char_spacing() const { return bytes[kCharSpacing]; }
  void set_char_spacing(uint8_t v) { bytes[kCharSpacing] = v; }
  uint16_t form_length() const { return u16(kFormLength); }
  void set_form_length(uint16_t v) { set_u16(kFormLength, v); }
  uint8_t feed_type() const { return bytes[kFeedType]; }
  void set_feed_type(uint8_t v) { bytes[kFeedType] = v; }
  // Held as text and not as a number, with room for five characters and the NUL; a caller that
  // needs a count must convert it.
  std::string copies_to_keep() const { return text(kCopiesToKeep, kCopiesToKeepSize); }
  void set_copies_to_keep(std::string_view s) { set_text(kCopiesToKeep, kCopiesToKeepSize, s); }
  uint8_t custom_screen() const { return bytes[kCustomScreen]; }
  void set_custom_screen(uint8_t v) { bytes[kCustomScreen] = v; }
  uint8_t custom_printing() const { return bytes[kCustomPrinting]; }
  void set_custom_printing(uint8_t v) { bytes[kCustomPrinting] = v; }
};

static_assert(sizeof(FormIndexRecord) == 70);
// Text sizes must meet the next field exactly: 9 + 41 = 50 here, and 58 + 6 = 64 below. A larger
// size would let set_text zero the neighbouring bytes.
static_assert(FormIndexRecord::kDescription + FormIndexRecord::kDescriptionSize ==
              FormIndexRecord::kLineSpacing);
static_assert(FormIndexRecord::kCopiesToKeep + FormIndexRecord::kCopiesToKeepSize ==
              FormIndexRecord::kCustomScreen);

}  // namespace records
