/*
 * Scrolls a rectangle of display memory in place, character and attribute together, and turns a
 * row into UTF-8 text. Scrolling leaves the cursor fields alone.
 */
#include "platform/video/display.h"

#include <algorithm>

#include "platform/codepage/cp437.h"

namespace platform {

void Display::scroll(int top, int left, int bottom, int right, int lines, uint8_t fill_attr) {
  top = std::clamp(top, 0, kRows - 1);
  bottom = std::clamp(bottom, 0, kRows - 1);
  left = std::clamp(left, 0, kCols - 1);
  right = std::clamp(right, 0, kCols - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  int n = lines < 0 ? -lines : lines;
  // With n equal to the height the copy loops below do not run, and the whole rectangle is
  // blanked.
  if (lines == 0 || n >= height) n = height;
  auto copy_row = [&](int from, int to) {
    for (int c = left; c <= right; ++c) {
      ch(to, c) = ch(from, c);
      attr(to, c) = attr(from, c);
    }
  };
  auto blank_row = [&](int r) {
    for (int c = left; c <= right; ++c) {
      ch(r, c) = ' ';
      attr(r, c) = fill_attr;
    }
  };
  // The copy order keeps a source row from being overwritten before it is read: rows 0-4 up by 2
  // copy 2 to 0, 3 to 1, 4 to 2, then blank 3 and 4. Downwards it runs from the bottom.
  if (lines >= 0) {
    for (int r = top; r + n <= bottom; ++r) copy_row(r + n, r);
    for (int r = bottom - n + 1; r <= bottom; ++r) blank_row(r);
  } else {
    for (int r = bottom; r - n >= top; --r) copy_row(r - n, r);
    for (int r = top; r < top + n; ++r) blank_row(r);
  }
}

std::string Display::row_text(int row) const {
  std::string out;
  for (int c = 0; c < kCols; ++c) out += cp437::to_utf8(ch(row, c));
  return out;
}

}  // namespace platform
