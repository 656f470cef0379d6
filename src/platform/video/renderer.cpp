#include "platform/video/renderer.h"

#include <algorithm>

namespace platform {

namespace {

constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
constexpr const char* kDecGraphicsOn = "\x1b(0";
constexpr const char* kDecGraphicsOff = "\x1b(B";
constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
// DECSCUSR: blinking underline and blinking block, as the PC cursor blinks.
constexpr const char* kUnderlineCursor = "\x1b[3 q";
constexpr const char* kBlockCursor = "\x1b[1 q";

}  // namespace

TerminalRenderer::TerminalRenderer(const TerminalCaps& caps) : caps_(caps), glyphs_(caps.glyphs) { build_styles(); }

void TerminalRenderer::build_styles() {
  for (int a = 0; a < 256; ++a) styles_[a] = style_for_attribute(static_cast<uint8_t>(a), caps_.colour, blink_enabled_);
}

void TerminalRenderer::render(const Display& display, std::string& out) {
  if (display.blink_enabled != blink_enabled_) {
    blink_enabled_ = display.blink_enabled;
    build_styles();
    valid_ = false;
  }
  const bool full = !valid_;
  if (full) begin_full_repaint(out);
  for (int row = 0; row < Display::kRows; ++row) render_row(display, row, full, out);
  select_charset(false, out);
  place_cursor(display, out);
  valid_ = true;
}

void TerminalRenderer::begin_full_repaint(std::string& out) {
  // Clear in the terminal's own colours so nothing is left outside 80 x 25.
  append_sgr_change(out, style_, false, CellStyle{});
  style_ = CellStyle{};
  style_known_ = false;  // the default rendition is not any cell's
  out += kDecGraphicsOff;
  dec_charset_ = false;
  out += kClearScreen;
  cursor_ = TerminalCursor{0, 0};
  cursor_look_ = CursorLook::kUnknown;
  cursor_visible_ = Tristate::kUnknown;
}

void TerminalRenderer::render_row(const Display& display, int row, bool full, std::string& out) {
  const int row_start = Display::offset(row, 0);
  constexpr int kRowBytes = Display::kCols * 2;
  if (!full && std::equal(shown_.begin() + row_start, shown_.begin() + row_start + kRowBytes,
                          display.memory.begin() + row_start)) {
    return;
  }
  std::string gap;
  for (int col = 0; col < Display::kCols; ++col) {
    const int at = Display::offset(row, col);
    const uint8_t ch = display.memory[at];
    const uint8_t attr = display.memory[at + 1];
    if (!full && shown_[at] == ch && shown_[at + 1] == attr) continue;
    if (cursor_.row != row || cursor_.col != col) {
      std::string move;
      append_cursor_move(move, cursor_, row, col);
      gap.clear();
      if (rewrite_gap(display, row, col, gap) && gap.size() <= move.size()) {
        out += gap;
      } else {
        out += move;
      }
      cursor_ = TerminalCursor{row, col};
    }
    write_cell(row, col, ch, attr, out);
  }
}

bool TerminalRenderer::rewrite_gap(const Display& display, int row, int col, std::string& gap) const {
  if (cursor_.row != row || cursor_.col == TerminalCursor::kUnknown || cursor_.col >= col) return false;
  if (!style_known_) return false;
  for (int c = cursor_.col; c < col; ++c) {
    const int at = Display::offset(row, c);
    const Glyph& g = glyphs_[display.memory[at]];
    if (g.dec_graphics != dec_charset_ || !(style_of(display.memory[at + 1]) == style_)) return false;
    gap += g.text();
  }
  return true;
}

void TerminalRenderer::write_cell(int row, int col, uint8_t ch, uint8_t attr, std::string& out) {
  const CellStyle& style = style_of(attr);
  append_sgr_change(out, style_, style_known_, style);
  style_ = style;
  style_known_ = true;
  const Glyph& g = glyphs_[ch];
  select_charset(g.dec_graphics, out);
  out += g.text();
  const int at = Display::offset(row, col);
  shown_[at] = ch;
  shown_[at + 1] = attr;
  // Past the last column the terminal either waits to wrap or stays put.
  cursor_.col = col + 1 < Display::kCols ? col + 1 : TerminalCursor::kUnknown;
}

void TerminalRenderer::select_charset(bool dec_graphics, std::string& out) {
  if (dec_graphics == dec_charset_) return;
  out += dec_graphics ? kDecGraphicsOn : kDecGraphicsOff;
  dec_charset_ = dec_graphics;
}

void TerminalRenderer::place_cursor(const Display& display, std::string& out) {
  const int row = display.cursor_row;
  const int col = display.cursor_col;
  const bool on_screen = row >= 0 && row < Display::kRows && col >= 0 && col < Display::kCols;
  if (display.cursor_shape.hidden() || !on_screen) {
    if (cursor_visible_ != Tristate::kNo) out += kHideCursor;
    cursor_visible_ = Tristate::kNo;
    return;
  }
  append_cursor_move(out, cursor_, row, col);
  cursor_ = TerminalCursor{row, col};
  // The insert cursor is the taller one: more than two scan lines is a block.
  const CursorShape shape = display.cursor_shape;
  const bool block = shape.start > shape.end || shape.end - shape.start + 1 > 2;
  const CursorLook look = block ? CursorLook::kBlock : CursorLook::kUnderline;
  if (cursor_look_ != look) out += block ? kBlockCursor : kUnderlineCursor;
  cursor_look_ = look;
  if (cursor_visible_ != Tristate::kYes) out += kShowCursor;
  cursor_visible_ = Tristate::kYes;
}

}  // namespace platform
