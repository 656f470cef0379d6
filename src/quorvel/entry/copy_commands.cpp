// Save, Add and Erase of the copy menu.
#include <cstdint>
#include <string>

#include "platform/recman/record_manager.h"
#include "quorvel/calc/calc.h"
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/keys.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr int kDeleteEntryColumn = 26;

}  // namespace

bool apply_copy_limit(Quorvel& q) {
  const long limit = copy_limit(q);
  if (limit < 1) return false;
  const std::string& path = q.index.copies_path;
  int16_t st = db_stat(q, path);
  if (st != 0) {
    show_message(q, msg::kCopiesUpdateFailed, st);
    return false;
  }
  if (platform::stat_record_count(q.copy.bytes) <= static_cast<uint32_t>(limit) + 1) return false;
  st = db_delete(q, path);
  if (st != 0) show_message(q, msg::kCopyDeleteFailed, st);
  return st == 0;
}

namespace {

// Save stays on the copy menu, so the new copy that replaces one the file did
// not keep is drawn here, as opening the copies draws it: the screen must not
// go on showing values that were not saved.
void show_new_copy(Quorvel& q) {
  new_copy_from_defaults(q);
  q.entry.display_only = true;
  run_entry(q);
}

// Another program saved or erased the copy since it was read here: the
// operator is told, and the copy as stored replaces the one on screen, so the
// next Save starts from what the other program saved instead of overwriting
// it unseen.
void show_stored_copy(Quorvel& q, int16_t status) {
  show_message(q, msg::kCopyChangedElsewhere, status);
  const std::string& path = q.index.copies_path;
  int16_t st = db_get_position(q, path);
  if (st == 0) st = db_get_direct(q, path);
  if (st != 0) {
    show_new_copy(q);
    return;
  }
  q.entry.display_only = true;
  run_entry(q);
}

}  // namespace

void save_copy(Quorvel& q) {
  const std::string& path = q.index.copies_path;
  // A copy that reached Save without passing through entry is never stored stale.
  if (!q.entry.pattern_entry) run_all_calculations(q);
  if (!q.shell.defaults_mode) q.copy.set_stamp(date_stamp(q));

  if (q.shell.copy_state == 2) {
    int16_t st = db_update(q, path);
    if (st == platform::recman_status::kRecordChanged) {
      show_stored_copy(q, st);
      return;
    }
    if (st != 0) {
      show_message(q, msg::kCopyReviseFailed, st);
      return;
    }
  } else {
    int16_t st = db_insert(q, path);
    if (st != 0) {
      show_message(q, msg::kCopyAddFailed, st);
      return;
    }
    if (apply_copy_limit(q)) {
      show_new_copy(q);
      return;
    }
  }

  // Read the stored record back by its position: the copy on screen is then
  // exactly what the file holds.
  q.shell.copy_state = 2;
  int16_t st = db_get_position(q, path);
  if (st == 0) st = db_get_direct(q, path);
  if (st != 0) show_new_copy(q);
}

void add_copy(Quorvel& q) {
  q.shell.defaults_mode = false;
  q.shell.locate_mode = false;
  new_copy_from_defaults(q);
  run_entry(q);
}

void erase_copy(Quorvel& q) {
  if (q.shell.copy_state != 2) return;
  if (!ask_yes_no(q, msg::kDeleteEntry, kDeleteEntryColumn)) return;
  if (!q.shell.defaults_mode) {
    int16_t st = db_delete(q, q.index.copies_path);
    if (st == platform::recman_status::kRecordChanged) {
      show_stored_copy(q, st);
      return;
    }
    if (st != 0) {
      show_message(q, msg::kCopyDeleteFailed, st);
      return;
    }
  }
  add_copy(q);
}

}  // namespace qv
