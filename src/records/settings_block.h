/*
 * Lays out two fixed byte records and joins them into one. ScreenConfig and PrinterSettings count
 * offsets from their own first byte; SettingsBlock shifts the printer's offsets by 22, and compose
 * copies both parts in, screen first. The static_asserts stop the build when a size or a joint
 * offset shifts.
 */
#pragma once
// The screen configuration (22 bytes) and the printer configuration (126 bytes)
// that together form the 148-byte settings block handed to the resident program.
#include "records/byte_record.h"

namespace records {

struct ScreenConfig : ByteRecord<22> {
  // The nine attributes fill bytes 4 to 12, the spare follows at 13, and the reserved bytes 14 to
  // 17 end where the display segment starts.
  static constexpr std::size_t kCursorStart = 0, kCursorEnd = 2, kAttrs = 4, kAttrSpare = 13, kReserved = 14,
                               kDisplaySegment = 18, kOutputMethod = 20;
  // Index of each attribute among the nine at offset 4.
  static constexpr std::size_t kNormal = 0, kReverse = 1, kBright = 2, kFrame = 3, kMessage = 4, kLabel = 5,
                               kEntry = 6, kPrompt = 7, kTitle = 8;

  uint16_t cursor_start() const { return u16(kCursorStart); }
  uint16_t cursor_end() const { return u16(kCursorEnd); }
  void set_cursor(uint16_t start, uint16_t end) {
    set_u16(kCursorStart, start);
    set_u16(kCursorEnd, end);
  }
  // The index is not checked here and must be 0 to 8; 9 would already land on the spare byte (4 +
  // 9 = 13).
  uint8_t attr(std::size_t a) const { return bytes[kAttrs + a]; }
  void set_attr(std::size_t a, uint8_t v) { bytes[kAttrs + a] = v; }
  uint8_t attr_spare() const { return bytes[kAttrSpare]; }
  void set_attr_spare(uint8_t v) { bytes[kAttrSpare] = v; }
  uint16_t display_segment() const { return u16(kDisplaySegment); }
  void set_display_segment(uint16_t v) { set_u16(kDisplaySegment, v); }
  uint16_t output_method() const { return u16(kOutputMethod); }
  void set_output_method(uint16_t v) { set_u16(kOutputMethod, v); }

  static ScreenConfig colour_defaults() {
    ScreenConfig c;
    c.set_cursor(6, 7);
    const uint8_t attrs[9] = {0x17, 0x71, 0x1F, 0x1B, 0x74, 0x1E, 0x1F, 0x71, 0x1A};
    for (std::size_t i = 0; i < 9; ++i) c.bytes[kAttrs + i] = attrs[i];
    c.set_attr_spare(0x1F);
    c.bytes[kReserved] = 'F';
    c.bytes[kReserved + 1] = 'I';
    c.bytes[kReserved + 2] = 'L';
    c.set_display_segment(0xB800);
    c.set_output_method(2);
    return c;
  }
  // Replaces only the ten attribute bytes, 4 to 13. Cursor, display segment and output method keep
  // their values, so after colour_defaults the segment still reads B800h until the caller sets
  // another.
  void apply_monochrome_attributes() {
    const uint8_t attrs[9] = {0x07, 0x70, 0x0F, 0x0F, 0x70, 0x70, 0x07, 0x70, 0x07};
    for (std::size_t i = 0; i < 9; ++i) bytes[kAttrs + i] = attrs[i];
    set_attr_spare(0x07);
  }
};

static_assert(sizeof(ScreenConfig) == 22);

// Printer part of the settings block: the printer name, the 11 control
// sequences (10 bytes each, every one ended by FEh), the carriage-return flag,
// the margins and the port.
struct PrinterSettings : ByteRecord<126> {
  // Sequence i starts at 9 + 10 * i, so the last one, i = 10, takes bytes 109 to 118, right before
  // the flag.
  static constexpr std::size_t kPrinterName = 0, kSequences = 9, kCrFlag = 119, kTopMargin = 120,
                               kLeftMargin = 122, kPort = 124;
  static constexpr std::size_t kSequenceCount = 11;
  // The terminator counts in these 10 bytes, which leaves room for nine bytes of control code.
  static constexpr std::size_t kSequenceSize = 10;
  static constexpr uint8_t kTerminator = 0xFE;
};

static_assert(sizeof(PrinterSettings) == 126);
static_assert(PrinterSettings::kSequences +
                  PrinterSettings::kSequenceCount * PrinterSettings::kSequenceSize ==
              PrinterSettings::kCrFlag);

struct SettingsBlock : ByteRecord<148> {
  static constexpr std::size_t kScreen = 0;
  static constexpr std::size_t kPrinter = 22;
  static constexpr std::size_t kPrinterName = kPrinter + PrinterSettings::kPrinterName;  // 22
  static constexpr std::size_t kSequences = kPrinter + PrinterSettings::kSequences;      // 31
  static constexpr std::size_t kCrFlag = kPrinter + PrinterSettings::kCrFlag;            // 141
  static constexpr std::size_t kTopMargin = kPrinter + PrinterSettings::kTopMargin;      // 142
  static constexpr std::size_t kLeftMargin = kPrinter + PrinterSettings::kLeftMargin;    // 144
  static constexpr std::size_t kPort = kPrinter + PrinterSettings::kPort;                // 146

  // The parts are copied, so later changes to s or p do not reach the block. Together they fill it
  // without a gap: 22 + 126 = 148.
  static SettingsBlock compose(const ScreenConfig& s, const PrinterSettings& p) {
    SettingsBlock b;
    std::copy(s.bytes.begin(), s.bytes.end(), b.bytes.begin() + kScreen);
    std::copy(p.bytes.begin(), p.bytes.end(), b.bytes.begin() + kPrinter);
    return b;
  }
};

static_assert(sizeof(SettingsBlock) == 148);
static_assert(SettingsBlock::kSequences == 31 && SettingsBlock::kCrFlag == 141 &&
              SettingsBlock::kPort == 146);

}  // namespace records
