// Data entry on the custom screen: the placed blanks in entry order, each
// edited where the screen shows it, the window following the blank or the
// page marks.
#include <algorithm>

#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/custom_entry_view.h"
#include "quorvel/entry/entry.h"
#include "quorvel/merge/merge.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr uint16_t kEntryExitKeys[] = {key::kUp, key::kDown, key::kF10, kEndOfKeyList};
constexpr int kPositionsPerStep = 10;

// A page may start past the last position (blanks taken off the screen
// since); it then starts at the last.
int first_position_of_page(const Quorvel& q, int page) {
  return std::clamp<int>(q.entry.page_table[static_cast<std::size_t>(page)].first_entry, 1, q.entry.entry_count);
}

int blank_at(const Quorvel& q, int position) { return q.entry.entry_order[static_cast<std::size_t>(position)]; }

// The entry position after a key, or 0 when the entry ends.
int next_position(const Quorvel& q, uint16_t k, int position) {
  const EntryState& e = q.entry;
  const int n = e.entry_count;
  const bool paged = e.page_count > 0;
  const int page = e.current_page;
  switch (k) {
    case key::kEnter:
    case key::kTab:
    case key::kDown: return position == n ? 0 : position + 1;
    case key::kShiftTab:
    case key::kUp: return std::max(1, position - 1);
    case key::kPgUp:
      if (!paged) return std::max(1, position - kPositionsPerStep);
      return page == 0 ? position : first_position_of_page(q, page - 1);
    case key::kPgDn:
      if (!paged) return std::min(n, position + kPositionsPerStep);
      return page == e.page_count - 1 ? position : first_position_of_page(q, page + 1);
    case key::kCtrlPgUp: return paged ? first_position_of_page(q, 0) : 1;
    case key::kCtrlPgDn: return paged ? first_position_of_page(q, e.page_count - 1) : n;
    case key::kEsc: return 0;
    case key::kF10: return e.pattern_entry ? 0 : position;
    default: return position;  // 0 (a rejected value) and other keys: the same blank again
  }
}

void redraw_all_blanks(Quorvel& q) {
  for (int i = 1; i <= q.entry.entry_count; ++i) redraw_blank(q, blank_at(q, i));
}

// The field of one blank: its place in the window, its colour and the
// columns it is edited in, never past the right edge of the display.
uint16_t visit_position(Quorvel& q, int position) {
  const EntryState& e = q.entry;
  const int blank = blank_at(q, position);
  const records::BlankRecord& b = q.blanks[blank];
  const int row = b.screen_row() - e.view_top;
  const int col = std::max(0, b.screen_col() - e.view_left);
  const int width = std::min<int>(b.length(), kCustomWindowCols - col);
  return visit_blank(q, blank, row, col, blank_field_colour(q, b), width);
}

}  // namespace

uint16_t custom_entry(Quorvel& q) {
  EntryState& e = q.entry;
  e.custom_screen_active = true;
  set_border(q, 0);
  int position = 1;
  e.current_page = 0;
  e.view_top = 0;
  e.view_left = 0;
  if (e.page_count > 0) {
    position = first_position_of_page(q, 0);
    e.view_top = e.page_table[0].top_row;
    e.view_left = e.page_table[0].left_col;
  }
  draw_custom_entry_screen(q);
  if (e.display_only) {
    e.display_only = false;
    return key::kEsc;
  }

  const uint16_t* caller_keys = q.keys.exit_keys;
  q.keys.exit_keys = kEntryExitKeys;
  uint16_t k = 0;
  for (;;) {
    if (merge_active(q)) redraw_all_blanks(q);
    bool moved = e.page_count > 0 && enter_page(q, page_of_position(q, position));
    moved = bring_into_view(q, blank_at(q, position)) || moved;
    if (moved) draw_custom_entry_screen(q);
    show_blank_caption(q, blank_at(q, position));
    k = visit_position(q, position);
    position = next_position(q, k, position);
    if (position == 0) break;
  }
  q.keys.exit_keys = caller_keys;
  return k;
}

}  // namespace qv
