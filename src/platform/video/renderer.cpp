/*
 * Turns display memory into the bytes that bring a terminal up to date. A frame compares memory
 * with shown_, the record of what the terminal already shows, decides whether clearing the screen
 * first pays, draws the changed rows from left to right and places the cursor last. The fields
 * style_, dec_charset_ and cursor_ mirror the terminal's own state, so code that emits a sequence
 * has to update the matching field too, or later output starts from a wrong state.
 */
#include "platform/video/renderer.h"

#include <algorithm>

namespace platform {

namespace {

constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
// This erase and the one below start at the cursor and do not move it, so cursor_ stays valid
// after them.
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

// Fills the per-attribute tables, which depend on blink_enabled_ and must be rebuilt when it
// changes: 83h is blinking cyan on black with blink on, steady cyan on dark grey with it off.
void TerminalRenderer::build_styles() {
  for (int a = 0; a < 256; ++a) {
    const CellStyle style = style_for_attribute(static_cast<uint8_t>(a), caps_.colour, blink_enabled_);
    styles_[a] = style;
    // An erase paints the background only: no underline, no reverse video.
    erasable_[a] = !style.underline && !style.reverse && (caps_.erase_keeps_colour || looks_like_own_background(style));
  }
}

void TerminalRenderer::render(const Display& display, std::string& out) {
  if (display.blink_enabled != blink_enabled_) {
    blink_enabled_ = display.blink_enabled;
    build_styles();
    // The same attribute bytes now look different, so comparing them with shown_ would miss cells
    // that need drawing.
    valid_ = false;
  }
  constexpr int kRowBytes = Display::kCols * 2;
  int changed_rows = 0;
  for (int row = 0; row < Display::kRows; ++row) {
    const auto start = static_cast<std::ptrdiff_t>(row) * kRowBytes;
    // While valid_ is false shown_ says nothing about the terminal, so every row counts as
    // changed.
    row_changed_[row] = !valid_ || !std::equal(shown_.begin() + start, shown_.begin() + start + kRowBytes,
                                              display.memory.begin() + start);
    changed_rows += row_changed_[row];
  }
  if (changed_rows == 0) return place_cursor(display, out);
  bool full = !valid_;
  const BlankFill fill = blank_fill(display, valid_, changed_rows);
  if (full || fill.clear_first) {
    // After a clear in a cell colour shown_ holds those blanks, and only cells that differ from
    // them are drawn. After a plain clear shown_ is out of date, so `full` makes render_row ignore
    // it. Either way rows that were unchanged have been wiped and must be visited again.
    repaint(fill.attr, valid_, out);
    full = fill.attr < 0;
    row_changed_.fill(true);
  }
  for (int row = 0; row < Display::kRows; ++row) {
    if (row_changed_[row]) render_row(display, row, full, out);
  }
  // A drawn frame ends in the ASCII set, so plain text sent afterwards does not come out as line
  // drawing.
  select_charset(false, out);
  place_cursor(display, out);
  valid_ = true;
}

bool TerminalRenderer::erasable_blank(uint8_t ch, uint8_t attr) const { return ch == ' ' && erasable_[attr]; }

// Picks the attribute whose erasable blanks would save the most cells and decides whether to clear
// the screen in it. With `changed_only` the terminal's content is known and a clear has to earn
// back the cells it wipes; otherwise the screen is repainted in any case.
TerminalRenderer::BlankFill TerminalRenderer::blank_fill(const Display& display, bool changed_only,
                                                         int changed_rows) const {
  constexpr int kCells = Display::kRows * Display::kCols;
  constexpr int kRowBytes = Display::kCols * 2;
  // About what giving the outside its own colours again costs, in cells.
  constexpr int kOutsideCost = 150;
  BlankFill fill;
  // Clearing needs 1000 changed blanks of one attribute, half the screen. Twelve rows have only
  // 960 cells, so counting starts at 13 changed rows.
  if (changed_only && changed_rows * Display::kCols * 2 < kCells) return fill;
  const bool size_known = term_rows_ > 0 && term_cols_ > 0;
  // A repaint on a terminal of unknown size is cleared in a colour only when
  // that colour is the terminal's own background.
  if (!changed_only && !size_known && caps_.colour) return fill;
  std::array<int, 256> blanks{};
  for (int row = 0; row < Display::kRows; ++row) {
    if (!row_changed_[row]) continue;
    const int row_start = row * kRowBytes;
    for (int at = row_start; at < row_start + kRowBytes; at += 2) {
      const uint8_t ch = display.memory[at];
      const uint8_t attr = display.memory[at + 1];
      // A blank that is already on the terminal gains nothing from a clear.
      if (changed_only && shown_[at] == ch && shown_[at + 1] == attr) continue;
      if (erasable_blank(ch, attr)) ++blanks[attr];
    }
  }
  const auto most = std::max_element(blanks.begin(), blanks.end());
  const auto attr = static_cast<uint8_t>(most - blanks.begin());
  const bool own_background = looks_like_own_background(style_of(attr));
  if (changed_only) {
    fill.clear_first = *most * 2 >= kCells;
  } else {
    // With a visible outside area and a foreign background, erase_outside has to run as well, so
    // the blanks must outweigh that; otherwise a single one is enough.
    fill.clear_first = *most >= (outside_shown() && !own_background ? kOutsideCost : 1);
  }
  if (!fill.clear_first) return fill;
  // Cleared in a colour, a terminal of unknown size might show it outside.
  if (size_known || own_background) fill.attr = attr;
  return fill;
}

// Returns the first column of the run of erasable blanks, all in the last cell's attribute, that
// reaches the right edge, or kCols when the last cell is not such a blank.
int TerminalRenderer::blank_row_end(const Display& display, int row) const {
  const uint8_t attr = display.attr(row, Display::kCols - 1);
  int col = Display::kCols;
  while (col > 0 && display.attr(row, col - 1) == attr && erasable_blank(display.ch(row, col - 1), attr)) --col;
  return col;
}

// Clears the screen and brings the mirrored state in line with it. A negative `fill_attr` clears
// in the default rendition and leaves shown_ untouched, so the caller must then draw every cell.
// With `state_known` false the rendition and character set are sent regardless of what the fields
// say.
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

// Gives the area right of and below the 80 x 25 cells the terminal's default look after a clear in
// a cell colour.
void TerminalRenderer::erase_outside(std::string& out) {
  if (!outside_shown()) return;
  const bool wider = term_cols_ > Display::kCols;
  const bool taller = term_rows_ > Display::kRows;
  append_sgr_change(out, style_, false, CellStyle{});
  style_ = CellStyle{};
  style_known_ = false;
  if (wider) {
    append_cursor_move(out, TerminalCursor{}, 0, Display::kCols);
    out += kEraseToEndOfLine;
    for (int row = 1; row < Display::kRows && row < term_rows_; ++row) {
      // LF keeps the column, so each step lands on column 80 of the next row. The loop stops at
      // the terminal's last row, where another LF would scroll.
      out += '\n';
      out += kEraseToEndOfLine;
    }
  }
  if (taller) {
    append_cursor_move(out, TerminalCursor{}, Display::kRows, 0);
    out += kEraseBelow;
  }
  // Unknown, so the next move is absolute.
  cursor_ = TerminalCursor{};
}

// Draws the cells of one row that differ from shown_, or all of them when `full`. The first cell
// to be drawn inside the trailing blank run gets one attempt at erasing the rest of the row, which
// finishes the row if it succeeds.
void TerminalRenderer::render_row(const Display& display, int row, bool full, std::string& out) {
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

// Goes to a cell by cursor movement or by sending the cells in between again, whichever is no
// longer. Two columns to the right cost four bytes as ESC [ 2 C but two as plain letters.
void TerminalRenderer::move_to(const Display& display, int row, int col, std::string& out) {
  if (cursor_.row == row && cursor_.col == col) return;
  move_scratch_.clear();
  append_cursor_move(move_scratch_, cursor_, row, col);
  gap_scratch_.clear();
  if (rewrite_gap(display, row, col, move_scratch_.size(), gap_scratch_)) {
    out += gap_scratch_;
  } else {
    out += move_scratch_;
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
  // A blank costs one byte to write, so the three bytes of ESC [ K pay from four changed cells on,
  // and ESC [ 20 X from six.
  if (static_cast<int>(erase.size()) >= changed) return false;
  // The move comes before the change of rendition because rewrite_gap sends cells in the rendition
  // still in force.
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

// Collects the glyphs from the cursor up to `col` if they need no change of rendition or character
// set and take at most `limit` bytes. Those cells already match display memory, since a row is
// drawn from left to right, so sending them again changes nothing visible. On false `gap` may hold
// part of the text, which the caller must discard.
bool TerminalRenderer::rewrite_gap(const Display& display, int row, int col, std::size_t limit,
                                   std::string& gap) const {
  if (cursor_.row != row || cursor_.col == TerminalCursor::kUnknown || cursor_.col >= col) return false;
  // A glyph takes at least one byte, so a gap with more cells than `limit` cannot fit.
  if (!style_known_ || static_cast<std::size_t>(col - cursor_.col) > limit) return false;
  for (int c = cursor_.col; c < col; ++c) {
    const int at = Display::offset(row, c);
    const Glyph& g = glyphs_[display.memory[at]];
    if (g.dec_graphics != dec_charset_ || !(style_of(display.memory[at + 1]) == style_)) return false;
    gap += g.text();
  }
  return gap.size() <= limit;
}

// Expects the cursor to be on the cell already. Rendition and character set go out before the
// glyph, and shown_ then records the cell as drawn.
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

// Shape and visibility are sent only when they differ from what the terminal has. A hidden cursor
// is not moved, so cursor_ keeps the place where drawing ended.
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
