#pragma once
// Line drawing on the custom screen: the box character a cell takes from the
// direction the cursor moves in and the lines already around it.
#include <cstdint>

#include "quorvel/custom_screen/custom_screen_state.h"

namespace qv {

// The sides a line leaves a cell by.
namespace arm {
constexpr int kLeft = 8, kUp = 16, kRight = 32, kDown = 64;
}

// The character for cell (row, col) when the cursor leaves it by `direction`
// (one arm) drawing in `style` (0 single, 1 double): the arms of the
// neighbours that point at the cell join it, and a neighbour of the other
// style makes a mixed junction. A space when the arms make no character.
uint8_t line_char(const ScreenImage& image, int row, int col, int direction, int style);

}  // namespace qv
