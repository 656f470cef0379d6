#pragma once
// Draws a Grid of any size on a terminal in UTF-8 and 256 colours, by
// difference: it remembers what the terminal shows and appends only what
// brings it up to date (changed cells, rendition changes, cursor moves, the
// cursor's visibility). Output assumes raw output mode and no auto-wrap.
#include <string>

#include "kelix/host/grid.h"

namespace kelix::host {

class GridRenderer {
 public:
  void render(const Grid& grid, std::string& out);
  // Forgets what the terminal shows: the next render clears and draws all.
  void invalidate() { valid_ = false; }

 private:
  void move_to(int row, int col, std::string& out);
  void set_style(const GridCell& cell, std::string& out);
  void write_cell(const Grid& grid, int row, int col, std::string& out);

  bool valid_ = false;
  Grid shown_;
  // Where the terminal's cursor is; -1: not known.
  int row_ = -1;
  int col_ = -1;
  bool style_known_ = false;
  GridCell style_;  // only its colours and renditions count
  int cursor_visible_ = -1;
};

}  // namespace kelix::host
