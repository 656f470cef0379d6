// The Default command: the form's default copy, whose values pre-fill every
// new copy, loaded for editing.
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/ui/editors.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

constexpr int kPromptRow = 24;
constexpr int kAnswerColumn = 61;

}  // namespace

void edit_defaults(Quorvel& q) {
  q.shell.locate_mode = false;

  show_prompt(q, msg::kEditDefaults);
  char answer[2] = {'Y', 0};
  edit_line(q, kPromptRow, kAnswerColumn, attr_prompt(q), 1, '_', attr_prompt(q), answer);
  clear_bottom_line(q);

  if (answer[0] == 'Y' || answer[0] == 'y') {
    q.shell.copy_state = 2;
    q.shell.defaults_mode = true;
    if (load_default_copy(q) != 0) {
      // An empty default copy: the next Save inserts it.
      q.copy.set_stamp(kDefaultStamp);
      q.shell.copy_state = 1;
    }
  }
  run_entry(q);
}

}  // namespace qv
