// Delete: a form's catalog record and every file of the form.
#include <string>

#include "quorvel/catalog/catalog.h"
#include "quorvel/designer/form_copy.h"
#include "quorvel/designer/form_files.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int kQuestionColumn = 26;

void delete_chosen_form(Quorvel& q) {
  const std::string name = q.index.current_form_name();
  form_file_names(q);
  if (!ask_yes_no(q, msg::kDeleteEntry, kQuestionColumn)) return;
  // Nothing of the form may stay open while its files go.
  db_close(q, q.index.layout_path);
  db_close(q, q.index.copies_path);
  q.shell.layout_open = false;
  q.shell.copy_state = 0;
  if (int16_t st = delete_form_record(q, name); st != 0) {
    show_message(q, msg::kIndexReviseFailed, st);
    return;
  }
  if (int16_t st = remove_form_files(q, q.shell.data_dir, name); st != 0) {
    show_message(q, msg::kCloseFailed, st);
  }
}

}  // namespace

void delete_form(Quorvel& q) {
  // The form is chosen on the list as it is now: whatever the screen showed
  // before (the designer's grid, a copy) names no form.
  show_form_list(q);
  if (q.index.current_form[0] == ' ' ||
      select_form(q, q.index.current_form.data(), kPurposeDelete) == key::kEnter) {
    if (read_form(q, q.index.current_form_name()) == 0) delete_chosen_form(q);
  }
  // The form list drawn below empties the blank table: the designer has no
  // layout left to return to.
  if (q.shell.pending_command == kDesignerCommand) q.shell.pending_command = 0;
  show_form_list(q);
}

}  // namespace qv
