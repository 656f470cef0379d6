#pragma once
// The preview's output files: a PDF with one page per printed page, or PNG
// pages at a chosen resolution (OUT.png, or OUT-1.png, OUT-2.png, ... when
// there are several), optionally over a scan of the blank form.
#include <optional>
#include <string>
#include <vector>

#include "quorvel/preview/job_interpreter.h"
#include "quorvel/preview/page_drawing.h"

namespace qv::preview {

struct ScanImage {
  std::string path;     // a PNG file
  double dpi = 300;     // the scan's pixels to the inch
  double x_in = 0;      // where its top left corner lies on the paper
  double y_in = 0;
};

struct OutputOptions {
  PageDecor decor;                 // page size, grid, legend (background set from `scan`)
  std::optional<ScanImage> scan;
  double png_dpi = 150;
};

// Each gives an empty string on success, else a message naming the file.
std::string write_pdf(const Interpretation& job, const OutputOptions& options, const std::string& path);
std::string write_png_pages(const Interpretation& job, const OutputOptions& options, const std::string& path,
                            std::vector<std::string>* written = nullptr);

// The file of PNG page `page` (0-based) of `count` for the output name `path`.
std::string png_page_path(const std::string& path, std::size_t page, std::size_t count);

}  // namespace qv::preview
