// The Use command: choose a form, load its layout, page marks and
// calculations, open its copies and draw the new copy.
#include "quorvel/calc/calc.h"
#include "quorvel/catalog/catalog.h"
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

// The status shown when the stored layout would let values overlap.
constexpr int16_t kStatusDamagedLayout = 2;

// Leaves nothing of the form in use: its layout and copies are closed and
// the blank table emptied, so no later command works on a refused layout.
void drop_form(Quorvel& q) {
  db_close(q, q.index.layout_path);
  db_close(q, q.index.copies_path);
  q.shell.layout_open = false;
  q.shell.copy_state = 0;
  clear_table(q.blanks);
  q.copy.clear();
}

bool load_form_layout(Quorvel& q) {
  if (read_current_layout(q)) return true;
  drop_form(q);
  return false;
}

}  // namespace

void use_form(Quorvel& q) {
  // Over the designer's screen the form list is not showing: it is drawn
  // before a form is chosen on it.
  if (q.shell.pending_command == kDesignerCommand) show_form_list(q);
  q.shell.start_menu = 1;
  q.shell.pending_command = 1;

  if (select_form(q, q.index.current_form.data(), kPurposeUse) != key::kEnter) return;
  if (int16_t st = read_form(q, q.index.current_form_name()); st != 0) {
    show_message(q, msg::kNoFormIndexEntry, st);
    return;
  }
  q.shell.index_state = 2;

  form_file_names(q);
  if (!load_form_layout(q)) return;
  load_page_marks(q);
  load_calculations(q);
  clear_bottom_line(q);

  open_copies(q);
  if (q.shell.copy_state == 0) return;
  if (!check_layout_values(q.blanks)) {
    show_message(q, msg::kLayoutOpenFailed, kStatusDamagedLayout);
    drop_form(q);
    return;
  }

  if (q.index.record.custom_screen() == 1 && q.entry.entry_count > 0) load_custom_screen(q);
  q.entry.display_only = true;
  run_entry(q);
}

}  // namespace qv
