// The layout editor's key loop: the cursor over the paper grid, the blanks
// made, changed and removed there, and leaving with the layout saved.
#include "quorvel/designer/layout_editor.h"

#include <algorithm>

#include "quorvel/calc/calc.h"
#include "quorvel/designer/custom_screen_editor.h"
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/designer/layout_moves.h"
#include "quorvel/designer/save_layout.h"
#include "quorvel/designer/design_form.h"
#include "quorvel/printing/printing.h"
#include "quorvel/program.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The key set aside for the custom screen editor.
constexpr uint16_t kCustomScreenKey = key::kF9;
constexpr int kIgnoreChangesColumn = 56;
constexpr int kPageLines = 9;

void highlight_cursor_blank(Quorvel& q) {
  const DesignerState& d = q.designer;
  if (d.current_blank < 0) return;
  const int cells = std::min<int>(q.blanks[d.current_blank].length() + 1, kGridCols);
  paint_attr(q, kGridTop, kGridLeft, attr_bright(q), cells);
}

void send_spacing(Quorvel& q) {
  if (!q.print.printer_on) return;
  send_control(q, q.index.record.line_spacing() == 'C' ? seq::kCompressedSpacing : seq::kNormalSpacing);
  send_control(q, q.index.record.char_spacing() == 'C' ? seq::kCompressedPitch : seq::kNormalPitch);
}

void steps(Quorvel& q, int count, int rows) {
  for (int i = 0; i < count; ++i) {
    if (!step_cursor(q, rows, 0)) break;
    track_head(q);
  }
}

void switch_printer(Quorvel& q) {
  const bool on = !q.print.printer_on;
  printer_switch(q, on);
  // The operator aligns the paper at the top of the form before switching on.
  if (q.print.printer_on) q.designer.head_row = q.designer.head_col = 1;
  q.designer.auto_cr_pending = false;
}

// Enter: a blank at the cursor is edited; on an empty cell a new one is made.
void define_blank(Quorvel& q) {
  DesignerState& d = q.designer;
  if (d.current_blank < 0) {
    int slot = -1;
    const RoomResult room =
        make_room(q.blanks, static_cast<uint16_t>(d.cursor_row), static_cast<uint16_t>(d.cursor_col), 0, &slot);
    if (room != RoomResult::kMade) {
      show_room_refused(q, room);
      return;
    }
    init_new_blank(q.blanks[slot], static_cast<uint16_t>(d.cursor_row), static_cast<uint16_t>(d.cursor_col));
    locate(q);
    if (edit_blank_definition(q) == key::kEsc) {
      locate(q);
      if (d.current_blank >= 0) remove_blank(q, d.current_blank, false);
    }
  } else {
    edit_blank_definition(q);
  }
  draw_grid(q);
}

void remove_cursor_blank(Quorvel& q) {
  if (q.designer.current_blank < 0) {
    beep(q);
    return;
  }
  if (remove_blank(q, q.designer.current_blank, true)) draw_grid(q);
}

// Leaving: a changed layout is saved, and the calculations with it; when the
// save did not run to its end the operator may drop the changes or go on.
bool may_leave(Quorvel& q) {
  if (save_design_changes(q)) return true;
  if (!ask_yes_no(q, msg::kIgnoreChanges, kIgnoreChangesColumn)) {
    q.keys.queued_key = 0;  // an Alt-letter that asked to leave is dropped with the leaving
    return false;
  }
  reload_design_form(q);
  return true;
}

// F9: the custom screen editor works on the layout as stored, so that the
// placements it writes back find the same blanks in the layout database;
// unsaved changes are saved first, and a save that fails keeps it closed.
void open_custom_screen_editor(Quorvel& q) {
  if (!save_design_changes(q)) return;
  custom_screen_editor(q);
  locate(q);
  redraw_layout_screen(q);
}

}  // namespace

bool save_design_changes(Quorvel& q) {
  if (!q.blanks.layout_modified && !q.designer.calcs_modified) return true;
  if (!save_layout(q)) return false;
  if (q.designer.calcs_modified) save_calcs(q, false);
  q.blanks.layout_modified = false;
  q.designer.calcs_modified = false;
  return true;
}

void layout_editor(Quorvel& q) {
  DesignerState& d = q.designer;
  bool insert_mode = false;
  draw_grid(q);
  draw_editor_help(q);
  while (true) {
    locate(q);
    highlight_cursor_blank(q);
    draw_panel(q);
    track_head(q);
    send_spacing(q);
    set_cursor(q, kGridTop, kGridLeft);
    if (insert_mode) {
      insert_cursor(q);
    } else {
      normal_cursor(q);
    }
    uint16_t k = read_key_fresh(q);
    if (d.auto_cr_pending && k != key::kDown) {
      d.head_col = 1;
      d.auto_cr_pending = false;
      track_head(q);
    }
    switch (k) {
      case key::kUp: steps(q, 1, -1); break;
      case key::kDown: steps(q, 1, 1); break;
      case key::kPgUp: steps(q, std::min(kPageLines, d.cursor_row - 1), -1); break;
      case key::kPgDn: steps(q, kPageLines, 1); break;
      case key::kLeft:
        if (step_cursor(q, 0, -1)) track_head(q);
        break;
      case key::kRight:
        if (step_cursor(q, 0, 1)) track_head(q);
        break;
      case key::kHome: move_to(q, d.cursor_row, 1); break;
      case key::kCtrlPgUp: move_to(q, 1, 1); break;
      case key::kCtrlPgDn: {
        const int count = used_blank_count(q.blanks);
        if (count > 0) move_to(q, q.blanks[count - 1].row(), 1);
        break;
      }
      case key::kIns: insert_mode = !insert_mode; break;
      case ' ':
        if (insert_mode) open_column(q);
        break;
      case key::kDel: close_column(q); break;
      case key::kCtrlEnter: open_line(q); break;
      case key::kCtrlBackspace: close_line(q); break;
      case key::kTab: repeat_blank(q); break;
      case key::kEnter: define_blank(q); break;
      case key::kF2: remove_cursor_blank(q); break;
      case key::kF3: switch_printer(q); break;
      case kCustomScreenKey: open_custom_screen_editor(q); break;
      case key::kEsc: break;
      default:
        alt_letter_to_menu(q);
        if (q.keys.last_key == key::kEsc) k = key::kEsc;
        break;
    }
    draw_editor_help(q);
    if (k == key::kEsc && may_leave(q)) break;
  }
  hide_cursor(q);
  q.shell.start_menu = 1;
  q.shell.pending_command = 100;
}

}  // namespace qv
