// The custom screen's save: changed placements into the layout database, the
// page marks, and the image into its file.
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/page_mark_file.h"
#include "quorvel/custom_screen/write_failure.h"
#include "quorvel/layout/blank_table.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

bool placement_pending(const BlankTable& table) {
  for (const records::BlankRecord& b : used_blanks(table)) {
    if (b.screen_mark() != 0) return true;
  }
  return false;
}

// Walks the layout database and writes the placement of each blank whose
// placement changed into the record of that blank, found by blank_id (a
// blank's slot moves when blanks are added or removed, so the table and the
// file need not be in step). Only the placement fields change in the
// record. A blank keeps its mark until its record is written, so a placement
// that could not be written is still unsaved.
bool write_back_placements(Quorvel& q) {
  if (!placement_pending(q.blanks)) return true;
  const std::string& path = q.index.layout_path;
  records::BlankRecord record;
  int16_t st = db_open(q, path, record.bytes, -1);
  q.shell.layout_open = false;
  if (st != 0) {
    db_close(q, path);
    show_message(q, msg::kLayoutOpenFailed, st);
    return false;
  }
  int16_t failure = 0;
  for (st = db_get_first(q, path, 0); st == 0 && failure == 0; st = db_get_next(q, path)) {
    if (record.is_layout_header()) continue;
    const int slot = find_by_id(q.blanks, record.blank_id());
    if (slot < 0 || q.blanks[slot].screen_mark() == 0) continue;
    records::BlankRecord& blank = q.blanks[slot];
    record.set_on_custom_screen(blank.on_custom_screen());
    record.set_screen_row(blank.screen_row());
    record.set_screen_col(blank.screen_col());
    record.set_entry_position(blank.entry_position());
    record.set_screen_mark(0);
    failure = db_update(q, path);
    if (failure == 0) blank.set_screen_mark(0);
  }
  db_close(q, path);
  // A blank the file does not hold, or a walk cut short, leaves placements
  // unwritten.
  if (failure == 0 && placement_pending(q.blanks)) failure = st;
  if (failure != 0) {
    show_message(q, msg::kCopiesUpdateFailed, failure);
    return false;
  }
  return true;
}

}  // namespace

bool write_custom_screen(Quorvel& q, bool copy_mode) {
  const std::string form = q.index.current_form_name();
  if (!form_name_acceptable(form)) {
    show_write_failure(q);
    return false;
  }
  bool ok = true;
  if (!copy_mode) ok = write_back_placements(q);
  CustomScreenState& s = q.custom_screen;
  s.file_name = custom_screen_file_name(q.shell.data_dir, form, copy_mode);
  ok = save_page_marks(q) && ok;
  ok = write_custom_screen_image(q, s.file_name) && ok;
  if (ok && !copy_mode) q.layout_save.save_step = 0;
  return ok;
}

}  // namespace qv
