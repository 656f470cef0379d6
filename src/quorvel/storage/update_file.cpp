// Merging FORM.UPD into FORM.FEX at start-up: every update record replaces
// the form of its name or adds it. The file is deleted only when every record
// was merged, so nothing it carries is lost. FORM.UPD is always a file in the
// data directory, also when the catalog is on a server: forms arrive as files.
#include <string>
#include <vector>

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

// FORM.UPD read through a record manager of its own on the data directory's
// files, each record merged into the server's catalog.
void apply_update_file_to_server(Quorvel& q, const std::string& path) {
  platform::RecordManager files(q.machine.fs());
  platform::PositionBlock block;
  records::FormIndexRecord& update = q.index.update_record;
  std::vector<uint8_t> name(path.begin(), path.end());
  name.push_back(0);
  std::vector<uint8_t> key(records::FormIndexRecord::kNameSize + 1, 0);
  if (files.call(platform::recman_op::kOpen, block, update.bytes, name, -1) != 0) return;
  bool all_merged = true;
  int16_t st = files.call(platform::recman_op::kGetFirst, block, update.bytes, key, 0);
  while (st == 0) {
    const records::FormIndexRecord record = update;
    if (!merge_record(q, record)) all_merged = false;
    st = files.call(platform::recman_op::kGetNext, block, update.bytes, key, 0);
  }
  files.call(platform::recman_op::kClose, block, update.bytes, key, 0);
  // As on files: a file that cannot be removed is merged again next time,
  // which replaces the same forms with the same records.
  if (all_merged && st == platform::recman_status::kEndOfFile) files.remove(path);
}

}  // namespace

void apply_update_file(Quorvel& q) {
  const std::string path = q.shell.data_dir + "FORM.UPD";
  if (q.machine.recman().on_server()) {
    apply_update_file_to_server(q, path);
    return;
  }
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
