// The form's files that a layout save rewrites must be the saving program's
// alone: another program using the form meanwhile would go on reading and
// writing its copies with the blanks where they were.
#include "platform/recman/record_manager.h"
#include "quorvel/designer/save_layout_steps.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

bool form_files_alone(Quorvel& q, bool copies_too) {
  constexpr int16_t kInUse = platform::recman_status::kFileLocked;
  if (copies_too) {
    if (int16_t st = db_check_alone(q, q.index.copies_path); st == kInUse) {
      show_message(q, msg::kCopiesCreateFailed, st);
      return false;
    }
  }
  if (int16_t st = db_check_alone(q, q.index.layout_path); st == kInUse) {
    show_message(q, msg::kLayoutCreateFailed, st);
    return false;
  }
  return true;
}

}  // namespace qv
