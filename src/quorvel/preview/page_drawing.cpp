/*
 * Draws one preview page from back to front, so that the printed text lies over the scan, the grid
 * and the blanks. draw_page fixes the order and the places in inches; the canvas does the
 * rendering.
 */
#include "quorvel/preview/page_drawing.h"

#include <cmath>

#include "platform/codepage/cp437.h"

namespace qv::preview {

namespace {

// A grid finer than this is not drawn (it would only darken the page).
constexpr double kFinestGrid = 0.02;
// Bounds the loops when the paper is very large for its step; the grid then ends before the far
// edge.
constexpr long kMaxGridLines = 2000;

void draw_grid(const PageDecor& d, PageCanvas& canvas) {
  if (d.grid_column_in >= kFinestGrid) {
    // The cast drops a partial step, and the loop includes both ends: 8.5 / 0.1 gives 85 steps and
    // 86 lines.
    const long n = std::min(kMaxGridLines, static_cast<long>(d.width_in / d.grid_column_in));
    for (long i = 0; i <= n; ++i) {
      const double x = static_cast<double>(i) * d.grid_column_in;
      canvas.grid_line(x, 0, x, d.height_in, i % 10 == 0);
    }
  }
  if (d.grid_line_in >= kFinestGrid) {
    const long n = std::min(kMaxGridLines, static_cast<long>(d.height_in / d.grid_line_in));
    for (long i = 0; i <= n; ++i) {
      const double y = static_cast<double>(i) * d.grid_line_in;
      canvas.grid_line(0, y, d.width_in, y, i % 6 == 0);
    }
  }
}

}  // namespace

void draw_page(const PreviewPage& page, const PageDecor& decor, PageCanvas& canvas) {
  canvas.paper(decor.width_in, decor.height_in);
  if (decor.background) canvas.scan();
  if (decor.grid) draw_grid(decor, canvas);
  for (const BlankLabel& label : decor.blanks) canvas.blank(label);
  for (const TextRun& run : page.runs) canvas.text(run, cp437::bytes_to_utf8(run.text));
}

}  // namespace qv::preview
