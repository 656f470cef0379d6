// Showing blank values: justified, padded with "_" and cut to the field.
#include <algorithm>
#include <cstring>
#include <string>

#include "quorvel/entry/entry.h"
#include "quorvel/entry/list_entry_layout.h"
#include "quorvel/program.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr char kFill = '_';
// The limit is exclusive: a field starting at column 5 gets at most 76 - 5 = 71 cells, the last of
// them in column 75.
constexpr int kListRightLimit = 76;
constexpr int kCustomRightLimit = 79;
constexpr int kCustomWindowRows = 21;
constexpr int kCustomWindowCols = 80;

// The value as it is shown, before it is cut to the visible width.
std::string shown_text(const records::BlankRecord& b, const char* value) {
  // strnlen stops at the blank's length, so a value that fills its place without a NUL is not read
  // past its end and pad cannot fall below zero.
  const int length = b.length();
  std::string text(value, strnlen(value, static_cast<std::size_t>(length)));
  const int pad = length - static_cast<int>(text.size());
  switch (b.type()) {
    case 'R':
    case 'N': return std::string(static_cast<std::size_t>(pad), kFill) + text;
    case 'C': {
      // For length 5 and "ab", pad is 3, so left is 2 and the right side gets 1: "__ab_".
      const int left = (pad + 1) / 2;  // the left side takes the first fill
      return std::string(static_cast<std::size_t>(left), kFill) + text +
             std::string(static_cast<std::size_t>(pad - left), kFill);
    }
    default: return text;
  }
}

void put_value_chars(Quorvel& q, int row, int col, uint8_t attr, const char* text, int count) {
  for (int i = 0; i < count; ++i) {
    // A NUL is stepped over, not drawn and not taken as the end, so the fill already on the screen
    // stays in that cell.
    if (text[i] != 0) put_char(q, row, col + i, attr, static_cast<uint8_t>(text[i]));
  }
}

}  // namespace

// `skip` counts the leading characters hidden left of the window, and `col` is where the first
// visible one goes.
void show_blank_value(Quorvel& q, int row, int blank, int col, uint8_t attr, int skip) {
  const records::BlankRecord& b = q.blanks[blank];
  if (!q.entry.custom_screen_active) {
    const std::string name = b.name();
    put_text(q, row, kListNameCol, attr_label(q), name + ":");
  }
  const int limit = q.entry.custom_screen_active ? kCustomRightLimit : kListRightLimit;
  // At column 75 of the custom screen, a blank of length 8 with skip 3 gets min(79 - 75, 8 - 3) =
  // 4 cells.
  const int width = std::min(limit - col, b.length() - skip);
  if (width <= 0) return;
  put_char_run(q, row, col, attr, kFill, width);

  const char* value = q.copy.value(b.data_offset());
  if (value[0] == 0 && b.type() != 'D' && b.type() != 'T') return;
  switch (b.type()) {
    case 'D': show_date(q, row, col, attr, value, skip, width); return;
    case 'T': put_value_chars(q, row, col, attr, value + skip, width); return;
    default: {
      const std::string text = shown_text(b, value);
      // Left-aligned text carries no padding and may be shorter than skip; "ab" with skip 3 gives
      // -1, and the fill alone stays.
      const int n = std::min(width, static_cast<int>(text.size()) - skip);
      if (n > 0) put_value_chars(q, row, col, attr, text.data() + skip, n);
      return;
    }
  }
}

void redraw_blank(Quorvel& q, int blank) {
  const EntryState& e = q.entry;
  const records::BlankRecord& b = q.blanks[blank];
  if (!e.custom_screen_active) {
    const int row = list_row_of(q, blank);
    if (row < 0) return;
    show_blank_value(q, row, blank, list_value_col(b), attr_entry(q), 0);
    return;
  }
  if (b.on_custom_screen() == 0) return;
  const int row = b.screen_row() - e.view_top;
  const int first_col = b.screen_col() - e.view_left;
  if (row < 0 || row >= kCustomWindowRows) return;
  // A field partly left of the window is still drawn: with first_col -3 and length 8, col becomes
  // 0 and skip 3, leaving five characters.
  if (first_col + b.length() <= 0 || first_col >= kCustomWindowCols) return;
  const int col = std::max(first_col, 0);
  const int skip = col - first_col;
  // The field is drawn in its colour by the custom screen; keep that colour.
  const uint8_t attr = q.machine.display.attr(row, col);
  show_blank_value(q, row, blank, col, attr, skip);
}

}  // namespace qv
