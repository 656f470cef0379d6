// Opening and closing lines and columns of the layout, and repeating a blank
// of an earlier line.
#include <vector>

#include "quorvel/designer/layout_editor.h"
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/designer/layout_moves.h"
#include "quorvel/program.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The blanks move first, since tell_calculations reads their new places from the table and the old
// ones from the returned list. With no moves the layout stays unmarked, so nothing needs saving.
void apply_moves(Quorvel& q, const std::vector<BlankMove>& moves) {
  if (moves.empty()) return;
  const std::vector<MovedBlank> moved = move_blanks(q.blanks, moves);
  tell_calculations(q, moved);
  mark_layout_modified(q);
}

// The last line a blank may take: the line before the next form of a
// continuous form with a set length, else the last line printing reaches.
int last_form_line(const Quorvel& q) {
  const int length = q.index.record.form_length();
  if (length > 1) return length - 1;
  return q.index.record.line_spacing() == 'C' ? 264 : 66;
}

}  // namespace

void open_column(Quorvel& q) {
  const DesignerState& d = q.designer;
  std::vector<BlankMove> moves;
  for (int i : used_blank_positions(q.blanks)) {
    const auto& b = q.blanks[i];
    if (b.row() != d.cursor_row || b.column() < d.cursor_col) continue;
    // column + length is the first column after the blank, and moving right adds one to it.
    // Returning here, before apply_moves, leaves the whole line as it was.
    if (b.column() + b.length() >= kColumnLimit) {
      show_message(q, msg::kBlankTooLong);
      beep(q);
      return;
    }
    moves.push_back({i, b.row(), static_cast<uint16_t>(b.column() + 1)});
  }
  apply_moves(q, moves);
  draw_grid(q);
}

void close_column(Quorvel& q) {
  const DesignerState& d = q.designer;
  std::vector<BlankMove> moves;
  int left_end = 0;  // column + length of the blank before, where it stood
  for (int i : used_blank_positions(q.blanks)) {
    const auto& b = q.blanks[i];
    if (b.row() != d.cursor_row) continue;
    // A blank moves only if a free column remains after its left neighbour. After one in column 3
    // of length 4, left_end is 7: a blank in column 8 stays, one in column 9 moves to 8. This
    // relies on the positions coming in column order.
    if (b.column() > d.cursor_col && left_end < b.column() - 1) {
      moves.push_back({i, b.row(), static_cast<uint16_t>(b.column() - 1)});
    }
    left_end = b.column() + b.length();
  }
  apply_moves(q, moves);
  draw_grid(q);
}

void open_line(Quorvel& q) {
  const DesignerState& d = q.designer;
  std::vector<BlankMove> moves;
  const int last = last_form_line(q);
  for (int i : used_blank_positions(q.blanks)) {
    const auto& b = q.blanks[i];
    if (b.row() < d.cursor_row) continue;
    // With 66 as the last line, a blank on 65 may move to 66, but one already on 66 refuses the
    // command before any blank has moved.
    if (b.row() >= last) {
      show_message(q, msg::kBlanksOnLastLine);
      return;
    }
    moves.push_back({i, static_cast<uint16_t>(b.row() + 1), b.column()});
  }
  apply_moves(q, moves);
  draw_grid(q);
}

void close_line(Quorvel& q) {
  const DesignerState& d = q.designer;
  std::vector<BlankMove> moves;
  for (int i : used_blank_positions(q.blanks)) {
    const auto& b = q.blanks[i];
    // The blanks of the next line would land on this one, so a single blank here refuses the
    // command.
    if (b.row() == d.cursor_row) {
      show_message(q, msg::kBlanksOnLine);
      return;
    }
    if (b.row() > d.cursor_row) moves.push_back({i, static_cast<uint16_t>(b.row() - 1), b.column()});
  }
  apply_moves(q, moves);
  draw_grid(q);
}

// Every result but kTableFull shows the "blank here" message, so this is for calls that did not
// return kMade.
void show_room_refused(Quorvel& q, RoomResult result) {
  show_message(q, result == RoomResult::kTableFull ? msg::kNoRoomForBlank : msg::kBlankHere);
}

void repeat_blank(Quorvel& q) {
  DesignerState& d = q.designer;
  // Starts from the position locate found and walks back past the blanks on the cursor's own line.
  int i = d.prev_blank;
  while (i >= 0 && q.blanks[i].row() == d.cursor_row) --i;
  if (i < 0) {
    show_message(q, msg::kNoBlankAbove);
    return;
  }
  // From here i goes back to the first blank of that line, then forward to the first at or right
  // of the cursor. With the cursor in column 20 and blanks in columns 3, 18 and 30, the one in 30
  // is repeated.
  const int line = q.blanks[i].row();
  while (i > 0 && q.blanks[i - 1].row() == line) --i;
  while (i < used_blank_count(q.blanks) && q.blanks[i].row() == line && q.blanks[i].column() < d.cursor_col) ++i;
  // If that line has no blank at or right of the cursor, the search ends; lines further up are not
  // tried.
  if (i >= used_blank_count(q.blanks) || q.blanks[i].row() != line) {
    show_message(q, msg::kNoBlankAbove);
    return;
  }
  // A copy, not a reference, because make_room opens a slot in the same table.
  const records::BlankRecord model = q.blanks[i];
  // Kept so that a refusal can bring the cursor back from the model's column.
  const int home_col = d.cursor_col;
  move_to(q, d.cursor_row, model.column());
  int slot = -1;
  const RoomResult room = make_room(q.blanks, static_cast<uint16_t>(d.cursor_row), static_cast<uint16_t>(d.cursor_col),
                                    model.length(), &slot);
  if (room != RoomResult::kMade) {
    show_room_refused(q, room);
    move_to(q, d.cursor_row, home_col);
    return;
  }
  records::BlankRecord& blank = q.blanks[slot];
  // The new blank takes its row and column from the cursor; what follows copies the model's other
  // properties without setting either again.
  init_new_blank(blank, static_cast<uint16_t>(d.cursor_row), static_cast<uint16_t>(d.cursor_col));
  std::copy(model.bytes.begin() + records::BlankRecord::kSourceRef, model.bytes.end(),
            blank.bytes.begin() + records::BlankRecord::kSourceRef);
  blank.set_origin(model.origin());
  blank.set_ref_flag(model.ref_flag());
  blank.set_name(model.name());
  blank.set_type(model.type());
  blank.set_print_flag(model.print_flag());
  blank.set_length(model.length());
  blank.set_key_flag(model.key_flag());
  // edit_blank_definition works on current_blank, which must first be made to point at the new
  // slot.
  locate(q);
  draw_grid(q);
  // 27 is Esc: the new blank is removed again without a question. Any other key keeps it and marks
  // the layout changed.
  if (edit_blank_definition(q) == 27) {
    locate(q);
    if (d.current_blank >= 0) remove_blank(q, d.current_blank, false);
  } else {
    mark_layout_modified(q);
  }
  draw_grid(q);
}

}  // namespace qv
