#pragma once
// What the terminal shows while it is too small for the 80 x 25 screen.
#include <string>

#include "platform/video/display.h"

namespace platform {

constexpr int kMinTerminalCols = Display::kCols;
constexpr int kMinTerminalRows = Display::kRows;

bool terminal_too_small(int rows, int cols);

// Clears the terminal and shows a line asking for a larger window and, when
// there is room, a line saying how to leave meanwhile; each is cut to `cols`
// columns, the cursor is hidden.
std::string size_notice(int rows, int cols);

}  // namespace platform
