// The PDF and PNG files themselves: page count and size, pixels where text
// and the scan of the form should be, and clear messages for bad input.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "quorvel/preview/release_caches_in_tests.h"
#include "quorvel/preview/preview_files.h"

namespace qv::preview {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory under /tmp and removes it with everything in it afterwards, so
// output names cannot clash between tests.
struct PreviewFilesTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char tmpl[] = "/tmp/qv_preview_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// Each page carries one run of ten W's, 0.1 inch apiece, starting 1 inch across and 1 inch down,
// so its ink lies between 1 and 2 inches across. The pixel tests depend on these places.
Interpretation pages_with_text(int n) {
  Interpretation job;
  for (int i = 0; i < n; ++i) {
    PreviewPage page;
    page.runs.push_back({1.0, 1.0, 0.1, "WWWWWWWWWW", true, false});
    job.pages.push_back(page);
  }
  return job;
}

struct Pixel {
  int r, g, b;
};

Pixel pixel_at(cairo_surface_t* image, int x, int y) {
  // cairo may hold back drawing; the flush is required before the pixel memory is read directly.
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // Fits only cairo's 32-bit formats, where a pixel is one word in native byte order with red in
  // bits 16 to 23. Rows are stepped by the stride, which may exceed width times 4.
  const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

// A darkest pixel in the box (in pixels) of the image.
int darkest(cairo_surface_t* image, int x0, int y0, int x1, int y1) {
  // Starts from white, 765, the largest possible sum, so a box with no ink returns exactly that.
  int best = 255 * 3;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Pixel p = pixel_at(image, x, y);
      best = std::min(best, p.r + p.g + p.b);
    }
  }
  return best;
}

TEST_F(PreviewFilesTest, PdfHasOnePageOfThePaperSizeForEveryPrintedPage) {
  OutputOptions options;
  options.decor.width_in = 8.5;
  // 264 / 24 is 11 inches; at 72 points to the inch the paper becomes the 612 by 792 of the
  // MediaBox below.
  options.decor.height_in = 264.0 / 24;
  ASSERT_EQ(write_pdf(pages_with_text(3), options, path("out.pdf")), "");
  const std::string pdf = read(path("out.pdf"));
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // The character after "Page" is part of each pattern, so the page tree's "/Type /Pages" is not
  // counted as a page.
  EXPECT_EQ(count(pdf, "/Type /Page\n") + count(pdf, "/Type /Page ") + count(pdf, "/Type /Page/"), 3u);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  EXPECT_NE(pdf.find("DejaVuSansMono"), std::string::npos);
}

TEST_F(PreviewFilesTest, PngPagesAreNumberedAndSizedAtTheResolution) {
  OutputOptions options;
  options.png_dpi = 100;
  std::vector<std::string> written;
  ASSERT_EQ(write_png_pages(pages_with_text(2), options, path("out.png"), &written), "");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], path("out-1.png"));
  EXPECT_EQ(written[1], path("out-2.png"));
  cairo_surface_t* image = cairo_image_surface_create_from_png(written[1].c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  // The default paper of 8.5 by 11 inches at 100 dpi.
  EXPECT_EQ(cairo_image_surface_get_width(image), 850);
  EXPECT_EQ(cairo_image_surface_get_height(image), 1100);
  // The W's lie from 1 inch to 2 inches across, on the line 1 inch down.
  EXPECT_LT(darkest(image, 100, 100, 200, 117), 200);
  // Between 3 and 4 inches both ways there is no text, so every pixel must be pure white.
  EXPECT_EQ(darkest(image, 300, 300, 400, 400), 255 * 3);
  cairo_surface_destroy(image);
}

TEST_F(PreviewFilesTest, ASinglePngPageKeepsTheGivenName) {
  std::vector<std::string> written;
  // With a single page no number is added: one.png, not one-1.png.
  ASSERT_EQ(write_png_pages(pages_with_text(1), OutputOptions{}, path("one.png"), &written), "");
  EXPECT_EQ(written, std::vector<std::string>{path("one.png")});
}

TEST_F(PreviewFilesTest, TheScanShowsThroughWhereNoTextIs) {
  // A red square of 100 pixels at 100 dpi: one inch, placed 3 inches in.
  cairo_surface_t* scan = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
  cairo_t* cr = cairo_create(scan);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The options name the scan by path, so it has to be on disk before anything is drawn.
  ASSERT_EQ(cairo_surface_write_to_png(scan, path("scan.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(scan);

  OutputOptions options;
  // Half the scan's resolution, so the test also covers scaling: the square must still span one
  // inch, pixels 150 to 200 both ways.
  options.png_dpi = 50;
  options.scan = ScanImage{path("scan.png"), 100, 3.0, 3.0};
  ASSERT_EQ(write_png_pages(pages_with_text(1), options, path("over.png")), "");
  cairo_surface_t* image = cairo_image_surface_create_from_png(path("over.png").c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  // Pixel 175 is 3.5 inches, the middle of the square; a scan drawn pixel for pixel or left at the
  // corner would fail here or at the outside point.
  const Pixel inside = pixel_at(image, 175, 175);
  EXPECT_GT(inside.r, 200);
  EXPECT_LT(inside.g, 50);
  // Half an inch across and 8 inches down, clear of both the run and the square.
  const Pixel outside = pixel_at(image, 25, 400);
  EXPECT_EQ(outside.r + outside.g + outside.b, 255 * 3);
  cairo_surface_destroy(image);
}

TEST_F(PreviewFilesTest, ABackgroundThatIsNotAPngIsRefusedClearly) {
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // write_pdf opens it.
  std::ofstream(path("scan.png")) << "GIF89a, not a PNG at all";
  OutputOptions options;
  options.scan = ScanImage{path("scan.png")};
  const std::string message = write_pdf(pages_with_text(1), options, path("out.pdf"));
  EXPECT_NE(message.find("is not a PNG image"), std::string::npos) << message;
  // Each bad background must give its own message: the wrong format, a missing file, and a valid
  // signature with damaged data after it.
  options.scan = ScanImage{path("missing.png")};
  EXPECT_NE(write_png_pages(pages_with_text(1), options, path("out.png")).find("cannot read"), std::string::npos);
  // A PNG signature over damaged data.
  std::ofstream(path("bad.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "garbage";
  options.scan = ScanImage{path("bad.png")};
  EXPECT_NE(write_pdf(pages_with_text(1), options, path("out.pdf")).find("cannot be read"), std::string::npos);
}

TEST_F(PreviewFilesTest, AnOutputThatCannotBeWrittenIsReported) {
  // The parent directories do not exist. Success is an empty string, so any text counts as the
  // report.
  EXPECT_NE(write_pdf(pages_with_text(1), OutputOptions{}, path("no/such/dir/out.pdf")), "");
  EXPECT_NE(write_png_pages(pages_with_text(1), OutputOptions{}, path("no/such/dir/out.png")), "");
}

}  // namespace
}  // namespace qv::preview
