// Writing the calculation table back to the form's .FEC file, and deleting it.
#include <string>

#include "platform/recman/record_manager.h"
#include "quorvel/calc/calc.h"
#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"
#include "quorvel/ui/screen.h"

namespace qv {

namespace {

std::string_view key_text(const records::BlankKey& k) {
  return {reinterpret_cast<const char*>(k.data()), k.size()};
}

}  // namespace

std::vector<uint8_t> calc_file_specification() {
  return file_specification(static_cast<uint16_t>(records::CalcDef::kSize), 2048, {{1, 3, 0}});
}

void save_calcs(Quorvel& q, bool copy_mode) {
  CalcState& c = q.calc;
  // The definitions go to the current form's file: after a copy that is the
  // new form's, not the source's they were read from.
  c.file_path = calc_file_path(q);
  const std::string& path = c.file_path;
  // A copy starts from an empty file, so every definition can be inserted; a
  // stale file that cannot go would mix its records with the copied ones.
  if (copy_mode) {
    db_close(q, path);
    const int16_t removed = db_remove(q, path);
    if (removed != 0 && removed != platform::recman_status::kFileNotFound) {
      show_message(q, msg::kCalcCreateFailed, removed);
      return;
    }
  }

  records::CalcDef scratch;
  int16_t st = db_open(q, path, scratch.bytes, -1);
  if (st == platform::recman_status::kFileNotFound) {
    db_close(q, path);
    std::vector<uint8_t> spec = calc_file_specification();
    st = db_create(q, path, spec);
    if (st != 0) {
      show_message(q, msg::kCalcCreateFailed, st);
      return;
    }
    st = db_open(q, path, scratch.bytes, -1);
  }
  if (st != 0) {
    db_close(q, path);
    show_message(q, msg::kCalcOpenFailed, st);
    return;
  }
  clear_bottom_line(q);
  put_text(q, 24, 0, attr_prompt(q), "Please wait while the database is being updated...");

  for (records::BlankKey& k : c.calc_removed) {
    if (records::key_empty(k)) continue;
    db_set_buffer(q, path, scratch.bytes);
    if (db_get_equal(q, path, 0, key_text(k)) == 0) db_delete(q, path);
  }
  c.calc_removed.fill({});

  int16_t first_failure = 0;
  auto note = [&](int16_t s) {
    if (s != 0 && first_failure == 0) first_failure = s;
    return s;
  };
  // Stored only once the insert took it.
  auto insert = [&](records::CalcDef& def) {
    const uint8_t before = def.calc_state();
    def.set_calc_state(1);
    db_set_buffer(q, path, def.bytes);
    if (note(db_insert(q, path)) != 0) def.set_calc_state(before);
  };
  for (records::CalcDef& def : c.calc_table) {
    if (def.free()) continue;
    if (def.calc_state() == 2 || copy_mode) {
      insert(def);
    } else if (def.calc_state() == 1) {
      db_set_buffer(q, path, scratch.bytes);
      const int16_t read = db_get_equal(q, path, 0, key_text(def.target()));
      // A stored definition the file lacks is written anew rather than lost.
      if (read == platform::recman_status::kKeyNotFound) {
        insert(def);
        continue;
      }
      if (note(read) != 0) continue;  // no record read: nothing overwritten
      db_set_buffer(q, path, def.bytes);
      note(db_update(q, path));
    }
  }
  clear_bottom_line(q);
  db_close(q, path);
  if (first_failure != 0) show_message(q, msg::kCalcOpenFailed, first_failure);
}

void delete_calc_file(Quorvel& q) {
  db_remove(q, calc_file_path(q));
}

}  // namespace qv
