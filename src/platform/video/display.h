#pragma once
// Display memory of the text screen: 80 x 25 cells of (code page 437
// character, attribute), laid out as at segment B800h, plus the state the
// video BIOS keeps: cursor position and shape, border colour, blink enable.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
  // A start line with bit 5 set switches the cursor off.
  bool hidden() const { return (start & 0x20) != 0; }
  bool operator==(const CursorShape&) const = default;
};

struct Display {
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kBytes = kRows * kCols * 2;

  std::array<uint8_t, kBytes> memory{};
  int cursor_row = 0;
  int cursor_col = 0;
  CursorShape cursor_shape{};
  uint8_t border = 0;
  bool blink_enabled = true;

  static constexpr int offset(int row, int col) { return (row * kCols + col) * 2; }
  uint8_t& ch(int row, int col) { return memory[offset(row, col)]; }
  uint8_t& attr(int row, int col) { return memory[offset(row, col) + 1]; }
  uint8_t ch(int row, int col) const { return memory[offset(row, col)]; }
  uint8_t attr(int row, int col) const { return memory[offset(row, col) + 1]; }

  // Video BIOS functions 06h (lines >= 0: up; 0 clears) and 07h (lines < 0:
  // down by -lines) on the rectangle; vacated rows are blanks in `fill_attr`.
  void scroll(int top, int left, int bottom, int right, int lines, uint8_t fill_attr);

  // Row `row` as UTF-8 text (code page 437 glyphs), for tests and tools.
  std::string row_text(int row) const;
};

}  // namespace platform
