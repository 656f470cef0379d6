// Rectangles: clearing, scrolling and double-line frames.
#include "quorvel/program.h"
#include "quorvel/ui/cursor_guard.h"
#include "quorvel/ui/screen.h"

namespace qv {

void fill_window(Quorvel& q, int top, int left, int bottom, int right, uint8_t attr) {
  // The guard is built before hide_cursor, so it meets the cursor as the caller left it, and it
  // lives until the drawing is done.
  CursorGuard keep_cursor(q);
  hide_cursor(q);
  if (top != bottom) {
    // A line count of 0 blanks the whole window, as in the BIOS scroll call.
    q.machine.display.scroll(top, left, bottom, right, 0, attr);
  } else {
    for (int c = left; c <= right; ++c) put_char(q, top, c, attr, ' ');
  }
}

void scroll_window(Quorvel& q, int top, int left, int bottom, int right, int lines, uint8_t attr) {
  q.machine.display.scroll(top, left, bottom, right, lines, attr);
}

// Both corners are inclusive: rows 0 to 24 and columns 0 to 79 cover 25 by 80 cells.
void clear_screen(Quorvel& q) { fill_window(q, 0, 0, 24, 79, attr_normal(q)); }

void clear_screen_plain(Quorvel& q) { fill_window(q, 0, 0, 24, 79, 0x07); }

void clear_bottom_line(Quorvel& q) { fill_window(q, 24, 0, 24, 79, attr_reverse(q)); }

void draw_double_box(Quorvel& q, int top, int left, int bottom, int right, uint8_t attr) {
  constexpr uint8_t kTopLeft = 0xC9, kHorizontal = 0xCD, kTopRight = 0xBB, kVertical = 0xBA,
                    kBottomRight = 0xBC, kBottomLeft = 0xC8;
  // Columns strictly between the corners: left 10 and right 20 give 9, columns 11 to 19.
  const int inner = right - left - 1;
  put_char(q, top, left, attr, kTopLeft);
  put_char_run(q, top, left + 1, attr, kHorizontal, inner);
  put_char(q, top, right, attr, kTopRight);
  // The corner rows are excluded, and the inside of the box keeps its old contents.
  for (int r = top + 1; r < bottom; ++r) {
    put_char(q, r, left, attr, kVertical);
    put_char(q, r, right, attr, kVertical);
  }
  put_char(q, bottom, left, attr, kBottomLeft);
  put_char_run(q, bottom, left + 1, attr, kHorizontal, inner);
  put_char(q, bottom, right, attr, kBottomRight);
}

}  // namespace qv
