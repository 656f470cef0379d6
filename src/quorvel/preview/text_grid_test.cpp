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

TEST(TextGrid, ACondensedLineIsLaidOnItsOwnFinerGrid) {
  PreviewPage page;
  page.runs.push_back({0.0, 0.0, 0.1, "AB", false, false});
  page.runs.push_back({0.0, 1.0 / 6, 7.0 / 120, "ABC", false, false});   // 17.14 characters per inch
  page.runs.push_back({0.35, 1.0 / 6, 7.0 / 120, "DEF", false, false});  // after a blank: column 6
  const std::vector<std::string> lines = text_page(page);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "AB");
  EXPECT_EQ(lines[1], "ABC   DEF");
}

TEST(TextGrid, PlacesOffThePaperAreCut) {
  PreviewPage page;
  page.runs.push_back({-1.0, 0.0, 0.1, "A", false, false});
  page.runs.push_back({1e9, 1e9, 0.1, "B", false, false});
  for (const std::string& line : text_page(page)) EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace qv::preview
