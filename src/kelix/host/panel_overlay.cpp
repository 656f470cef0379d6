#include "kelix/host/panel_overlay.h"

#include "platform/codepage/cp437.h"
#include "platform/video/cell_style.h"

namespace kelix::host {

void ModelPanel::open(platform::Display& screen) {
  // Under the panel lies the hosted screen, which the host keeps itself: the
  // model opens over an empty display and only what it draws is laid over.
  session_ = open_panel(link_, platform::Display{}, false);
  redraw(screen);
}

bool ModelPanel::key(uint16_t code, platform::Display& screen) {
  if (!session_) return false;
  if (handle_panel_key(*session_, code) != PanelOutcome::Stay) {
    session_.reset();
    return false;
  }
  redraw(screen);
  return true;
}

void ModelPanel::redraw(platform::Display& screen) const {
  screen = platform::Display{};
  draw_panel(*session_, screen);
}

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
