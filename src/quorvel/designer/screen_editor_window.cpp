// The custom screen editor's window onto the image.
#include "quorvel/designer/screen_editor_parts.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {
constexpr uint8_t kBarChar = 176;
}

void draw_editor_window(Quorvel& q) {
  const ScreenEditorState& v = q.designer.screen_editor;
  const ScreenImage& image = q.custom_screen.image;
  for (int r = 0; r < kWindowRows; ++r) {
    for (int c = 0; c < kWindowCols; ++c) {
      const int ir = v.view_top + r, ic = v.view_left + c;
      if (ScreenImage::inside(ir, ic)) put_char(q, r, c, image.attr(ir, ic), image.ch(ir, ic));
    }
  }
  put_char_run(q, kWindowRows, 0, attr_bright(q), kBarChar, kWindowCols);
}

void show_image_cell(Quorvel& q, int row, int col) {
  const ScreenEditorState& v = q.designer.screen_editor;
  const int r = row - v.view_top, c = col - v.view_left;
  if (r < 0 || r >= kWindowRows || c < 0 || c >= kWindowCols) return;
  const ScreenImage& image = q.custom_screen.image;
  put_char(q, r, c, image.attr(row, col), image.ch(row, col));
}

}  // namespace qv
