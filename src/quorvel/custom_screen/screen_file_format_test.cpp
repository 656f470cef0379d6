// The bytes of the custom screen file, both ways.
#include "quorvel/custom_screen/screen_file_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qv::CustomScreenState;
using qv::ScreenImage;

constexpr uint8_t kLabel = 0x1E;
constexpr uint8_t kCellColour = 0x4F;
// Row 199 starts at cell 199 * 136 = 27064.
constexpr std::size_t kLastRowStart = qv::ScreenImage::index(199, 0);

// The image holds two arrays of 27200 bytes, so it lives on the heap. The clear matters: a new
// image holds characters of value 0, which are not spaces, and encoding it would store the whole
// screen.
std::unique_ptr<ScreenImage> blank_image() {
  auto image = std::make_unique<ScreenImage>();
  image->clear(0x07);
  return image;
}

// One image and the file it must give. The head is compared byte for byte and the rest is checked
// through the size alone, so a case that fills the screen need not spell out its bytes.
struct EncodeCase {
  const char* name;
  std::function<void(ScreenImage&)> paint;
  std::vector<uint8_t> expected_head;  // the first bytes of the file
  std::size_t expected_size;
};

class EncodeScreenFile : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeScreenFile, StoresTheCellsUpToTheLastCharacter) {
  const EncodeCase& c = GetParam();
  auto image = blank_image();
  c.paint(*image);
  const std::vector<uint8_t> file = qv::encode_screen_file(*image, kLabel);
  EXPECT_EQ(file.size(), c.expected_size);
  // This has to stop the test, since the range built below would run past the end of a file
  // shorter than the expected head.
  ASSERT_GE(file.size(), c.expected_head.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(c.expected_head.size())),
            c.expected_head);
}

// Sizes are 1 + 2 * stored cells. Text in cells 0 and 1 gives 5 bytes; an X at (199, 1) keeps the
// 27065 spaces before it and gives 1 + 2 * 27066 = 54133.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeScreenFile,
    testing::Values(
        EncodeCase{"TextAtTheTopLeftIsFiveBytes",
                   [](ScreenImage& i) {
                     i.set(0, 0, 'A', kCellColour);
                     i.set(0, 1, 'B', 0x07);
                   },
                   {kLabel, kCellColour, 'A', 0x07, 'B'}, 5},
        EncodeCase{"AScreenOfSpacesIsTheColourByteAlone", [](ScreenImage&) {}, {kLabel}, 1},
        EncodeCase{"ASpaceBeforeTextOnTheLastRowIsKept",
                   [](ScreenImage& i) { i.set(199, 1, 'X', 0x07); },
                   {kLabel, 0x07, ' '}, 1 + 2 * (kLastRowStart + 2)},
        EncodeCase{"TheLastCellOfTheScreenIsStored",
                   [](ScreenImage& i) { i.set(199, 135, 'Z', 0x07); },
                   {kLabel}, qv::kScreenFileMaxSize},
        EncodeCase{"ACharacter255IsStoredAsASpaceAndTheTextAfterItStays",
                   [](ScreenImage& i) {
                     // This 255 has text after it, so its cell is kept as a space in its own
                     // colour and B stays in cell 1.
                     i.set(0, 0, 255, kCellColour);
                     i.set(0, 1, 'B', 0x07);
                   },
                   {kLabel, kCellColour, ' ', 0x07, 'B'}, 5},
        EncodeCase{"TrailingCharacters255AreTrailingSpaces",
                   [](ScreenImage& i) {
                     i.set(0, 0, 'A', 0x07);
                     i.set(0, 1, 255, 0x07);
                     // Cell 5 * 136 + 9 = 689. Were 255 counted as a character, the file would
                     // reach this far; as a space it is cut, leaving the A and 3 bytes.
                     i.set(5, 9, 255, 0x07);
                   },
                   {kLabel, 0x07, 'A'}, 3}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(EncodeScreenFile, LeavesTheImageAsItWas) {
  auto image = blank_image();
  image->set(3, 4, 'Q', kCellColour);
  const ScreenImage before = *image;
  (void)qv::encode_screen_file(*image, kLabel);
  EXPECT_TRUE(image->chars == before.chars);
  EXPECT_TRUE(image->attrs == before.attrs);
}

// A file and what decoding it must leave. label_after is checked against the drawing colour too,
// since both take the file's first byte.
struct DecodeCase {
  const char* name;
  std::vector<uint8_t> file;
  uint8_t label_after;
  // Cells to check: index, character, attribute.
  std::vector<std::tuple<std::size_t, uint8_t, uint8_t>> cells;
};

class DecodeScreenFile : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeScreenFile, FillsTheImage) {
  const DecodeCase& c = GetParam();
  auto screen = std::make_unique<CustomScreenState>();
  // The empty file case rests on these two: with no first byte to read, decoding leaves both
  // colours as they stand.
  screen->label_colour = kLabel;
  screen->draw_colour = kLabel;
  screen->image.clear(0x07);
  screen->image.set(0, 0, 'S', 0x70);  // what an earlier screen left
  // Cell 150 * 136 + 100 = 20500 lies beyond what the files of these cases cover, so the S goes
  // away only if the uncovered cells are filled.
  screen->image.set(150, 100, 'S', 0x70);
  qv::decode_screen_file(c.file, *screen);
  EXPECT_EQ(screen->label_colour, c.label_after);
  EXPECT_EQ(screen->draw_colour, c.label_after);
  for (const auto& [index, ch, attr] : c.cells) {
    EXPECT_EQ(screen->image.chars[index], ch) << "cell " << index;
    EXPECT_EQ(screen->image.attrs[index], attr) << "cell " << index;
  }
}

// In the first case the 'x' would be the attribute of cell 1, but its character is absent, so cell
// 1 becomes a space in 0x2A.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeScreenFile,
    testing::Values(
        DecodeCase{"FourBytesSetTheFirstCellAndFillTheRestInTheColourByte",
                   {0x2A, kCellColour, 'A', 'x'},
                   0x2A,
                   {{0, 'A', kCellColour}, {1, ' ', 0x2A}, {ScreenImage::index(150, 100), ' ', 0x2A},
                    {qv::kScreenImageCells - 1, ' ', 0x2A}}},
        // An earlier form's screen must not stay in the image.
        DecodeCase{"AnEmptyFileIsAScreenOfSpacesInTheLabelColour",
                   {},
                   kLabel,
                   {{0, ' ', kLabel}, {ScreenImage::index(150, 100), ' ', kLabel}}},
        DecodeCase{"TheColourByteAloneIsAScreenOfSpacesInIt", {0x2A}, 0x2A, {{0, ' ', 0x2A}, {77, ' ', 0x2A}}},
        DecodeCase{"ACharacter255ReadsBackAsASpace",
                   {0x2A, kCellColour, 255, 0x07, 'B'},
                   0x2A,
                   {{0, ' ', kCellColour}, {1, 'B', 0x07}}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodeScreenFile, BytesAfterTheLastCellAreIgnored) {
  // Seven bytes too many: without the limit on whole cells, decoding would write three cells past
  // the end of the arrays.
  std::vector<uint8_t> file(qv::kScreenFileMaxSize + 7, 'k');
  file[0] = 0x2A;
  auto screen = std::make_unique<CustomScreenState>();
  qv::decode_screen_file(file, *screen);
  EXPECT_EQ(screen->image.chars[qv::kScreenImageCells - 1], 'k');
  EXPECT_EQ(screen->label_colour, 0x2A);
}

TEST(ScreenFileRoundTrip, EveryStoredCellComesBackAndTheRestIsSpacesInTheLabelColour) {
  auto screen = std::make_unique<CustomScreenState>();
  screen->image.clear(0x07);
  // Characters 1 to 136 with attributes 0 to 135. Column 31 gets character 32, a space with text
  // after it, so its attribute must survive; 255 is not reached, as it would not come back.
  for (int c = 0; c < qv::kScreenImageCols; ++c) screen->image.set(0, c, static_cast<uint8_t>(c + 1), static_cast<uint8_t>(c));
  screen->image.set(120, 3, '_', kCellColour);
  screen->image.set(120, 9, ' ', 0x55);  // a trailing space: its colour is not stored
  const std::vector<uint8_t> file = qv::encode_screen_file(screen->image, kLabel);

  auto back = std::make_unique<CustomScreenState>();
  qv::decode_screen_file(file, *back);
  EXPECT_EQ(back->label_colour, kLabel);
  // The last visible character is at cell 120 * 136 + 3 = 16323, so 16324 cells are stored.
  const std::size_t stored = ScreenImage::index(120, 3) + 1;
  for (std::size_t i = 0; i < stored; ++i) {
    // An assertion ends the loop at the first difference instead of reporting thousands of cells.
    ASSERT_EQ(back->image.chars[i], screen->image.chars[i]) << "cell " << i;
    ASSERT_EQ(back->image.attrs[i], screen->image.attrs[i]) << "cell " << i;
  }
  EXPECT_EQ(back->image.attr(120, 9), kLabel);
  // The new state began with characters of 0, so a space here shows that decoding filled the
  // screen to its last cell.
  EXPECT_EQ(back->image.ch(199, 135), ' ');
}

}  // namespace
