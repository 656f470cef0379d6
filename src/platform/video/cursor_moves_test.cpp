/*
 * Checks append_cursor_move against exact bytes, so a change to the order of its candidates or to
 * the limit for repeated single bytes shows up here.
 */
#include "platform/video/cursor_moves.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CursorMoves, ShortestSequence) {
  constexpr int U = TerminalCursor::kUnknown;
  struct Case {
    TerminalCursor from;
    int row, col;
    const char* bytes;
  };
  // (3, 5) to (10, 0) is a tie: ESC [ 11 H and CR ESC [ 7 B both take five bytes, and the absolute
  // form stays because it is built first.
  const Case cases[] = {
      {{3, 5}, 3, 5, ""},
      {{3, 5}, 3, 6, "\x1b[C"},
      {{3, 5}, 3, 9, "\x1b[4C"},
      {{3, 5}, 3, 3, "\b\b"},
      {{3, 40}, 3, 1, "\r\x1b[C"},
      {{3, 10}, 3, 0, "\r"},
      {{3, 5}, 4, 0, "\r\n"},
      {{3, 5}, 5, 5, "\n\n"},
      {{3, 5}, 0, 0, "\x1b[H"},
      {{20, 5}, 2, 5, "\x1b[18A"},
      {{3, 5}, 10, 0, "\x1b[11H"},
      {{3, 5}, 20, 40, "\x1b[21;41H"},
      {{U, U}, 5, 10, "\x1b[6;11H"},
      {{5, U}, 6, 0, "\r\n"},   // right margin: only CR is safe
      {{5, U}, 5, 3, "\r\x1b[3C"},
      {{5, U}, 5, 79, "\r\x1b[79C"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_cursor_move(out, c.from, c.row, c.col);
    EXPECT_EQ(out, c.bytes) << c.from.row << "," << c.from.col << " -> " << c.row << "," << c.col;
  }
}

}  // namespace
}  // namespace platform
