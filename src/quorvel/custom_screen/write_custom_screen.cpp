// The custom screen's save: changed placements into the layout database, the
// page marks, and the image into its file.
#include "quorvel/custom_screen/custom_screen.h"
#include "quorvel/custom_screen/page_mark_file.h"
#include "quorvel/custom_screen/write_failure.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

// The fifth byte of key 0 (the blank_id) is 0 in every blank's record.
constexpr std::size_t kIdLastByte = records::BlankRecord::kBlankId + 4;

int16_t next_blank_record(Quorvel& q, const std::string& path, const records::BlankRecord& record) {
  int16_t st;
  do {
    st = db_get_next(q, path);
  } while (st == 0 && record.bytes[kIdLastByte] != 0);
  return st;
}

bool placement_pending(const BlankTable& table) {
  for (const records::BlankRecord& b : used_blanks(table)) {
    if (b.screen_mark() != 0) return true;
  }
  return false;
}

// Walks the blank table and the layout database together in key order and
// writes each blank whose placement changed over its record, clearing its
// mark. A blank keeps its mark until its record is written, so a placement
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
  st = db_get_first(q, path, 0);
  if (st == 0 && record.type() == records::BlankRecord::kHeaderMark) st = next_blank_record(q, path, record);
  int16_t failure = 0;
  for (records::BlankRecord& blank : used_blanks(q.blanks)) {
    if (st != 0) break;
    if (blank.screen_mark() != 0) {
      record.bytes = blank.bytes;
      record.set_screen_mark(0);
      failure = db_update(q, path);
      if (failure != 0) break;
      blank.set_screen_mark(0);
    }
    st = next_blank_record(q, path, record);
  }
  db_close(q, path);
  // A file that ran out before the table did leaves placements unwritten.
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
