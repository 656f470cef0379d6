// The drawing of one page, seen through a canvas that records its calls.
#include "quorvel/preview/page_drawing.h"

#include <gtest/gtest.h>

namespace qv::preview {
namespace {

// Keeps the calls as strings so that a test can compare their order at once. Grid lines are
// counted, but only the first enters `calls`; otherwise the expected list would need an entry for
// each of them.
struct RecordingCanvas final : PageCanvas {
  std::vector<std::string> calls;
  std::vector<std::string> texts;
  int grid_lines = 0;
  void paper(double w, double h) override { calls.push_back("paper " + std::to_string(w) + "x" + std::to_string(h)); }
  void scan() override { calls.push_back("scan"); }
  void grid_line(double, double, double, double, bool) override {
    if (grid_lines++ == 0) calls.push_back("grid");
  }
  void blank(const BlankLabel& label) override { calls.push_back("blank " + label.name); }
  void text(const TextRun&, const std::string& utf8) override {
    calls.push_back("text");
    texts.push_back(utf8);
  }
};

TEST(PageDrawing, ScanGridLegendThenTextInThatOrder) {
  PreviewPage page;
  page.runs.push_back({0.3, 0.5, 0.1, "42", false, false});
  PageDecor decor;
  decor.background = true;
  decor.grid = true;
  decor.blanks.push_back({"TOTAL", 0.3, 0.5, 0.6, 1.0 / 6});
  RecordingCanvas canvas;
  draw_page(page, decor, canvas);
  // std::to_string writes six decimals, hence the long form of the paper size.
  const std::vector<std::string> expected = {"paper 8.500000x11.000000", "scan", "grid", "blank TOTAL", "text"};
  EXPECT_EQ(canvas.calls, expected);
  // 85 columns and 66 lines, both ends included.
  EXPECT_EQ(canvas.grid_lines, 86 + 67);
}

// Byte 0x01 would be a control byte in a job, but in a run's text it is a glyph like the others,
// so three bytes must give three characters.
TEST(PageDrawing, TextIsDrawnAsCodePage437Glyphs) {
  PreviewPage page;
  page.runs.push_back({0, 0, 0.1, "\xc9\xcd\x01", false, false});
  RecordingCanvas canvas;
  draw_page(page, PageDecor{}, canvas);
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0], "\u2554\u2550\u263a");
}

// The one call left is the paper, which is drawn even for an empty page.
TEST(PageDrawing, NothingOptionalWithoutBeingAskedFor) {
  PreviewPage page;
  RecordingCanvas canvas;
  draw_page(page, PageDecor{}, canvas);
  ASSERT_EQ(canvas.calls.size(), 1u);
}

}  // namespace
}  // namespace qv::preview
