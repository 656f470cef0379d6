#pragma once
// What a preview page shows, in drawing order: the scanned blank form, the
// grid of print positions, the legend of the blanks, the printed text. The
// same drawing serves the PDF and the PNG output (and tests, through a
// canvas that records the calls). Everything is measured in inches from the
// top left corner of the paper.
#include <optional>
#include <string>
#include <vector>

#include "quorvel/preview/job_interpreter.h"

namespace qv::preview {

// One blank of the form's layout where printing puts it.
struct BlankLabel {
  std::string name;  // UTF-8
  double x_in = 0;
  double y_in = 0;
  double width_in = 0;
  double height_in = 0;
};

struct PageDecor {
  double width_in = 8.5;
  double height_in = 11.0;
  bool background = false;  // the canvas holds a scan to draw first
  bool grid = false;
  double grid_column_in = 0.1;
  double grid_line_in = 1.0 / 6;
  std::vector<BlankLabel> blanks;
};

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;
  virtual void paper(double width_in, double height_in) = 0;
  virtual void scan() = 0;
  // A faint line of the grid; `major` every tenth column or sixth line.
  virtual void grid_line(double x0_in, double y0_in, double x1_in, double y1_in, bool major) = 0;
  virtual void blank(const BlankLabel& label) = 0;
  // A run of text: `utf8` has one glyph for every byte of the run's text.
  virtual void text(const TextRun& run, const std::string& utf8) = 0;
};

void draw_page(const PreviewPage& page, const PageDecor& decor, PageCanvas& canvas);

}  // namespace qv::preview
