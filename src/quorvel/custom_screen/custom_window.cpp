// The visible window of the custom screen, a blank's field colour, and whether
// the current form enters its copies on the custom screen.
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

void draw_image_window(Quorvel& q, int top, int left) {
  const ScreenImage& image = q.custom_screen.image;
  for (int r = 0; r < kCustomWindowRows; ++r) {
    for (int c = 0; c < kCustomWindowCols; ++c) {
      const int row = top + r, col = left + c;
      // An origin beyond the image shows spaces.
      if (ScreenImage::inside(row, col)) {
        put_char(q, r, c, image.attr(row, col), image.ch(row, col));
      } else {
        put_char(q, r, c, attr_normal(q), ' ');
      }
    }
  }
}

uint8_t blank_field_colour(const Quorvel& q, const records::BlankRecord& blank) {
  const int row = blank.screen_row(), col = blank.screen_col();
  if (!ScreenImage::inside(row, col)) return attr_entry(q);
  return q.custom_screen.image.attr(row, col);
}

bool custom_screen_in_use(const Quorvel& q) {
  return q.index.record.custom_screen() == 1 && q.entry.entry_count > 0;
}

}  // namespace qv
