// Steps 6 and 7 of saving a layout: the end-of-form line of a continuous
// form, then the form's catalog record.
#include "quorvel/designer/layout_editor_parts.h"
#include "quorvel/designer/save_layout_steps.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int16_t kStepCatalog = 7;
constexpr int kEndOfFormQuestionColumn = 39;

// The editor's grid under the prompt: Up (not above line 1) and Down move
// the cursor a line, the print head following while the printer is on;
// Enter makes the cursor's line the end-of-form line, Esc leaves it as it was.
void choose_end_of_form(Quorvel& q) {
  draw_grid(q);
  for (;;) {
    show_prompt(q, msg::kPositionEndOfForm);
    track_head(q);
    const uint16_t k = read_key(q);
    if (k == key::kUp) step_cursor(q, -1, 0);
    if (k == key::kDown) step_cursor(q, 1, 0);
    if (k == key::kEnter) {
      q.index.record.set_form_length(static_cast<uint16_t>(q.designer.cursor_row));
      break;
    }
    if (k == key::kEsc) break;
  }
  clear_bottom_line(q);
}

}  // namespace

bool save_step_end_of_form(Quorvel& q) {
  if (q.index.record.feed_type() == 'C' && !q.layout_save.copying_form &&
      ask_yes_no(q, msg::kSetEndOfForm, kEndOfFormQuestionColumn)) {
    choose_end_of_form(q);
  }
  q.layout_save.save_step = kStepCatalog;
  return true;
}

bool save_step_catalog(Quorvel& q) {
  const std::string& index = q.shell.form_index_path;
  // The catalog may have been read elsewhere since the form was loaded: the
  // update changes the record the record manager stands on, so it is found
  // again by name first, and the record being saved put back over it.
  const records::FormIndexRecord record = q.index.record;
  int16_t st = db_open(q, index, q.index.record.bytes, -1);
  q.index.record = record;
  if (st != 0) {
    show_message(q, msg::kIndexOpenFailed, st);
    return false;
  }
  if (q.shell.index_state != 1) {
    st = read_form(q, record.name());
    q.index.record = record;
    if (st != 0) {
      show_message(q, msg::kIndexReviseFailed, st);
      return false;
    }
  }
  if (save_form(q) != 0) return false;
  q.layout_save.save_step = 0;
  q.layout_save.copying_form = false;
  return true;
}

}  // namespace qv
