/*
 * Writes one cursor move in up to three ways and appends the shortest. The absolute form needs no
 * known position, the relative form needs both row and column, and the form that starts with CR
 * needs only the row. A later candidate wins only if strictly shorter, so a tie keeps the earlier
 * one.
 */
#include "platform/video/cursor_moves.h"

#include <string_view>

namespace platform {

namespace {

// Up to this many repeats of a one-byte move (LF, BS) beat the escape sequence.
constexpr int kMaxSingleByteMoves = 3;

// A candidate move, built without allocating.
struct Move {
  // Holds the longest candidate, CR and two sequences of seven bytes (15 in all), as long as
  // numbers fit the four digits of add_number.
  char bytes[24];
  int length = 0;

  void add(char c) { bytes[length++] = c; }
  void add_number(int n) {
    char digits[4];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0);
    while (count > 0) add(digits[--count]);
  }
  void csi(int n, char final_byte) {
    add('\x1b');
    add('[');
    if (n != 1) add_number(n);
    add(final_byte);
  }
  void repeat(char c, int n) {
    for (int i = 0; i < n; ++i) add(c);
  }
  void vertical(int delta) {
    if (delta < 0) csi(-delta, 'A');
    else if (delta > kMaxSingleByteMoves) csi(delta, 'B');
    else repeat('\n', delta);
  }
  void horizontal(int delta) {
    if (delta > 0) csi(delta, 'C');
    else if (-delta > kMaxSingleByteMoves) csi(-delta, 'D');
    else repeat('\b', -delta);
  }
  // CUP counts from 1 and a missing number means 1: (0, 0) is just ESC [ H, and (10, 0) is ESC [
  // 11 H.
  void absolute(int row, int col) {
    add('\x1b');
    add('[');
    if (row != 0 || col != 0) add_number(row + 1);
    if (col != 0) {
      add(';');
      add_number(col + 1);
    }
    add('H');
  }
  std::string_view text() const { return {bytes, static_cast<std::size_t>(length)}; }
};

}  // namespace

void append_cursor_move(std::string& out, const TerminalCursor& from, int row, int col) {
  if (from.row == row && from.col == col) return;
  Move best;
  best.absolute(row, col);
  if (from.row != TerminalCursor::kUnknown) {
    if (from.col != TerminalCursor::kUnknown) {
      Move relative;
      relative.vertical(row - from.row);
      relative.horizontal(col - from.col);
      if (relative.length < best.length) best = relative;
    }
    // CR settles the column even with a wrap pending, so the column the cursor had does not matter
    // here.
    Move from_margin;
    from_margin.add('\r');
    from_margin.vertical(row - from.row);
    from_margin.horizontal(col);
    if (from_margin.length < best.length) best = from_margin;
  }
  out += best.text();
}

}  // namespace platform
