#include "quorvel/preview/preview_files.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "quorvel/preview/cairo_canvas.h"
#include "quorvel/preview/png_writer.h"

namespace qv::preview {

namespace {

constexpr double kPointsPerInch = 72;
// Larger pages than this are refused rather than allocated.
constexpr double kMaxPixels = 400e6;

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

bool has_png_signature(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  return in.gcount() == 8 && std::string(head, 8) == "\x89PNG\r\n\x1a\n";
}

// The scan, or a message.
std::string load_scan(const std::optional<ScanImage>& scan, Surface* out) {
  if (!scan) return {};
  if (!std::ifstream(scan->path).good()) return "cannot read the background " + scan->path;
  if (!has_png_signature(scan->path)) return "the background " + scan->path + " is not a PNG image";
  Surface image(cairo_image_surface_create_from_png(scan->path.c_str()));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
    return "the background " + scan->path + " cannot be read as a PNG image (" +
           cairo_status_to_string(cairo_surface_status(image.get())) + ")";
  }
  *out = std::move(image);
  return {};
}

PageDecor decor_with_scan(const OutputOptions& options, bool have_scan) {
  PageDecor decor = options.decor;
  decor.background = have_scan;
  return decor;
}

std::string page_size_problem(const PageDecor& d) {
  if (!(d.width_in > 0) || !(d.height_in > 0) || d.width_in > 200 || d.height_in > 200) {
    return "the page size is not usable";
  }
  return {};
}

}  // namespace

std::string png_page_path(const std::string& path, std::size_t page, std::size_t count) {
  if (count <= 1) return path;
  std::string stem = path;
  std::string ext;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    stem = path.substr(0, dot);
    ext = path.substr(dot);
  }
  return stem + "-" + std::to_string(page + 1) + ext;
}

std::string write_pdf(const Interpretation& job, const OutputOptions& options, const std::string& path) {
  if (std::string problem = page_size_problem(options.decor); !problem.empty()) return problem;
  Surface scan;
  if (std::string problem = load_scan(options.scan, &scan); !problem.empty()) return problem;
  const PageDecor decor = decor_with_scan(options, scan != nullptr);
  Surface pdf(cairo_pdf_surface_create(path.c_str(), decor.width_in * kPointsPerInch,
                                       decor.height_in * kPointsPerInch));
  if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) return "cannot write " + path;
  // Plain objects, no object streams: the file stays readable by simple tools.
  cairo_pdf_surface_restrict_to_version(pdf.get(), CAIRO_PDF_VERSION_1_4);
  Context cr(cairo_create(pdf.get()));
  cairo_scale(cr.get(), kPointsPerInch, kPointsPerInch);
  const ScanImage placement = options.scan.value_or(ScanImage{});
  CairoCanvas canvas(cr.get(), scan.get(), placement.dpi, placement.x_in, placement.y_in);
  for (const PreviewPage& page : job.pages) {
    draw_page(page, decor, canvas);
    cairo_show_page(cr.get());
  }
  cr.reset();
  cairo_surface_finish(pdf.get());
  if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) return "cannot write " + path;
  return {};
}

std::string write_png_pages(const Interpretation& job, const OutputOptions& options, const std::string& path,
                            std::vector<std::string>* written) {
  if (std::string problem = page_size_problem(options.decor); !problem.empty()) return problem;
  if (!(options.png_dpi >= 1 && options.png_dpi <= 2400)) return "the resolution is not usable";
  const double w = std::ceil(options.decor.width_in * options.png_dpi);
  const double h = std::ceil(options.decor.height_in * options.png_dpi);
  if (w * h > kMaxPixels) return "the page is too large at this resolution";
  Surface scan;
  if (std::string problem = load_scan(options.scan, &scan); !problem.empty()) return problem;
  const PageDecor decor = decor_with_scan(options, scan != nullptr);
  const ScanImage placement = options.scan.value_or(ScanImage{});
  for (std::size_t i = 0; i < job.pages.size(); ++i) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h)));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return "not enough memory for the page";
    Context cr(cairo_create(image.get()));
    cairo_scale(cr.get(), options.png_dpi, options.png_dpi);
    CairoCanvas canvas(cr.get(), scan.get(), placement.dpi, placement.x_in, placement.y_in);
    draw_page(job.pages[i], decor, canvas);
    cr.reset();
    const std::string file = png_page_path(path, i, job.pages.size());
    if (!write_png_file(image.get(), file)) return "cannot write " + file;
    if (written) written->push_back(file);
  }
  return {};
}

}  // namespace qv::preview
