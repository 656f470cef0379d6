#pragma once
// Draws an 80 x 25 grid of display memory on a terminal by difference: it
// remembers what the terminal shows and appends to a string only what brings
// it up to date (changed cells, rendition changes, short cursor moves, the
// cursor's shape and visibility). Output assumes raw output mode (a line feed
// only moves down) and a terminal of at least 80 x 25, drawn from its top left.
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

  const TerminalCaps& caps() const { return caps_; }

 private:
  enum class CursorLook : uint8_t { kUnknown, kUnderline, kBlock };
  enum class Tristate : uint8_t { kUnknown, kNo, kYes };

  void begin_full_repaint(std::string& out);
  void render_row(const Display& display, int row, bool full, std::string& out);
  void write_cell(int row, int col, uint8_t ch, uint8_t attr, std::string& out);
  // Bytes that move the cursor to (row, col) by rewriting the unchanged cells
  // in between, when they need no rendition or character set change.
  bool rewrite_gap(const Display& display, int row, int col, std::string& gap) const;
  void place_cursor(const Display& display, std::string& out);
  void select_charset(bool dec_graphics, std::string& out);
  const CellStyle& style_of(uint8_t attr) const { return styles_[attr]; }
  void build_styles();

  TerminalCaps caps_;
  GlyphTable glyphs_;
  bool valid_ = false;
  bool blink_enabled_ = true;
  std::array<CellStyle, 256> styles_{};
  std::array<uint8_t, Display::kBytes> shown_{};
  TerminalCursor cursor_{};
  CellStyle style_{};
  bool style_known_ = false;
  bool dec_charset_ = false;
  CursorLook cursor_look_ = CursorLook::kUnknown;
  Tristate cursor_visible_ = Tristate::kUnknown;
};

}  // namespace platform
