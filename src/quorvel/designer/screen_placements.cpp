/*
 * Keeps three views of the placements in step: the fields in each blank, the entry order counted
 * from 1, and the cells in the image. Placing and taking off change all three, while moving
 * changes only the order and the positions. Blanks altered this way get a screen mark, and
 * restoring uses those marks to know which blanks to read back from the layout database. Restoring
 * and rebuilding work on fields and order only and leave the image as it is.
 */
#include "quorvel/designer/screen_placements.h"

#include <algorithm>
#include <vector>

#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

using records::BlankRecord;

void mark_changed(Quorvel& q, BlankRecord& b) {
  b.set_screen_mark(1);
  q.layout_save.save_step = 1;
}

// Cells of a placed blank that lie on the image.
void fill_blank_cells(Quorvel& q, const BlankRecord& b, bool blank_char) {
  ScreenImage& image = q.custom_screen.image;
  for (int i = 0; i < b.length(); ++i) {
    const int r = b.screen_row(), c = b.screen_col() + i;
    // Cells off the image are skipped one by one, so a blank whose stored position runs over the
    // edge still has its visible part handled.
    if (!ScreenImage::inside(r, c)) continue;
    if (blank_char) {
      image.set(r, c, kBlankCellChar, q.custom_screen.field_colour);
    } else {
      image.chars[ScreenImage::index(r, c)] = ' ';
    }
  }
}

}  // namespace

// Gives each placed blank a sort key and renumbers from the sorted result. With stored positions
// 2, 0, 2, 9 and n = 4 the keys are 2, 5, 5, 5, so the first blank leads and the others follow in
// table order.
void rebuild_entry_order(Quorvel& q) {
  EntryState& e = q.entry;
  std::vector<int> placed;
  for (int i : used_blank_positions(q.blanks)) {
    if (q.blanks[i].on_custom_screen() != 0) placed.push_back(i);
  }
  const int n = static_cast<int>(placed.size());
  // A stored position that is usable and not taken by an earlier blank keeps
  // its place in the order; the rest follow in table order.
  auto key = [&](int slot) {
    const int p = q.blanks[slot].entry_position();
    return p >= 1 && p <= n ? p : n + 1;
  };
  std::vector<bool> taken(static_cast<std::size_t>(n) + 2, false);
  std::vector<std::pair<int, int>> order;  // (sort key, table position)
  for (int slot : placed) {
    int k = key(slot);
    if (k <= n && taken[static_cast<std::size_t>(k)]) k = n + 1;
    if (k <= n) taken[static_cast<std::size_t>(k)] = true;
    order.emplace_back(k, slot);
  }
  // The sort must be stable: blanks sharing the key n + 1 keep the table order they were added in.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  e.entry_order.fill(0);
  e.entry_count = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i) {
    BlankRecord& b = q.blanks[order[static_cast<std::size_t>(i)].second];
    e.entry_order[static_cast<std::size_t>(i + 1)] = static_cast<int16_t>(order[static_cast<std::size_t>(i)].second);
    // Only a real change marks the blank, so rebuilding an order that is already right leaves
    // nothing to save.
    if (b.entry_position() != i + 1) {
      b.set_entry_position(static_cast<int16_t>(i + 1));
      mark_changed(q, b);
    }
  }
}

bool blank_fits_at(const Quorvel& q, int row, int col, int length) {
  // Passing these tests puts the whole span on the image, so the loop can read each cell. Column
  // 126 with length 10 ends at 136 and still fits.
  if (length < 1 || col + length > kScreenImageCols || !ScreenImage::inside(row, col)) return false;
  for (int c = col; c < col + length; ++c) {
    if (q.custom_screen.image.ch(row, c) == kBlankCellChar) return false;
  }
  return true;
}

// Expects a blank that is not yet placed, as its entry is appended without looking for an earlier
// one. The fit is tested before anything is changed.
bool place_blank_at_cursor(Quorvel& q, int slot) {
  BlankRecord& b = q.blanks[slot];
  const CustomScreenState& s = q.custom_screen;
  if (!blank_fits_at(q, s.cursor_row, s.cursor_col, b.length())) return false;
  EntryState& e = q.entry;
  const int n = e.entry_count + 1;
  b.set_on_custom_screen(1);
  b.set_screen_row(s.cursor_row);
  b.set_screen_col(s.cursor_col);
  b.set_entry_position(static_cast<int16_t>(n));
  e.entry_order[static_cast<std::size_t>(n)] = static_cast<int16_t>(slot);
  e.entry_count = static_cast<int16_t>(n);
  // Must follow the setting of row and column, which fill_blank_cells reads from the blank.
  fill_blank_cells(q, b, true);
  mark_changed(q, b);
  return true;
}

void take_blank_off(Quorvel& q, int slot) {
  BlankRecord& b = q.blanks[slot];
  if (b.on_custom_screen() == 0) return;
  EntryState& e = q.entry;
  // The cells are cleared while the blank still holds its row and column, which are zeroed below.
  fill_blank_cells(q, b, false);
  const int n = e.entry_count;
  int at = 1;
  while (at <= n && e.entry_order[static_cast<std::size_t>(at)] != slot) ++at;
  // Closes the gap and renumbers each blank moved. Taking slot 1 out of 0, 1, 2, 3 gives at = 2;
  // slots 2 and 3 move to positions 2 and 3, and position 4 is zeroed. When the slot is not in the
  // order, at is n + 1 and nothing shifts.
  for (int p = at; p < n; ++p) {
    const int16_t moved = e.entry_order[static_cast<std::size_t>(p + 1)];
    e.entry_order[static_cast<std::size_t>(p)] = moved;
    q.blanks[moved].set_entry_position(static_cast<int16_t>(p));
    mark_changed(q, q.blanks[moved]);
  }
  if (at <= n) {
    e.entry_order[static_cast<std::size_t>(n)] = 0;
    e.entry_count = static_cast<int16_t>(n - 1);
  }
  b.set_on_custom_screen(0);
  b.set_screen_row(0);
  b.set_screen_col(0);
  b.set_entry_position(0);
  mark_changed(q, b);
}

void move_in_entry_order(Quorvel& q, int from, int before) {
  EntryState& e = q.entry;
  const int n = e.entry_count;
  if (from < 1 || from > n || before < 1 || before > n || from == before) return;
  auto begin = e.entry_order.begin();
  if (before > from) {
    // Ends just in front of the blank that was at `before`.
    std::rotate(begin + from, begin + from + 1, begin + before);
  } else {
    // Moving 5 before 2 rotates positions 2 to 5, so the blank lands on 2 itself. The forward case
    // above, 2 before 5, rotates only 2 to 4 and ends on 4.
    std::rotate(begin + before, begin + from, begin + from + 1);
  }
  for (int p = std::min(from, before); p <= std::max(from, before); ++p) {
    BlankRecord& b = q.blanks[e.entry_order[static_cast<std::size_t>(p)]];
    if (b.entry_position() == p) continue;
    b.set_entry_position(static_cast<int16_t>(p));
    mark_changed(q, b);
  }
}

// The screen marks serve as a work list: a stored record clears the mark of its blank, so marks
// left after a full read belong to blanks the database does not hold.
bool restore_stored_placements(Quorvel& q) {
  const std::string& path = q.index.layout_path;
  BlankRecord record;
  db_close(q, path);
  q.shell.layout_open = false;
  int16_t st = db_open(q, path, record.bytes, -1);
  if (st == 0) st = db_get_first(q, path, 0);
  while (st == 0) {
    if (record.type() != BlankRecord::kHeaderMark) {
      const int slot = find_by_id(q.blanks, record.blank_id());
      if (slot >= 0 && q.blanks[slot].screen_mark() != 0) {
        BlankRecord& b = q.blanks[slot];
        b.set_on_custom_screen(record.on_custom_screen());
        b.set_screen_row(record.screen_row());
        b.set_screen_col(record.screen_col());
        b.set_entry_position(record.entry_position());
        b.set_screen_mark(0);
      }
    }
    st = db_get_next(q, path);
  }
  db_close(q, path);
  // Only reaching the end of the file proves that all records were seen. A failed open also comes
  // here, since the loop is then skipped.
  if (st != platform::recman_status::kEndOfFile) {
    // The blanks not reached keep the editor's placements, still unsaved.
    show_message(q, msg::kLayoutOpenFailed, st);
    rebuild_entry_order(q);
    return false;
  }
  for (BlankRecord& b : used_blanks(q.blanks)) {
    if (b.screen_mark() == 0) continue;
    // Not in the stored layout: it has no stored placement.
    b.set_on_custom_screen(0);
    b.set_screen_row(0);
    b.set_screen_col(0);
    b.set_entry_position(0);
    b.set_screen_mark(0);
  }
  // This can mark blanks again when the stored positions have gaps or duplicates and need
  // renumbering.
  rebuild_entry_order(q);
  return true;
}

}  // namespace qv
