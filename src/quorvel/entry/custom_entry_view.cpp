// Drawing the custom entry screen and moving its window.
#include "quorvel/entry/custom_entry_view.h"

#include <algorithm>
#include <string>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// Draws the part of the custom screen that the view origin selects, and moves that origin. Blanks
// keep screen coordinates; subtracting view_top and view_left turns them into window coordinates.
// enter_page and bring_into_view only change the origin and report a move, so the caller has to
// draw the screen again when either returns true.
constexpr int kShadeRow = 21;
constexpr uint8_t kShadeChar = 176;
constexpr int kNameCol = 1, kDateLabelCol = 55, kDateCol = 68;
// A blank moved into view gets this many rows above it, and, when it is
// narrow enough, this many columns to its left.
constexpr int kRowsAbove = 4, kColsLeft = 10, kNarrowBlank = 70;

void draw_placed_blanks(Quorvel& q) {
  const EntryState& e = q.entry;
  for (int i = 1; i <= e.entry_count; ++i) {
    const int blank = e.entry_order[static_cast<std::size_t>(i)];
    const records::BlankRecord& b = q.blanks[blank];
    const int first_col = b.screen_col() - e.view_left;
    const int row = b.screen_row() - e.view_top;
    if (row < 0 || row >= kCustomWindowRows) continue;
    if (first_col + b.length() <= 0 || first_col >= kCustomWindowCols) continue;
    const int col = std::max(first_col, 0);
    // A blank that begins left of the window is drawn from column 0 without its hidden characters:
    // screen column 7 with view_left 10 gives first_col -3, so col is 0 and 3 characters are
    // skipped.
    show_blank_value(q, row, blank, col, blank_field_colour(q, b), col - first_col);
  }
}

// "MM/DD/YY" from a stamp "YYMMDDhh:mm".
std::string stamp_date(const std::string& stamp) {
  // substr throws when it starts past the end, so a stamp too short for a date is returned as it
  // stands.
  if (stamp.size() < 6) return stamp;
  return stamp.substr(2, 2) + "/" + stamp.substr(4, 2) + "/" + stamp.substr(0, 2);
}

}  // namespace

void draw_custom_entry_screen(Quorvel& q) {
  draw_image_window(q, q.entry.view_top, q.entry.view_left);
  put_char_run(q, kShadeRow, 0, attr_bright(q), kShadeChar, kCustomWindowCols);
  draw_placed_blanks(q);
}

int page_of_position(const Quorvel& q, int position) {
  const EntryState& e = q.entry;
  int page = 0;
  for (int i = 1; i < e.page_count; ++i) {
    if (e.page_table[static_cast<std::size_t>(i)].first_entry <= position) page = i;
  }
  return page;
}

bool enter_page(Quorvel& q, int page) {
  EntryState& e = q.entry;
  const bool changed = page != e.current_page;
  e.current_page = static_cast<int16_t>(page);
  // Staying on the same page leaves the origin alone; otherwise each visit would undo a scroll
  // made by bring_into_view.
  if (!changed) return false;
  const PageMark& mark = e.page_table[static_cast<std::size_t>(page)];
  if (mark.top_row == e.view_top && mark.left_col == e.view_left) return false;
  e.view_top = mark.top_row;
  e.view_left = mark.left_col;
  return true;
}

bool bring_into_view(Quorvel& q, int blank) {
  EntryState& e = q.entry;
  const records::BlankRecord& b = q.blanks[blank];
  const int row = b.screen_row(), col = b.screen_col(), length = b.length();
  int top = e.view_top, left = e.view_left;
  // Row 2 above the window gives a top of -2, which the clamp raises to 0.
  if (row < top || row > top + kCustomWindowRows - 1) top = std::clamp(row - kRowsAbove, 0, kCustomMaxTop);
  if (col < left || col + length - 1 > left + kCustomWindowCols - 1) {
    if (col + length <= kCustomWindowCols) {
      left = 0;
    } else {
      // A narrow blank at column 90 gives left 80 before the clamp; a wide one starts at the left
      // edge to show as much of it as possible.
      left = length < kNarrowBlank ? col - kColsLeft : col;
    }
    left = std::clamp(left, 0, kCustomMaxLeft);
  }
  if (top == e.view_top && left == e.view_left) return false;
  e.view_top = static_cast<int16_t>(top);
  e.view_left = static_cast<int16_t>(left);
  return true;
}

void show_blank_caption(Quorvel& q, int blank) {
  const std::string name = q.blanks[blank].name();
  int row = 24;
  if (q.entry.pattern_entry) {
    show_prompt(q, msg::kEnterPatternPrompt);
    fill_window(q, 23, 0, 23, 79, attr_normal(q));
    // The prompt holds the bottom line during pattern entry, so the name moves up one row.
    row = 23;
  } else {
    clear_bottom_line(q);
  }
  put_text(q, row, kNameCol, attr_reverse(q), name);
  const std::string stamp = q.copy.stamp();
  if (stamp.empty()) return;
  if (q.copy.holds_default_copy()) {
    put_text(q, 24, kDateCol, attr_reverse(q), kDefaultStamp);
    return;
  }
  put_text(q, 24, kDateLabelCol, attr_reverse(q), "Record Date:");
  put_text(q, 24, kDateCol, attr_reverse(q), stamp_date(stamp));
}

}  // namespace qv
