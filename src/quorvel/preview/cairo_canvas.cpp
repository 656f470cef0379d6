/*
 * Paints one page in inches on a cairo context. The constructor measures the font once, and
 * select_font uses that ratio to stretch glyphs to a run's character width. Each drawing method
 * sets its own colour or source, but later calls paint over earlier ones, so the caller's order
 * decides what stays visible.
 */
#include "quorvel/preview/cairo_canvas.h"

namespace qv::preview {

namespace {

constexpr const char* kFont = "DejaVu Sans Mono";
// The printer's characters are about 1/8 inch tall on a 1/6 inch line: the
// font is set at 10 points with the baseline 1/8 inch below the head position.
constexpr double kEmHeight = 10.0 / 72;  // 10 points, the height of pica type
constexpr double kBaseline = 0.125;
constexpr double kLabelEm = 0.07;

}  // namespace

CairoCanvas::CairoCanvas(cairo_t* cr, cairo_surface_t* scan, double scan_dpi, double scan_x_in, double scan_y_in)
    : cr_(cr), scan_(scan), scan_dpi_(scan_dpi > 0 ? scan_dpi : 300), scan_x_(scan_x_in), scan_y_(scan_y_in) {
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinted metrics would round advances to whole device pixels and spoil both the ratio measured
  // below and the spacing of long runs.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // At size 1 the advance of "0" is itself the ratio of width to em; in a monospaced font one
  // character stands for all.
  cairo_set_font_size(cr_, 1.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, "0", &extents);
  // A failed measurement keeps the default of 0.6, so select_font does not divide by zero.
  if (extents.x_advance > 0.1) advance_ratio_ = extents.x_advance;
}

void CairoCanvas::paper(double width_in, double height_in) {
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_rectangle(cr_, 0, 0, width_in, height_in);
  cairo_fill(cr_);
}

void CairoCanvas::scan() {
  if (scan_ == nullptr) return;
  cairo_save(cr_);
  cairo_translate(cr_, scan_x_, scan_y_);
  // Makes one image pixel 1/scan_dpi_ inch, so 300 pixels at 300 dpi cover one inch. Scaling comes
  // after the translation to keep the offset in inches.
  cairo_scale(cr_, 1.0 / scan_dpi_, 1.0 / scan_dpi_);
  cairo_set_source_surface(cr_, scan_, 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::grid_line(double x0_in, double y0_in, double x1_in, double y1_in, bool major) {
  cairo_set_source_rgba(cr_, 0.2, 0.4, 0.9, major ? 0.35 : 0.15);
  cairo_set_line_width(cr_, major ? 0.006 : 0.003);
  cairo_move_to(cr_, x0_in, y0_in);
  cairo_line_to(cr_, x1_in, y1_in);
  cairo_stroke(cr_);
}

void CairoCanvas::blank(const BlankLabel& label) {
  cairo_set_source_rgba(cr_, 1.0, 0.85, 0.2, 0.25);
  cairo_rectangle(cr_, label.x_in, label.y_in, label.width_in, label.height_in);
  // Keeps the rectangle as the current path for the outline stroked below.
  cairo_fill_preserve(cr_);
  cairo_set_source_rgba(cr_, 0.8, 0.5, 0.0, 0.8);
  cairo_set_line_width(cr_, 0.005);
  cairo_stroke(cr_);
  cairo_set_source_rgba(cr_, 0.1, 0.3, 0.8, 0.9);
  cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, kLabelEm);
  cairo_move_to(cr_, label.x_in + 0.01, label.y_in + kLabelEm * 0.85);
  cairo_show_text(cr_, label.name.c_str());
}

void CairoCanvas::select_font(bool bold, double char_width_in, double em_height_in) {
  cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t m;
  // Width and height scale apart: for 0.1 inch characters and a ratio of 0.6 the horizontal scale
  // is 0.1667, and 0.6 of that gives 0.1 inch again.
  cairo_matrix_init_scale(&m, char_width_in / advance_ratio_, em_height_in);
  cairo_set_font_matrix(cr_, &m);
}

void CairoCanvas::text(const TextRun& run, const std::string& utf8) {
  select_font(run.bold, run.char_width_in, kEmHeight);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  const double baseline = run.y_in + kBaseline;
  cairo_move_to(cr_, run.x_in, baseline);
  cairo_show_text(cr_, utf8.c_str());
  if (run.underline) {
    cairo_set_line_width(cr_, 0.008);
    cairo_move_to(cr_, run.x_in, baseline + 0.02);
    // Counts run.text, not the UTF-8 string, where one character may take several bytes.
    cairo_line_to(cr_, run.x_in + run.char_width_in * static_cast<double>(run.text.size()), baseline + 0.02);
    cairo_stroke(cr_);
  }
}

}  // namespace qv::preview
