/*
 * Switches the designer to a stored form, or returns it to that form's stored state. Opening a
 * form sets the catalog record, current name and file names before its layout, page marks and
 * calculations are loaded; reloading repeats only the layout and the calculations.
 */
#include "quorvel/designer/design_form.h"

#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

bool open_design_form(Quorvel& q, std::string_view name) {
  // Copied first because the view may point into current_form, which is zeroed below before the
  // name is written to it.
  const std::string wanted(name);
  if (int16_t st = read_form(q, wanted); st != 0) {
    show_message(q, msg::kNoFormIndexEntry, st);
    return false;
  }
  std::fill(q.index.current_form.begin(), q.index.current_form.end(), '\0');
  std::copy_n(wanted.begin(), std::min(wanted.size(), q.index.current_form.size() - 1), q.index.current_form.begin());
  q.shell.index_state = 2;
  form_file_names(q);
  if (!read_current_layout(q)) return false;
  load_page_marks(q);
  load_calculations(q);
  q.blanks.layout_modified = false;
  q.layout_save.save_step = 0;
  q.designer.calcs_modified = false;
  return true;
}

void reload_design_form(Quorvel& q) {
  db_close(q, q.index.layout_path);
  q.shell.layout_open = false;
  clear_table(q.blanks);
  if (read_current_layout(q)) load_calculations(q);
  q.blanks.layout_modified = false;
  q.layout_save.save_step = 0;
  q.designer.calcs_modified = false;
}

}  // namespace qv
