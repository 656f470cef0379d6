/*
 * Chooses the box character for a cell from the drawing direction and the four cells around it.
 * line_char looks up each neighbour in the list for its side; a hit adds that side's arm to a bit
 * mask, and the parity of the place found tells single from double. The finished mask picks an
 * entry of kJunctions, and style and mixture pick one of its four characters. The image is only
 * read, so storing the result is left to the caller.
 */
#include "quorvel/designer/screen_lines.h"

#include <array>
#include <span>

namespace qv {

namespace {

// The characters of a neighbour whose arm points at the cell, one list per
// side; even places single lines, odd places double.
constexpr std::array<uint8_t, 26> kFromLeft = {0xC0, 0xC8, 0xC1, 0xCA, 0xC2, 0xCB, 0xC3, 0xCC, 0xC4,
                                               0xCD, 0xC5, 0xCE, 0xC7, 0xC6, 0xD0, 0xCF, 0xD2, 0xD1,
                                               0xD3, 0xD4, 0xD6, 0xD5, 0xD7, 0xD8, 0xDA, 0xC9};
// Parity describes the arm that points at the cell, not the whole character, so a mixed character
// can differ between lists: 0xC6 has place 13 (double) in kFromLeft but place 16 (single) here.
// Keep the pairs together when editing.
constexpr std::array<uint8_t, 26> kFromAbove = {0xB3, 0xBA, 0xB4, 0xB9, 0xB5, 0xB6, 0xB8, 0xB7, 0xBF,
                                                0xBB, 0xC2, 0xCB, 0xC3, 0xCC, 0xC5, 0xCE, 0xC6, 0xC7,
                                                0xD1, 0xD2, 0xD5, 0xD6, 0xD8, 0xD7, 0xDA, 0xC9};
constexpr std::array<uint8_t, 26> kFromRight = {0xC4, 0xCD, 0xB4, 0xB9, 0xB6, 0xB5, 0xB7, 0xB8, 0xBD,
                                                0xBE, 0xBF, 0xBB, 0xC1, 0xCA, 0xC2, 0xCB, 0xC5, 0xCE,
                                                0xD0, 0xCF, 0xD2, 0xD1, 0xD7, 0xD8, 0xD9, 0xBC};
constexpr std::array<uint8_t, 26> kFromBelow = {0xB3, 0xBA, 0xB4, 0xB9, 0xB5, 0xB6, 0xBE, 0xBD, 0xC0,
                                                0xC8, 0xC1, 0xCA, 0xC3, 0xCC, 0xC5, 0xCE, 0xC6, 0xC7,
                                                0xCF, 0xD0, 0xD4, 0xD3, 0xD8, 0xD7, 0xD9, 0xBC};

struct Junction {
  int arms;
  std::array<uint8_t, 4> chars;  // single, double, mixed A, mixed B
};

// Holds each of the 15 non-empty combinations of the four arms once. Mixed A has double
// horizontals and single verticals, mixed B the reverse; straight pieces just repeat their plain
// pair.
constexpr std::array<Junction, 15> kJunctions = {{
    {8, {0xC4, 0xCD, 0xC4, 0xCD}},    {16, {0xB3, 0xBA, 0xB3, 0xBA}},   {32, {0xC4, 0xCD, 0xC4, 0xCD}},
    {64, {0xB3, 0xBA, 0xB3, 0xBA}},   {24, {0xD9, 0xBC, 0xBE, 0xBD}},   {40, {0xC4, 0xCD, 0xC4, 0xCD}},
    {72, {0xBF, 0xBB, 0xB8, 0xB7}},   {48, {0xC0, 0xC8, 0xD4, 0xD3}},   {80, {0xB3, 0xBA, 0xB3, 0xBA}},
    {56, {0xC1, 0xCA, 0xCF, 0xD0}},   {112, {0xC3, 0xCC, 0xC6, 0xC7}},  {88, {0xB4, 0xB9, 0xB5, 0xB6}},
    {104, {0xC2, 0xCB, 0xD1, 0xD2}},  {96, {0xDA, 0xC9, 0xD5, 0xD6}},   {120, {0xC5, 0xCE, 0xD8, 0xD7}},
}};

// The place of `ch` in `list`, or -1.
int place_in(std::span<const uint8_t> list, uint8_t ch) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == ch) return static_cast<int>(i);
  }
  return -1;
}

bool straight(int arms) { return arms == 8 || arms == 16 || arms == 32 || arms == 40 || arms == 64 || arms == 80; }

}  // namespace

uint8_t line_char(const ScreenImage& image, int row, int col, int direction, int style) {
  struct Side {
    int dr, dc, arm;
    std::span<const uint8_t> list;
  };
  const std::array<Side, 4> sides = {{{0, -1, arm::kLeft, kFromLeft},
                                      {-1, 0, arm::kUp, kFromAbove},
                                      {0, 1, arm::kRight, kFromRight},
                                      {1, 0, arm::kDown, kFromBelow}}};
  // The cell always has the arm it is left by, so the mask is never empty for a valid direction.
  int arms = direction;
  bool mixed = false;
  for (const Side& side : sides) {
    const int r = row + side.dr, c = col + side.dc;
    // The bounds test must come first, as the image is read right after it.
    if (!ScreenImage::inside(r, c) || image.ch(r, c) == ' ') continue;
    const int at = place_in(side.list, image.ch(r, c));
    if (at < 0) continue;
    arms |= side.arm;
    if (at % 2 != style) mixed = true;
  }
  int index = style;
  // The new line keeps its style along its own axis and the crossing axis takes the other. Drawing
  // down in double across a single line gives arms 120 and index 3, so 0xD7; a horizontal move
  // that stays straight keeps the plain index.
  if (mixed) {
    const bool horizontal = direction == arm::kLeft || direction == arm::kRight;
    if (!horizontal) {
      index = 2 + style;
    } else if (!straight(arms)) {
      index = style == 0 ? 3 : 2;
    }
  }
  for (const Junction& j : kJunctions) {
    if (j.arms == arms) return j.chars[static_cast<std::size_t>(index)];
  }
  return ' ';
}

}  // namespace qv
