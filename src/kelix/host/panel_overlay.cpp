#include "kelix/host/panel_overlay.h"

#include <string_view>

#include "platform/codepage/cp437.h"
#include "platform/video/cell_style.h"

namespace kelix::host {

namespace {

void put(platform::Display& d, int row, int col, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    d.ch(row, col) = static_cast<uint8_t>(ch);
    d.attr(row, col++) = attr;
  }
}

}  // namespace

void PlaceholderPanel::open(platform::Display& d) {
  constexpr uint8_t kNormal = 0x17, kFrame = 0x1F, kTitle = 0x1B;
  for (int r = 1; r <= 19; ++r) {
    for (int c = 15; c <= 67; ++c) {
      const bool edge_row = r == 1 || r == 19, edge_col = c == 15 || c == 67;
      uint8_t ch = ' ';
      if (edge_row && edge_col) ch = r == 1 ? (c == 15 ? 201 : 187) : (c == 15 ? 200 : 188);
      else if (edge_row) ch = 205;
      else if (edge_col) ch = 186;
      d.ch(r, c) = ch;
      d.attr(r, c) = (edge_row || edge_col) ? kFrame : kNormal;
    }
  }
  put(d, 1, 28, " QUORVEL PRINT FORMATTER ", kTitle);
}

bool PlaceholderPanel::key(uint16_t code, platform::Display&) { return code != 27; }

void compose_panel(const platform::Display& panel, Grid& grid) {
  const int top = grid.rows > platform::Display::kRows ? (grid.rows - platform::Display::kRows) / 2 : 0;
  const int left = grid.cols > platform::Display::kCols ? (grid.cols - platform::Display::kCols) / 2 : 0;
  for (int r = 0; r < platform::Display::kRows && top + r < grid.rows; ++r) {
    for (int c = 0; c < platform::Display::kCols && left + c < grid.cols; ++c) {
      const uint8_t ch = panel.ch(r, c), attr = panel.attr(r, c);
      if (ch == 0 && attr == 0) continue;
      GridCell& cell = grid.at(top + r, left + c);
      cell = GridCell{};
      cell.chars[0] = static_cast<uint32_t>(cp437::to_unicode(ch));
      cell.fg = Colour{false, static_cast<uint8_t>(platform::ansi_colour(attr & 0x0F))};
      cell.bg = Colour{false, static_cast<uint8_t>(platform::ansi_colour((attr >> 4) & 0x07))};
      if (attr & 0x80) cell.renditions |= rendition::kBlink;
      // A wide character cut in half by the panel shows as a blank.
      if (left + c + 1 < grid.cols && c + 1 < platform::Display::kCols) {
        GridCell& next = grid.at(top + r, left + c + 1);
        if (next.width == 0 && (panel.ch(r, c + 1) == 0 && panel.attr(r, c + 1) == 0)) next = GridCell{};
      }
      if (left + c > 0 && (c == 0 || (panel.ch(r, c - 1) == 0 && panel.attr(r, c - 1) == 0))) {
        GridCell& prev = grid.at(top + r, left + c - 1);
        if (prev.width == 2) prev = GridCell{};
      }
    }
  }
  grid.cursor_visible = false;
}

}  // namespace kelix::host
