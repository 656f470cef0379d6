#pragma once
// The shortest byte sequence that moves the terminal cursor: CR, line feeds,
// backspaces, relative moves (CUU/CUD/CUF/CUB) or the absolute CUP.
#include <string>

namespace platform {

struct TerminalCursor {
  static constexpr int kUnknown = -1;
  // kUnknown row: nothing is known. kUnknown column on a known row: the cursor
  // sits at the right margin, possibly with a wrap pending.
  int row = kUnknown;
  int col = kUnknown;
};

// Appends the move from `from` to (row, col), 0-based; nothing when already there.
// Never scrolls: line feeds are only used on rows that exist.
void append_cursor_move(std::string& out, const TerminalCursor& from, int row, int col);

}  // namespace platform
