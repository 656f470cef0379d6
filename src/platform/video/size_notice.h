#pragma once
// What the terminal shows while it is too small for the 80 x 25 screen.
#include <string>

namespace platform {

constexpr int kMinTerminalCols = 80;
constexpr int kMinTerminalRows = 25;

bool terminal_too_small(int rows, int cols);

// Clears the terminal and shows one line asking for a larger window, cut to
// `cols` columns, with the cursor hidden.
std::string size_notice(int cols);

}  // namespace platform
