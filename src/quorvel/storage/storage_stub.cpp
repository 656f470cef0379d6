// Placeholder until the storage layer lands: the record manager is missing.
#include "quorvel/storage/db.h"
#include "quorvel/storage/form_index.h"
#include "quorvel/storage/layout_db.h"
namespace qv {
// Calls on a file all fail, opening and creating with 20 and the others with 3, so a caller that
// checks the status stops at its first call. These are ordinary definitions of the names the real
// storage sources define, so a program can link only one of the two sets.
int16_t db_open(Quorvel&, std::string_view, std::span<uint8_t>, int16_t) { return 20; }
int16_t db_close(Quorvel&, std::string_view) { return 3; }
int16_t db_create(Quorvel&, std::string_view, std::span<uint8_t>) { return 20; }
int16_t db_get_equal(Quorvel&, std::string_view, int16_t, std::string_view) { return 3; }
int16_t db_get_greater(Quorvel&, std::string_view, int16_t, std::string_view) { return 3; }
int16_t db_get_ge(Quorvel&, std::string_view, int16_t, std::string_view) { return 3; }
int16_t db_get_le(Quorvel&, std::string_view, int16_t, std::string_view) { return 3; }
int16_t db_get_first(Quorvel&, std::string_view, int16_t) { return 3; }
int16_t db_get_last(Quorvel&, std::string_view, int16_t) { return 3; }
// Both forms of the call are needed: load_layout() uses the one with a buffer and the one without.
int16_t db_get_next(Quorvel&, std::string_view) { return 3; }
int16_t db_get_next(Quorvel&, std::string_view, std::span<uint8_t>) { return 3; }
int16_t db_get_prev(Quorvel&, std::string_view) { return 3; }
int16_t db_insert(Quorvel&, std::string_view) { return 3; }
int16_t db_insert(Quorvel&, std::string_view, std::span<uint8_t>) { return 3; }
int16_t db_update(Quorvel&, std::string_view) { return 3; }
int16_t db_delete(Quorvel&, std::string_view) { return 3; }
int16_t db_stat(Quorvel&, std::string_view) { return 3; }
int16_t db_get_position(Quorvel&, std::string_view) { return 3; }
int16_t db_get_direct(Quorvel&, std::string_view) { return 3; }
int16_t db_step_next(Quorvel&, std::string_view) { return 3; }
int16_t db_set_buffer(Quorvel&, std::string_view, std::span<uint8_t>) { return 3; }
// Resetting and stopping succeed, since no file is ever open here.
int16_t db_reset(Quorvel&) { return 0; }
int16_t db_stop(Quorvel&) { return 0; }
int16_t open_form_index(Quorvel&) { return 0; }
int16_t create_form_index(Quorvel&) { return 0; }
// Any nonzero status counts as a form not yet in the index, as merge_record() takes it.
int16_t read_form(Quorvel&, std::string_view) { return 4; }
// Nothing is stored: after a save, read_form() still gives 4.
int16_t save_form(Quorvel&) { return 0; }
int16_t delete_form_record(Quorvel&, std::string_view) { return 0; }
void apply_update_file(Quorvel&) {}
bool form_name_acceptable(std::string_view) { return false; }
// The paths in the form index state keep whatever they held.
void form_file_names(Quorvel&) {}
// The blank table is left as it was, count included.
int16_t load_layout(Quorvel&) { return 0; }
}  // namespace qv
