#pragma once
// Draws an 80 x 25 grid of display memory on a terminal by difference: it
// remembers what the terminal shows and appends to a string only what brings
// it up to date (changed cells, rendition changes, short cursor moves, the
// cursor's shape and visibility, erases for runs of blanks). A frame that
// turns most of the screen into blanks of one colour clears the terminal in
// that colour and draws only the rest. Output assumes raw output mode (a line
// feed only moves down) and a terminal of at least 80 x 25, drawn from its top
// left; whatever lies outside keeps the terminal's own colours.
#include <array>
#include <cstdint>
#include <string>

#include "platform/video/cell_style.h"
#include "platform/video/cursor_moves.h"
#include "platform/video/display.h"
#include "platform/video/glyph_table.h"
#include "platform/video/terminal_caps.h"

namespace platform {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(const TerminalCaps& caps);

  // Appends the bytes that make the terminal show `display`.
  void render(const Display& display, std::string& out);
  // Forgets what the terminal shows: the next render clears and repaints all
  // (after a resize, a return from suspension, or other output).
  void invalidate() { valid_ = false; }

  // The terminal's size (0 x 0: not known). A terminal larger than 80 x 25 is
  // kept in its own colours outside the screen; one of unknown size is never
  // cleared in a colour.
  void set_terminal_size(int rows, int cols) {
    term_rows_ = rows;
    term_cols_ = cols;
  }

  const TerminalCaps& caps() const { return caps_; }

 private:
  enum class CursorLook : uint8_t { kUnknown, kUnderline, kBlock };
  enum class Tristate : uint8_t { kUnknown, kNo, kYes };

  // Clears the terminal, in the colour of blanks of `fill_attr` when that is
  // not -1 (the cells then count as showing such blanks), else in the
  // terminal's own colours; `state_known`: the terminal shows what the
  // renderer last sent (not after invalidate()).
  void repaint(int fill_attr, bool state_known, std::string& out);
  // Gives the area outside 80 x 25 back its own colours after a clear in colour.
  void erase_outside(std::string& out);
  struct BlankFill {
    bool clear_first = false;  // enough of the screen is (becomes) blank in one attribute
    int attr = -1;             // that attribute, when the terminal can be cleared in its colour
  };
  // For a difference (`changed_only`, `changed_rows` rows differ) enough is
  // half the screen, so that a cleared screen is cleared at once; for a
  // repaint, enough blanks to pay for giving the area outside 80 x 25 its own
  // colours again.
  BlankFill blank_fill(const Display& display, bool changed_only, int changed_rows) const;
  // The first column of the blanks of one attribute that end `row`, or kCols.
  int blank_row_end(const Display& display, int row) const;
  // A space that an erase in the look of `attr` shows as it is meant.
  bool erasable_blank(uint8_t ch, uint8_t attr) const;
  // A clear or erase in this look leaves the same as on the terminal's own
  // background, so it may reach past 80 x 25.
  static bool looks_like_own_background(const CellStyle& style) { return style.bg < 0; }
  void render_row(const Display& display, int row, bool full, std::string& out);
  // From the changed cell at `col` on, the row ends in blanks of one
  // attribute: erases them when that is shorter than writing them.
  bool erase_row_end(const Display& display, int row, int col, bool full, std::string& out);
  void move_to(const Display& display, int row, int col, std::string& out);
  void write_cell(int row, int col, uint8_t ch, uint8_t attr, std::string& out);
  // Bytes that move the cursor to (row, col) by rewriting the unchanged cells
  // in between, when they need no rendition or character set change and take
  // at most `limit` bytes.
  bool rewrite_gap(const Display& display, int row, int col, std::size_t limit, std::string& gap) const;
  void place_cursor(const Display& display, std::string& out);
  void select_charset(bool dec_graphics, std::string& out);
  const CellStyle& style_of(uint8_t attr) const { return styles_[attr]; }
  bool outside_shown() const { return term_cols_ > Display::kCols || term_rows_ > Display::kRows; }
  void build_styles();

  TerminalCaps caps_;
  GlyphTable glyphs_;
  bool valid_ = false;
  bool blink_enabled_ = true;
  std::array<CellStyle, 256> styles_{};
  std::array<bool, 256> erasable_{};  // blanks of this attribute can be erased in its look
  std::array<uint8_t, Display::kBytes> shown_{};
  std::array<bool, Display::kRows> row_changed_{};
  std::string move_scratch_;
  std::string gap_scratch_;
  TerminalCursor cursor_{};
  CellStyle style_{};
  bool style_known_ = false;
  bool dec_charset_ = false;
  CursorLook cursor_look_ = CursorLook::kUnknown;
  Tristate cursor_visible_ = Tristate::kUnknown;
  int term_rows_ = 0;
  int term_cols_ = 0;
};

}  // namespace platform
