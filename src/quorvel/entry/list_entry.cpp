// Data entry on the list screen: the form's blanks in table order, one per
// row on rows 2 to 20, each edited in its row.
#include <algorithm>
#include <cstring>
#include <string>

#include "quorvel/entry/entry.h"
#include "quorvel/entry/list_entry_layout.h"
#include "quorvel/merge/merge.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kFrameBottom = 21;
constexpr int kInnerLeft = 1, kInnerRight = 78;
constexpr uint16_t kEntryExitKeys[] = {key::kUp, key::kDown, key::kF10, kEndOfKeyList};

// A page that would end before the last blank starts earlier, so it ends
// with the last blank.
int16_t full_page_start(int first, int count) {
  if (count - first >= kListRows) return static_cast<int16_t>(first);
  return static_cast<int16_t>(count > kListRows ? count - kListRows : 0);
}

int rows_on_page(const Quorvel& q, int count) { return std::min(kListRows, count - q.entry.list_first); }

void draw_list_row(Quorvel& q, int blank) {
  const records::BlankRecord& b = q.blanks[blank];
  show_blank_value(q, kListFirstRow + blank - q.entry.list_first, blank, list_value_col(b), attr_entry(q), 0);
}

void draw_page(Quorvel& q, int count) {
  fill_window(q, kListFirstRow, kInnerLeft, kListLastRow, kInnerRight, attr_normal(q));
  const int rows = rows_on_page(q, count);
  for (int i = 0; i < rows; ++i) draw_list_row(q, q.entry.list_first + i);
}

void draw_screen(Quorvel& q, int count) {
  set_border(q, static_cast<uint8_t>(attr_normal(q) / 16));
  fill_window(q, 0, 0, kFrameBottom, 79, attr_normal(q));
  draw_double_box(q, 0, 0, kFrameBottom, 79, attr_frame(q));
  const std::string title = q.index.record.description();
  if (!title.empty()) {
    const int col = 40 - static_cast<int>(title.size()) / 2;
    put_text(q, 0, col - 1, attr_title(q), " " + title + " ");
  }
  draw_page(q, count);
}

void scroll_list(Quorvel& q, bool up) {
  scroll_window(q, kListFirstRow, kInnerLeft, kListLastRow, kInnerRight, up ? 1 : -1, attr_normal(q));
}

void redraw_merged_blanks(Quorvel& q, int count) {
  for (int i = 0; i < count; ++i) {
    if (q.blanks[i].origin() == 'M') redraw_blank(q, i);
  }
}

// Empties the current blank (Ctrl+End); the blanks that depend on it follow.
void empty_blank(Quorvel& q, int blank) {
  const records::BlankRecord& b = q.blanks[blank];
  char* value = q.copy.value(b.data_offset());
  // The layout was checked at Use; the bound only keeps the arithmetic honest.
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max<int>(b.length(), 0)),
                                                   kCopyBufferSize - std::size_t{b.data_offset()});
  const bool had_value = std::any_of(value, value + length, [](char c) { return c != 0; });
  std::memset(value, 0, length);
  redraw_blank(q, blank);
  if (had_value && q.entry.auto_transfer && !q.entry.pattern_entry) refresh_dependents(q, blank, b.type() == 'N');
}

// Moves within the list after a key; true when the entry ends.
bool apply_key(Quorvel& q, uint16_t k, int count) {
  EntryState& e = q.entry;
  const int last_shown = e.list_first + rows_on_page(q, count) - 1;
  switch (k) {
    case key::kEnter:
    case key::kTab:
    case key::kDown:
      if (e.list_current == count - 1) return true;
      if (e.list_current == last_shown) {
        scroll_list(q, true);
        ++e.list_first;
        ++e.list_current;
        draw_list_row(q, e.list_current);
      } else {
        ++e.list_current;
      }
      return false;
    case key::kShiftTab:
    case key::kUp:
      if (e.list_current == 0) return false;
      if (e.list_current == e.list_first) {
        scroll_list(q, false);
        --e.list_first;
        --e.list_current;
        draw_list_row(q, e.list_current);
      } else {
        --e.list_current;
      }
      return false;
    case key::kPgUp:
      if (e.list_first == 0) return false;
      e.list_first = static_cast<int16_t>(std::max(0, e.list_first - kListRows));
      break;
    case key::kPgDn:
      if (last_shown >= count - 1) return false;
      e.list_first = full_page_start(last_shown + 1, count);
      break;
    case key::kCtrlPgUp: e.list_first = 0; break;
    case key::kCtrlPgDn: e.list_first = full_page_start(count, count); break;
    case key::kCtrlEnd: empty_blank(q, e.list_current); return false;
    case key::kEsc: return true;
    case key::kF10: return e.pattern_entry;
    default: return false;  // 0 (a rejected value) and other keys: the same blank again
  }
  draw_page(q, count);
  e.list_current = e.list_first;
  return false;
}

}  // namespace

void show_list_page_of(Quorvel& q, int blank) {
  const int count = table_blank_count(q);
  q.entry.custom_screen_active = false;
  q.entry.list_first = full_page_start(blank, count);
  q.entry.list_current = static_cast<int16_t>(blank);
  draw_screen(q, count);
}

int table_blank_count(const Quorvel& q) { return std::min(used_blank_count(q.blanks), kMaxBlanks); }

int list_row_of(const Quorvel& q, int blank) {
  const int first = q.entry.list_first;
  // Refreshing dependents asks this for every blank: only a blank within a
  // page's reach from `first` needs the walk that counts the table.
  if (blank < first || blank >= first + kListRows) return -1;
  if (blank >= first + rows_on_page(q, table_blank_count(q))) return -1;
  return kListFirstRow + blank - first;
}

uint16_t list_entry(Quorvel& q) {
  EntryState& e = q.entry;
  e.custom_screen_active = false;
  const int count = table_blank_count(q);
  e.list_first = 0;
  e.list_current = 0;
  draw_screen(q, count);
  if (e.display_only) {
    e.display_only = false;
    return key::kEsc;
  }
  if (count == 0) return key::kEsc;

  const uint16_t* caller_keys = q.keys.exit_keys;
  q.keys.exit_keys = kEntryExitKeys;
  uint16_t k = 0;
  for (;;) {
    if (merge_active(q)) redraw_merged_blanks(q, count);
    const records::BlankRecord& b = q.blanks[e.list_current];
    const int row = kListFirstRow + e.list_current - e.list_first;
    const int col = list_value_col(b);
    const int width = list_field_width(b);
    k = visit_blank(q, e.list_current, row, col, attr_entry(q), width);
    if (apply_key(q, k, count)) break;
  }
  q.keys.exit_keys = caller_keys;
  return k;
}

}  // namespace qv
