// The per-form file names and loading the layout database into the blank
// table.
#include "quorvel/storage/layout_db.h"

#include "quorvel/layout/custom_placements.h"
#include "quorvel/layout/layout_values.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

std::span<uint8_t> slot_buffer(Quorvel& q, int i) { return q.blanks[i].bytes; }

}  // namespace

void form_file_names(Quorvel& q) {
  const std::string base = q.shell.data_dir + q.index.current_form_name();
  q.index.layout_path = base + ".FEL";
  q.index.copies_path = base + ".FE";
  q.index.pagemark_path = base + ".FEP";
}

int16_t open_layout(Quorvel& q) {
  int16_t st = db_open(q, q.index.layout_path, slot_buffer(q, 0), -1);
  q.shell.layout_open = st == 0;
  return st;
}

int16_t load_layout(Quorvel& q) {
  const std::string& path = q.index.layout_path;
  BlankTable& table = q.blanks;
  db_set_buffer(q, path, slot_buffer(q, 0));
  int16_t st = db_get_first(q, path, 0);
  if (st == 0 && table[0].is_layout_header()) st = db_get_next(q, path);

  int count = 0;
  while (st == 0 && count < kMaxBlanks) {
    show_progress(q, count, 0, 0);
    st = db_get_next(q, path, slot_buffer(q, count + 1));
    ++count;
  }
  table.blank_count = static_cast<int16_t>(count);
  set_end_marker(table);
  number_key_blanks(table);
  // A layout supplied without places has its values where creating the
  // copies database put them: every editor of it must see the same places.
  place_unplaced_values(table);
  // A stored placement outside the custom screen, or entry positions that
  // repeat, would send entry or printing outside the screen or past a blank.
  q.entry.entry_count = settle_custom_placements(table, q.entry.entry_order);

  db_close(q, path);
  q.shell.layout_open = false;
  const bool complete = st == 0 || st == platform::recman_status::kEndOfFile;
  return complete ? 0 : st;
}

bool read_current_layout(Quorvel& q) {
  int16_t st = q.shell.layout_open ? 0 : open_layout(q);
  if (st == 0) st = load_layout(q);
  if (st == 0) return true;
  show_message(q, msg::kLayoutOpenFailed, st);
  db_close(q, q.index.layout_path);
  q.shell.layout_open = false;
  clear_table(q.blanks);
  return false;
}

}  // namespace qv
