// The layout editor's cursor and the print head that follows it.
#include <algorithm>
#include <array>

#include "quorvel/calc/calc.h"
#include "quorvel/calc/calc_edit.h"
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The driver's head move with every "-" sent as "_".
void send_head_sequence(Quorvel& q, int sequence) {
  // The sequence is copied first, so the swap to "_" does not alter the driver's own table in
  // q.printer.sequences.
  std::array<uint8_t, kMaxSequenceBytes + 1> bytes = q.printer.sequences[static_cast<std::size_t>(sequence)];
  for (uint8_t& b : bytes) {
    if (b == kSequenceEnd) break;
    if (b == '-') b = '_';
  }
  send_sequence(q, bytes.data());
}

}  // namespace

// The three fields are positions in the blank table, with -1 for none. They go stale as soon as
// the cursor moves or a blank is made, moved or removed, so this must run again before they are
// used.
void locate(Quorvel& q) {
  DesignerState& d = q.designer;
  const CursorBlanks at =
      locate_cursor(q.blanks, static_cast<uint16_t>(d.cursor_row), static_cast<uint16_t>(d.cursor_col));
  d.current_blank = at.current;
  d.next_blank = at.next;
  d.prev_blank = at.prev;
}

// save_layout runs its steps while save_step is not 0; 1 makes it begin with the places step.
void mark_layout_modified(Quorvel& q) {
  q.blanks.layout_modified = true;
  q.layout_save.save_step = 1;
}

bool step_cursor(Quorvel& q, int rows, int cols) {
  DesignerState& d = q.designer;
  const int row = d.cursor_row + rows;
  const int col = d.cursor_col + cols;
  // The check is made in int before anything changes, so a refused step neither clicks nor moves,
  // and the casts to int16_t below cannot overflow.
  if (row < 1 || row > 0x7FFF || col < 1 || col > kLastCursorColumn) return false;
  beep(q);
  d.cursor_row = static_cast<int16_t>(row);
  d.cursor_col = static_cast<int16_t>(col);
  // Only a downward step sets the flag. layout_editor acts on it at the next key that is not Down,
  // by taking the head to be in column 1.
  if (rows > 0 && q.print.printer_on && q.printer.cr_flag == 'Y') d.auto_cr_pending = true;
  draw_grid(q);
  return true;
}

// Rows go first, then columns. A refused step ends its loop, so a target out of range leaves the
// cursor at the edge instead of looping for ever.
void move_to(Quorvel& q, int row, int column) {
  DesignerState& d = q.designer;
  while (d.cursor_row != row && step_cursor(q, row > d.cursor_row ? 1 : -1, 0)) {
  }
  while (d.cursor_col != column && step_cursor(q, 0, column > d.cursor_col ? 1 : -1)) {
  }
  track_head(q);
}

// head_col is the program's own count of where the head stands. One sequence is sent whatever the
// size of direction, so it must be +1 or -1 for the count to stay true.
void send_head_step(Quorvel& q, int direction) {
  send_head_sequence(q, direction > 0 ? seq::kHeadRight : seq::kHeadLeft);
  q.designer.head_col = static_cast<int16_t>(q.designer.head_col + direction);
}

void track_head(Quorvel& q) {
  DesignerState& d = q.designer;
  if (!q.print.printer_on) return;
  while (d.head_row < d.cursor_row) {
    send_control(q, seq::kLineFeed);
    ++d.head_row;
  }
  while (d.head_row > d.cursor_row) {
    // Without a reverse feed the head cannot go up to the cursor, so the printer is switched off
    // and the columns are not tried.
    if (q.printer.sequence_empty(seq::kReverseLineFeed)) {
      show_message(q, msg::kNoReverseFeed);
      printer_switch(q, false);
      return;
    }
    send_control(q, seq::kReverseLineFeed);
    --d.head_row;
  }
  while (d.head_col < d.cursor_col) send_head_step(q, 1);
  while (d.head_col > d.cursor_col) send_head_step(q, -1);
}

void tell_calculations(Quorvel& q, std::span<const MovedBlank> moved) {
  if (moved.empty()) return;
  // One rename per blank, ordered so that no blank is renamed to a place
  // another moved blank is still to leave: the moves all go the same way.
  std::vector<MovedBlank> order(moved.begin(), moved.end());
  const auto& first = q.blanks[order.front().position];
  const records::BlankId& first_old = order.front().old_id;
  // With blanks in columns 5 and 6 moving right, 6 must become 7 before 5 becomes 6. Comparing the
  // first blank's new and old place is enough to tell the direction.
  const bool forward = first.blank_id() > first_old;
  if (forward) std::reverse(order.begin(), order.end());
  for (const MovedBlank& m : order) {
    const auto& blank = q.blanks[m.position];
    if (blank.type() != 'N') continue;
    // old_id holds row, then column, each with its high byte first: bytes 1, 4, 0, 5 give row 260,
    // column 5.
    const uint16_t old_row = static_cast<uint16_t>(m.old_id[0] << 8 | m.old_id[1]);
    const uint16_t old_col = static_cast<uint16_t>(m.old_id[2] << 8 | m.old_id[3]);
    blank_moved(q, records::make_blank_key(old_row, old_col), blank);
    q.designer.calcs_modified = true;
  }
}

bool remove_blank(Quorvel& q, int position, bool ask) {
  const auto& blank = q.blanks[position];
  if (ask) {
    const bool depended_on = blank.ref_flag() == 'R';
    if (!ask_yes_no(q, depended_on ? msg::kDeleteDependedOn : msg::kDeleteEntry, depended_on ? 63 : 26)) return false;
  }
  // The calculation goes first, because it is found through the blank's row and column, and the
  // slot no longer holds this blank once it is removed.
  if (find_calc(q, records::make_blank_key(blank.row(), blank.column())) >= 0) {
    remove_calc(q, blank);
    q.designer.calcs_modified = true;
  }
  remove_blank_slot(q.blanks, position);
  mark_layout_modified(q);
  return true;
}

}  // namespace qv
