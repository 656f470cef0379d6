// Cell output straight into display memory.
#include <cstring>
#include <vector>

#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

using platform::Display;

// A cell is two bytes, character then attribute. A NUL in the text leaves the character on screen
// alone and is not stepped over, so from there on only attributes change; an attr of 0 leaves the
// attributes alone.
void write_cells(Quorvel& q, const uint8_t* text, int count, int row, int col, uint8_t attr) {
  Display& d = q.machine.display;
  int cell = row * Display::kCols + col;
  // Runs wrap to the next row; a run past the last cell stops there rather
  // than writing outside display memory.
  for (int i = 0; i < count && cell < Display::kRows * Display::kCols; ++i, ++cell) {
    // Cells before the display still use up text, which keeps the visible part in place: "abcd"
    // starting at cell -2 shows "cd" in cells 0 and 1.
    if (cell < 0) {
      if (*text != 0) ++text;
      continue;
    }
    const int at = cell * 2;
    if (*text != 0) d.memory[at] = *text++;
    if (attr != 0) d.memory[at + 1] = attr;
  }
}

void put_text(Quorvel& q, int row, int col, uint8_t attr, std::string_view text) {
  const std::size_t n = strnlen(text.data(), text.size());
  if (n == 0) return;
  write_cells(q, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(n), row, col, attr);
}

void put_char(Quorvel& q, int row, int col, uint8_t attr, uint8_t ch) {
  write_cells(q, &ch, 1, row, col, attr);
}

void put_char_run(Quorvel& q, int row, int col, uint8_t attr, uint8_t ch, int count) {
  if (count <= 0) return;
  // One NUL serves for the whole run, as write_cells never moves past it.
  if (ch == 0) {
    write_cells(q, &ch, count, row, col, attr);
    return;
  }
  std::vector<uint8_t> run(static_cast<std::size_t>(count), ch);
  write_cells(q, run.data(), count, row, col, attr);
}

void paint_attr(Quorvel& q, int row, int col, uint8_t attr, int count) {
  const uint8_t attribute_only = 0;
  write_cells(q, &attribute_only, count, row, col, attr);
}

}  // namespace qv
