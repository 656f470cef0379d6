#pragma once
// The custom entry screen of the current form in memory: a text screen of
// 200 rows by 136 columns, larger than the display, and the colours and
// cursor its editor starts from.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kScreenImageRows = 200;
constexpr int kScreenImageCols = 136;
constexpr std::size_t kScreenImageCells = static_cast<std::size_t>(kScreenImageRows) * kScreenImageCols;
// The character that marks the cells of a blank placed on the screen.
constexpr uint8_t kBlankCellChar = '_';

// Characters and attributes in two row-major arrays: cell (r, c) at r * 136 + c.
struct ScreenImage {
  std::array<uint8_t, kScreenImageCells> chars{};
  std::array<uint8_t, kScreenImageCells> attrs{};

  static constexpr std::size_t index(int row, int col) {
    return static_cast<std::size_t>(row) * kScreenImageCols + static_cast<std::size_t>(col);
  }
  static constexpr bool inside(int row, int col) {
    return row >= 0 && row < kScreenImageRows && col >= 0 && col < kScreenImageCols;
  }
  uint8_t ch(int row, int col) const { return chars[index(row, col)]; }
  uint8_t attr(int row, int col) const { return attrs[index(row, col)]; }
  void set(int row, int col, uint8_t ch, uint8_t attr) {
    chars[index(row, col)] = ch;
    attrs[index(row, col)] = attr;
  }
  // Every cell a space in `attr`.
  void clear(uint8_t attr) {
    chars.fill(' ');
    attrs.fill(attr);
  }
};

struct CustomScreenState {
  ScreenImage image;
  // Colour of typed text, of the file's first byte and of the cells the file
  // does not cover; of drawn lines; of a newly placed blank's cells; of the
  // cell being written.
  uint8_t label_colour = 0;
  uint8_t border_colour = 0;
  uint8_t field_colour = 0;
  uint8_t draw_colour = 0;
  // The editor's cursor on the image.
  int16_t cursor_row = 0;
  int16_t cursor_col = 0;
  // The current form's custom screen file, set when its screen is loaded.
  std::string file_name;
};

}  // namespace qv
