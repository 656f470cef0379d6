// The custom screen editor's window onto the image.
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/designer/screen_editor_parts.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {
constexpr uint8_t kBarChar = 176;
}

void draw_editor_window(Quorvel& q) {
  const ScreenEditorState& v = q.designer.screen_editor;
  draw_image_window(q, v.view_top, v.view_left);
  put_char_run(q, kWindowRows, 0, attr_bright(q), kBarChar, kWindowCols);
}

void show_image_cell(Quorvel& q, int row, int col) {
  const ScreenEditorState& v = q.designer.screen_editor;
  const int r = row - v.view_top, c = col - v.view_left;
  // Cells outside the view are dropped, or they would be drawn elsewhere on the display. With
  // view_top 90, image row 110 lands on row 20, the last one shown; row 111 would land on the bar.
  if (r < 0 || r >= kWindowRows || c < 0 || c >= kWindowCols) return;
  const ScreenImage& image = q.custom_screen.image;
  put_char(q, r, c, image.attr(row, col), image.ch(row, col));
}

}  // namespace qv
