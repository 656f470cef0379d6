#pragma once
// A terminal screen of any size as the host draws it: per cell its
// characters (a base and up to five combining marks), width, colours in the
// 256-colour palette or the terminal's own, and renditions; the cursor.
#include <array>
#include <cstdint>
#include <vector>

namespace kelix::host {

struct Colour {
  bool is_default = true;  // the terminal's own foreground or background
  uint8_t index = 0;       // else one of the 256 palette colours
  bool operator==(const Colour&) const = default;
};

namespace rendition {
constexpr uint8_t kBold = 1, kUnderline = 2, kItalic = 4, kBlink = 8, kReverse = 16, kStrike = 32,
                  kDoubleUnderline = 64;
}

struct GridCell {
  static constexpr std::size_t kMaxChars = 6;
  std::array<uint32_t, kMaxChars> chars{};  // chars[0] == 0: a blank
  uint8_t width = 1;                        // 2: a wide character; 0: the right half of one
  uint8_t renditions = 0;
  Colour fg, bg;
  bool operator==(const GridCell&) const = default;
};

struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<GridCell> cells;
  int cursor_row = 0;
  int cursor_col = 0;
  bool cursor_visible = true;

  Grid() = default;
  Grid(int r, int c) : rows(r), cols(c), cells(static_cast<std::size_t>(r * c)) {}
  GridCell& at(int row, int col) { return cells[static_cast<std::size_t>(row * cols + col)]; }
  const GridCell& at(int row, int col) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
};

// The palette colour nearest to an RGB colour (the 6x6x6 cube or the grey ramp).
uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b);

}  // namespace kelix::host
