#pragma once
// The page canvas on a cairo context whose user space is in inches: vector
// text in DejaVu Sans Mono on a PDF surface, or pixels on an image surface.
#include <cairo.h>

#include "quorvel/preview/page_drawing.h"

namespace qv::preview {

class CairoCanvas final : public PageCanvas {
 public:
  // `scan`: the blank form's image (may be null), drawn `scan_dpi` pixels to
  // the inch with its top left corner at (scan_x_in, scan_y_in).
  CairoCanvas(cairo_t* cr, cairo_surface_t* scan, double scan_dpi, double scan_x_in, double scan_y_in);
  void paper(double width_in, double height_in) override;
  void scan() override;
  void grid_line(double x0_in, double y0_in, double x1_in, double y1_in, bool major) override;
  void blank(const BlankLabel& label) override;
  void text(const TextRun& run, const std::string& utf8) override;

 private:
  void select_font(bool bold, double char_width_in, double em_height_in);
  cairo_t* cr_;
  cairo_surface_t* scan_;
  double scan_dpi_, scan_x_, scan_y_;
  double advance_ratio_ = 0.6;  // the font's advance width in em
};

}  // namespace qv::preview
