// Saving a copied form and what a successful copy leads to.
#include "quorvel/designer/form_copy_common.h"

#include <cstring>
#include <string>

#include "quorvel/calc/calc.h"
#include "quorvel/designer/design_form.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/designer/form_files.h"
#include "quorvel/designer/layout_editor.h"
#include "quorvel/designer/save_layout.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

// Nothing of a copy that failed stays under the new name.
void remove_failed_copy(Quorvel& q, const std::string& name) {
  remove_form_files(q, q.shell.data_dir, name);
  const records::FormIndexRecord kept = q.index.record;
  if (read_form(q, name) == 0) delete_form_record(q, name);
  q.index.record = kept;
}

}  // namespace

bool load_copy_source(Quorvel& q) {
  if (!read_current_layout(q)) return false;
  load_calculations(q);
  return true;
}

bool define_and_save_copy(Quorvel& q, uint16_t& last_key) {
  last_key = new_form_row(q);
  if (last_key == key::kEsc) return false;
  const std::string name = q.index.current_form_name();
  // The name is in no catalog record: any file of that name is left over
  // and would be taken for part of the new form.
  remove_form_files(q, q.shell.data_dir, name);
  if (!save_layout(q)) {
    remove_failed_copy(q, name);
    return false;
  }
  save_calcs(q, true);

  // The cursor stands after the question's text (which starts at column 1).
  const int after_text = 1 + static_cast<int>(std::strlen(message_text(msg::kEditFormLayout)));
  if (!ask_yes_no(q, msg::kEditFormLayout, after_text)) return false;
  // The new form becomes current as Use makes it.
  if (!open_design_form(q, name)) return false;
  open_layout_screen(q);
  layout_editor(q);
  return true;
}

}  // namespace qv
