/*
 * Compares the wanted grid with a stored copy of the terminal's screen and appends the escape
 * sequences and text that remove the differences. The copy, the cursor position and the current
 * style are updated along with the output, as later decisions rest on them. The output must
 * therefore reach the terminal complete and in order. A first call, a changed size or an
 * invalidated state starts again from a cleared screen.
 */
#include "kelix/host/grid_renderer.h"

#include "kelix/host/terminal_text.h"

namespace kelix::host {

namespace {

bool same_look(const GridCell& a, const GridCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.renditions == b.renditions;
}

void append_colour(std::string& out, const Colour& c, bool foreground) {
  if (c.is_default) return;
  out.push_back(';');
  if (c.index < 8) {
    append_number(out, (foreground ? 30 : 40) + c.index);
  } else if (c.index < 16) {
    append_number(out, (foreground ? 90 : 100) + c.index - 8);
  } else {
    out.append(foreground ? "38;5;" : "48;5;");
    append_number(out, c.index);
  }
}

}  // namespace

void GridRenderer::move_to(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
  // Short steps to the right use the relative form: from column 10 to 13 it is ESC [3C. An unknown
  // position, -1, matches no real cell and so ends in the absolute form, which counts from 1.
  if (row == row_ && col_ >= 0 && col > col_ && col - col_ <= 4) {
    out.append("\x1b[");
    append_number(out, col - col_);
    out.push_back('C');
  } else {
    out.append("\x1b[");
    append_number(out, row + 1);
    out.push_back(';');
    append_number(out, col + 1);
    out.push_back('H');
  }
  row_ = row;
  col_ = col;
}

void GridRenderer::set_style(const GridCell& cell, std::string& out) {
  if (style_known_ && same_look(style_, cell)) return;
  // The leading 0 resets everything, so what the old style had need not be switched off one by
  // one.
  out.append("\x1b[0");
  const uint8_t r = cell.renditions;
  if (r & rendition::kBold) out.append(";1");
  if (r & rendition::kItalic) out.append(";3");
  if (r & rendition::kUnderline) out.append(";4");
  if (r & rendition::kBlink) out.append(";5");
  if (r & rendition::kReverse) out.append(";7");
  if (r & rendition::kStrike) out.append(";9");
  if (r & rendition::kDoubleUnderline) out.append(";21");
  append_colour(out, cell.fg, true);
  append_colour(out, cell.bg, false);
  out.push_back('m');
  style_ = cell;
  style_known_ = true;
}

void GridRenderer::write_cell(const Grid& grid, int row, int col, std::string& out) {
  const GridCell& cell = grid.at(row, col);
  move_to(row, col, out);
  set_style(cell, out);
  if (cell.chars[0] == 0) {
    out.push_back(' ');
  } else {
    for (uint32_t c : cell.chars) {
      if (c == 0) break;
      append_utf8(out, c);
    }
  }
  const int advance = cell.width == 2 ? 2 : 1;
  shown_.at(row, col) = cell;
  // The right half is recorded too, or the comparison would still see it as a change.
  if (advance == 2 && col + 1 < grid.cols) shown_.at(row, col + 1) = grid.at(row, col + 1);
  col_ += advance;
  // Without auto-wrap the cursor stays in the last column: where exactly is
  // the terminal's own affair.
  if (col_ >= grid.cols) row_ = col_ = -1;
}

void GridRenderer::render(const Grid& grid, std::string& out) {
  const bool full = !valid_ || shown_.rows != grid.rows || shown_.cols != grid.cols;
  if (full) {
    out.append("\x1b[0m\x1b[H\x1b[2J");
    shown_ = Grid(grid.rows, grid.cols);
    // This matches the terminal after the reset and clear above, so cells that are blank in the
    // default style cost no output.
    style_ = GridCell{};
    style_known_ = true;
    row_ = col_ = 0;
    valid_ = true;
  }
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.cols; ++c) {
      const GridCell& want = grid.at(r, c);
      if (want == shown_.at(r, c)) continue;
      if (want.width == 0) {
        // The right half of a wide character: draw the character itself.
        if (c > 0 && grid.at(r, c - 1).width == 2) {
          write_cell(grid, r, c - 1, out);
        } else {
          shown_.at(r, c) = want;
        }
        continue;
      }
      if (want.chars[0] == 0 && want.width == 1) {
        // Blanks are erased, not written as spaces, so the terminal holds
        // them as the shell's own screen does.
        int run = 1;
        while (c + run < grid.cols) {
          const GridCell& next = grid.at(r, c + run);
          // The run stops at a cell that is already right, and at one that would need another
          // style.
          if (next.chars[0] != 0 || next.width != 1 || !same_look(next, want) || next == shown_.at(r, c + run)) break;
          ++run;
        }
        move_to(r, c, out);
        set_style(want, out);
        // Erasing characters leaves the cursor where it is, so row_ and col_ stay valid.
        out.append("\x1b[");
        if (run > 1) append_number(out, run);
        out.push_back('X');
        for (int i = 0; i < run; ++i) shown_.at(r, c + i) = grid.at(r, c + i);
        c += run - 1;
        continue;
      }
      write_cell(grid, r, c, out);
      if (want.width == 2) ++c;
    }
  }
  if (grid.rows > 0) {
    const int vis = grid.cursor_visible ? 1 : 0;
    // The stored state starts at -1, which differs from both values, so the first render sends it.
    if (vis != cursor_visible_) {
      out.append(vis ? "\x1b[?25h" : "\x1b[?25l");
      cursor_visible_ = vis;
    }
    move_to(grid.cursor_row, grid.cursor_col, out);
  }
}

}  // namespace kelix::host
