#include "platform/video/renderer.h"

#include <algorithm>

namespace platform {

namespace {

constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
constexpr const char* kEraseToEndOfLine = "\x1b[K";
constexpr const char* kEraseBelow = "\x1b[J";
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
  bool full = !valid_;
  const BlankFill fill = blank_fill(display, valid_);
  if (full || fill.most_blank) {
    repaint(fill.attr, valid_, out);
    full = fill.attr < 0;
  }
  for (int row = 0; row < Display::kRows; ++row) render_row(display, row, full, out);
  select_charset(false, out);
  place_cursor(display, out);
  valid_ = true;
}

bool TerminalRenderer::erasable_blank(uint8_t ch, uint8_t attr) const {
  if (ch != ' ') return false;
  const CellStyle& style = style_of(attr);
  // An erase paints the background only: no underline, no reverse video.
  if (style.underline || style.reverse) return false;
  return caps_.erase_keeps_colour || looks_like_own_background(style);
}

TerminalRenderer::BlankFill TerminalRenderer::blank_fill(const Display& display, bool changed_only) const {
  std::array<int, 256> blanks{};
  for (int at = 0; at < Display::kBytes; at += 2) {
    const uint8_t ch = display.memory[at];
    const uint8_t attr = display.memory[at + 1];
    if (changed_only && shown_[at] == ch && shown_[at + 1] == attr) continue;
    if (erasable_blank(ch, attr)) ++blanks[attr];
  }
  const auto most = std::max_element(blanks.begin(), blanks.end());
  BlankFill fill;
  fill.most_blank = *most * 2 >= Display::kRows * Display::kCols;
  if (!fill.most_blank) return fill;
  const auto attr = static_cast<uint8_t>(most - blanks.begin());
  // Cleared in a colour, a terminal of unknown size might show it outside.
  const bool size_known = term_rows_ > 0 && term_cols_ > 0;
  if (size_known || looks_like_own_background(style_of(attr))) fill.attr = attr;
  return fill;
}

int TerminalRenderer::blank_row_end(const Display& display, int row) const {
  const uint8_t attr = display.attr(row, Display::kCols - 1);
  int col = Display::kCols;
  while (col > 0 && display.attr(row, col - 1) == attr && erasable_blank(display.ch(row, col - 1), attr)) --col;
  return col;
}

void TerminalRenderer::repaint(int fill_attr, bool state_known, std::string& out) {
  const bool fill = fill_attr >= 0;
  const CellStyle clear_style = fill ? style_of(static_cast<uint8_t>(fill_attr)) : CellStyle{};
  append_sgr_change(out, style_, state_known && style_known_, clear_style);
  style_ = clear_style;
  style_known_ = fill;  // the default rendition is not any cell's
  if (!state_known || dec_charset_) out += kDecGraphicsOff;
  dec_charset_ = false;
  out += kClearScreen;
  cursor_ = TerminalCursor{0, 0};
  if (!state_known) {
    cursor_look_ = CursorLook::kUnknown;
    cursor_visible_ = Tristate::kUnknown;
  }
  if (!fill) return;  // every cell is drawn
  if (!looks_like_own_background(clear_style)) erase_outside(out);
  for (int at = 0; at < Display::kBytes; at += 2) {
    shown_[at] = ' ';
    shown_[at + 1] = static_cast<uint8_t>(fill_attr);
  }
}

void TerminalRenderer::erase_outside(std::string& out) {
  const bool wider = term_cols_ > Display::kCols;
  const bool taller = term_rows_ > Display::kRows;
  if (!wider && !taller) return;
  append_sgr_change(out, style_, false, CellStyle{});
  style_ = CellStyle{};
  style_known_ = false;
  if (wider) {
    append_cursor_move(out, TerminalCursor{}, 0, Display::kCols);
    out += kEraseToEndOfLine;
    for (int row = 1; row < Display::kRows && row < term_rows_; ++row) {
      out += '\n';
      out += kEraseToEndOfLine;
    }
  }
  if (taller) {
    append_cursor_move(out, TerminalCursor{}, Display::kRows, 0);
    out += kEraseBelow;
  }
  cursor_ = TerminalCursor{};
}

void TerminalRenderer::render_row(const Display& display, int row, bool full, std::string& out) {
  const int row_start = Display::offset(row, 0);
  constexpr int kRowBytes = Display::kCols * 2;
  if (!full && std::equal(shown_.begin() + row_start, shown_.begin() + row_start + kRowBytes,
                          display.memory.begin() + row_start)) {
    return;
  }
  const int blank_end = blank_row_end(display, row);
  bool end_tried = false;
  for (int col = 0; col < Display::kCols; ++col) {
    const int at = Display::offset(row, col);
    const uint8_t ch = display.memory[at];
    const uint8_t attr = display.memory[at + 1];
    if (!full && shown_[at] == ch && shown_[at + 1] == attr) continue;
    if (col >= blank_end && !end_tried) {
      // Later cells of the run would save even less.
      end_tried = true;
      if (erase_row_end(display, row, col, full, out)) return;
    }
    move_to(display, row, col, out);
    write_cell(row, col, ch, attr, out);
  }
}

void TerminalRenderer::move_to(const Display& display, int row, int col, std::string& out) {
  if (cursor_.row == row && cursor_.col == col) return;
  std::string move;
  append_cursor_move(move, cursor_, row, col);
  std::string gap;
  if (rewrite_gap(display, row, col, gap) && gap.size() <= move.size()) {
    out += gap;
  } else {
    out += move;
  }
  cursor_ = TerminalCursor{row, col};
}

bool TerminalRenderer::erase_row_end(const Display& display, int row, int col, bool full, std::string& out) {
  const uint8_t attr = display.attr(row, col);
  int changed = 0;
  for (int c = col; c < Display::kCols; ++c) {
    const int at = Display::offset(row, c);
    if (full || shown_[at] != ' ' || shown_[at + 1] != attr) ++changed;
  }
  const CellStyle& style = style_of(attr);
  // To the end of the line only where that is the end of the screen's row, or
  // where the rest of the line looks the same either way.
  const bool to_line_end = term_cols_ == Display::kCols || looks_like_own_background(style);
  std::string erase = to_line_end ? std::string(kEraseToEndOfLine)
                                  : "\x1b[" + std::to_string(Display::kCols - col) + "X";
  if (static_cast<int>(erase.size()) >= changed) return false;
  move_to(display, row, col, out);
  append_sgr_change(out, style_, style_known_, style);
  style_ = style;
  style_known_ = true;
  out += erase;
  for (int c = col; c < Display::kCols; ++c) {
    const int at = Display::offset(row, c);
    shown_[at] = ' ';
    shown_[at + 1] = attr;
  }
  return true;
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
