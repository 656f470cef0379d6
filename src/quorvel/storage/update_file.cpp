// Merging FORM.UPD into FORM.FEX at start-up: every update record replaces
// the form of its name or adds it. The file is deleted only when every record
// was merged, so nothing it carries is lost.
#include <string>

#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

// Saves one update record into the form index; false when it was not merged.
bool merge_record(Quorvel& q, const records::FormIndexRecord& update) {
  std::string name = update.name();
  if (!form_name_acceptable(name)) {
    show_message(q, msg::kIndexAddFailed, platform::recman_status::kInvalidFileName);
    return false;
  }
  q.shell.index_state = read_form(q, name) == 0 ? 2 : 1;
  q.index.record = update;
  q.index.current_form.fill(0);
  name.copy(q.index.current_form.data(), q.index.current_form.size() - 1);
  return save_form(q) == 0;
}

}  // namespace

void apply_update_file(Quorvel& q) {
  const std::string path = q.shell.data_dir + "FORM.UPD";
  records::FormIndexRecord& update = q.index.update_record;
  if (db_open(q, path, update.bytes, -1) != 0) {
    // No update file (normally status 12): give the slot back.
    db_close(q, path);
    return;
  }
  int16_t st = db_get_ge(q, path, 0, "");
  if (st != 0) {
    db_close(q, path);
    return;
  }
  bool all_merged = true;
  while (st == 0) {
    if (!merge_record(q, update)) all_merged = false;
    st = db_get_next(q, path);
  }
  db_close(q, path);
  if (all_merged && st == platform::recman_status::kEndOfFile) db_remove(q, path);
}

}  // namespace qv
