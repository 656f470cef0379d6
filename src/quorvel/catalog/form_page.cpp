// Drawing a page of the form list from FORM.FEX, forward from a name,
// backward from the current record, or the last page.
#include "quorvel/catalog/catalog.h"
#include "quorvel/catalog/form_rows.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

// Draws up to count + 1 forms, or a single one when count is 1, and returns the last read's
// status. A page cut short by the end of the index therefore returns nonzero although its rows
// were drawn.
int16_t show_page(Quorvel& q, int first_row, int count, PageDirection direction, std::string_view start_name) {
  const std::string& index = q.shell.form_index_path;
  if (q.shell.index_state == 0) {
    if (int16_t st = open_form_index(q); st != 0) {
      show_message(q, msg::kIndexOpenFailed, st);
      return st;
    }
    q.shell.index_state = 2;
  }

  const bool forward = direction == PageDirection::kForward;
  int16_t st = 0;
  // These moves continue from the current index position, so the caller must first find the form
  // at the edge of the list.
  if (count == 1 || direction == PageDirection::kBackward) {
    st = forward ? db_get_next(q, index) : db_get_prev(q, index);
    if (st != 0) return st;
    // Scrolling waits for a successful read, so the list stays still at either end.
    scroll_form_rows(q, forward);
  } else if (forward) {
    st = db_get_ge(q, index, 0, start_name);
  } else {
    st = db_get_last(q, index, 0);
  }

  int drawn = 0;
  for (int i = 0; i <= count && st == 0; ++i) {
    // Going backward, each record enters at row 4 and pushes the later ones down, which leaves
    // them in ascending order.
    draw_form_row(q, forward ? first_row + i : kFirstFormRow);
    ++drawn;
    if (count == 1 || i == count) break;
    if (forward) {
      st = db_get_next(q, index);
    } else {
      st = db_get_prev(q, index);
      if (st == 0) scroll_form_rows(q, false);
    }
  }
  // For a single forward row at 20 this asks to clear from 21, which clear_form_rows ignores.
  if (forward && drawn < count + 1) clear_form_rows(q, first_row + drawn);
  return st;
}

}  // namespace qv
