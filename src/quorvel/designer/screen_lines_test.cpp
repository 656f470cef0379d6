// Line drawing on the custom screen: the character a cell takes from the
// move and the lines around it, single, double and mixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel/designer/screen_lines.h"

namespace {

using qv::ScreenImage;
namespace arm = qv::arm;

// One row of the table: the surroundings of a cell, the move, and the character it must give.
struct JunctionCase {
  // Becomes part of the test's name, so it must be unique in the table and use only characters
  // GoogleTest accepts there.
  const char* name;
  // Neighbours of cell (5, 5): left, above, right, below (0 for a space).
  uint8_t left, above, right, below;
  int direction;
  int style;
  uint8_t expected;
};

class LineChar : public testing::TestWithParam<JunctionCase> {};

TEST_P(LineChar, JoinsTheLinesAround) {
  const JunctionCase& c = GetParam();
  ScreenImage image;
  image.clear(0x07);
  // A neighbour of 0 is not written and stays as clear() left it.
  if (c.left) image.set(5, 4, c.left, 0x07);
  if (c.above) image.set(4, 5, c.above, 0x07);
  if (c.right) image.set(5, 6, c.right, 0x07);
  if (c.below) image.set(6, 5, c.below, 0x07);
  EXPECT_EQ(qv::line_char(image, 5, 5, c.direction, c.style), c.expected);
}

// The cases cover lone arms, corners, tees and crossings. MixedStraightStaysPlain has a single
// neighbour and double style, but its arms 32 + 8 = 40 are straight, so 0xCD comes out.
// SingleTeeDownFromDoubleLine has arms 64 + 8 + 32 = 104 and index 2, so 0xD1. In
// NeighbourWithoutArmIgnored, 0xC4 above is a line character but has no arm pointing down, so it
// adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Junctions, LineChar,
    testing::Values(
        JunctionCase{"LoneSingleRight", 0, 0, 0, 0, arm::kRight, 0, 0xC4},
        JunctionCase{"LoneDoubleDown", 0, 0, 0, 0, arm::kDown, 1, 0xBA},
        JunctionCase{"SingleLineGoesOn", 0xC4, 0, 0, 0, arm::kRight, 0, 0xC4},
        JunctionCase{"SingleCornerDownAfterRight", 0xC4, 0, 0, 0, arm::kDown, 0, 0xBF},
        JunctionCase{"DoubleCornerDownAfterRight", 0xCD, 0, 0, 0, arm::kDown, 1, 0xBB},
        JunctionCase{"DoubleDownAcrossSingleLine", 0xC4, 0xBA, 0xC4, 0, arm::kDown, 1, 0xD7},
        JunctionCase{"SingleDownAcrossDoubleLine", 0xCD, 0xB3, 0xCD, 0, arm::kDown, 0, 0xD8},
        JunctionCase{"SingleCrossingSingle", 0xC4, 0xB3, 0xC4, 0xB3, arm::kRight, 0, 0xC5},
        JunctionCase{"DoubleCrossingDouble", 0xCD, 0xBA, 0xCD, 0xBA, arm::kRight, 1, 0xCE},
        JunctionCase{"SingleRightAcrossDoubleUpright", 0xC4, 0xBA, 0, 0xBA, arm::kRight, 0, 0xD7},
        JunctionCase{"DoubleRightAcrossSingleUpright", 0xCD, 0xB3, 0, 0xB3, arm::kRight, 1, 0xD8},
        JunctionCase{"MixedStraightStaysPlain", 0xC4, 0, 0, 0, arm::kRight, 1, 0xCD},
        JunctionCase{"SingleTeeDownFromDoubleLine", 0xCD, 0, 0xCD, 0, arm::kDown, 0, 0xD1},
        JunctionCase{"NeighbourWithoutArmIgnored", 'A', 0xC4, 0, 0, arm::kRight, 0, 0xC4},
        JunctionCase{"CornerUpLeftSingle", 0xC4, 0xB3, 0, 0, arm::kUp, 0, 0xD9}),
    [](const testing::TestParamInfo<JunctionCase>& info) { return std::string(info.param.name); });

// Uses the first and the last cell of the image, each with two neighbours off the edge. The
// neighbours inside are blank, so only the arm of the move counts.
TEST(LineCharEdges, NeighboursOutsideTheImageAreNotLookedAt) {
  ScreenImage image;
  image.clear(0x07);
  EXPECT_EQ(qv::line_char(image, 0, 0, arm::kRight, 0), 0xC4);
  EXPECT_EQ(qv::line_char(image, 199, 135, arm::kUp, 1), 0xBA);
}

}  // namespace
