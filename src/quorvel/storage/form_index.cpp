// FORM.FEX: opening (creating it when missing), reading a form by name,
// saving the index record buffer and deleting a form's record.
#include "quorvel/storage/form_index.h"

#include "quorvel/program.h"
#include "quorvel/storage/db.h"
#include "quorvel/storage/file_spec.h"
#include "quorvel/ui/message_numbers.h"
#include "quorvel/ui/messages.h"

namespace qv {

namespace {

constexpr uint16_t kRecordLength = records::FormIndexRecord::kSize;
constexpr uint16_t kPageSize = 2048;

std::span<uint8_t> index_buffer(Quorvel& q) { return q.index.record.bytes; }

}  // namespace

int16_t open_form_index(Quorvel& q) {
  // Read-only opening uses mode -2 and hands back a missing file as an error, without creating
  // one.
  if (q.index.index_read_only) return db_open(q, q.shell.form_index_path, index_buffer(q), -2);
  int16_t st = db_open(q, q.shell.form_index_path, index_buffer(q), -1);
  if (st == platform::recman_status::kFileNotFound) st = create_form_index(q);
  return st;
}

int16_t create_form_index(Quorvel& q) {
  // Key 0 is bytes 1 to 9, unique, so a name can be inserted once. Key 1 is bytes 52 to 57, which
  // may repeat and may change on update.
  std::vector<uint8_t> spec = file_specification(
      kRecordLength, kPageSize,
      {{1, 9, key_flags::kUnique},
       {52, 6, key_flags::kDuplicates | key_flags::kModifiable}});
  const std::string& path = q.shell.form_index_path;
  if (int16_t st = db_create(q, path, spec); st != 0) return st;
  if (int16_t st = db_open(q, path, index_buffer(q), -1); st != 0) return st;
  if (int16_t st = db_close(q, path); st != 0) return st;
  return db_open(q, path, index_buffer(q), -1);
}

int16_t read_form(Quorvel& q, std::string_view name) {
  return db_get_equal(q, q.shell.form_index_path, 0, name);
}

int16_t save_form(Quorvel& q) {
  const std::string& path = q.shell.form_index_path;
  if (q.shell.index_state == 1) {
    if (int16_t st = db_insert(q, path); st != 0) {
      show_message(q, msg::kIndexAddFailed, st);
      return st;
    }
    // Set before the read-back, so the next save updates the stored record even if that read
    // fails. A failed insert leaves the state at 1.
    q.shell.index_state = 2;
  } else {
    if (int16_t st = db_update(q, path); st != 0) {
      show_message(q, msg::kIndexReviseFailed, st);
      return st;
    }
  }
  // Refills the buffer from the file and makes the saved record current, which the next Update
  // needs.
  int16_t st = read_form(q, q.index.current_form_name());
  if (st != 0) show_message(q, msg::kNoFormIndexEntry, st);
  return st;
}

int16_t delete_form_record(Quorvel& q, std::string_view name) {
  // Delete acts on the current record, so the form is read first; this overwrites the index record
  // buffer.
  if (int16_t st = read_form(q, name); st != 0) return st;
  return db_delete(q, q.shell.form_index_path);
}

}  // namespace qv
