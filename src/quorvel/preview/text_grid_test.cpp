#include "quorvel/preview/text_grid.h"

#include <gtest/gtest.h>

namespace qv::preview {
namespace {

TEST(TextGrid, RunsLandOnTheRoundedCharacterGrid) {
  PreviewPage page;
  page.runs.push_back({0.3, 1.0 / 6, 0.1, "42", false, false});
  page.runs.push_back({0.0, 0.5, 0.1, "TOTAL", false, false});
  page.runs.push_back({0.0, 0.5, 0.1, "X", false, false});  // overstrike
  const std::vector<std::string> lines = text_page(page);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "   42");
  EXPECT_EQ(lines[3], "XOTAL");
}

TEST(TextGrid, CondensedTextIsSpreadOverTheGrid) {
  PreviewPage page;
  page.runs.push_back({0.0, 0.0, 7.0 / 120, "ABCDEFGHIJKLMNOPQ", false, false});  // 17 characters, 0.99 inch
  const std::vector<std::string> lines = text_page(page, 7.0 / 120);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ABCDEFGHIJKLMNOPQ");
}

TEST(TextGrid, PlacesOffThePaperAreCut) {
  PreviewPage page;
  page.runs.push_back({-1.0, 0.0, 0.1, "A", false, false});
  page.runs.push_back({1e9, 1e9, 0.1, "B", false, false});
  for (const std::string& line : text_page(page)) EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace qv::preview
