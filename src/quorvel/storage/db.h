#pragma once
// The database call layer: every database is named by its file name; this
// layer keeps the 11-slot table of open files and returns the record
// manager's status (0 success; 3 when the name is not open or no slot is free).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qv {

struct Quorvel;

int16_t db_open(Quorvel& q, std::string_view name, std::span<uint8_t> buffer, int16_t mode);
int16_t db_close(Quorvel& q, std::string_view name);
int16_t db_create(Quorvel& q, std::string_view name, std::span<uint8_t> specification);
// Keys are copied as strings: cut at the first NUL, zero-padded.
int16_t db_get_equal(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key);
int16_t db_get_greater(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key);
int16_t db_get_ge(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key);
int16_t db_get_le(Quorvel& q, std::string_view name, int16_t key_number, std::string_view key);
int16_t db_get_first(Quorvel& q, std::string_view name, int16_t key_number);
int16_t db_get_last(Quorvel& q, std::string_view name, int16_t key_number);
int16_t db_get_next(Quorvel& q, std::string_view name);
int16_t db_get_next(Quorvel& q, std::string_view name, std::span<uint8_t> buffer);
int16_t db_get_prev(Quorvel& q, std::string_view name);
int16_t db_insert(Quorvel& q, std::string_view name);
int16_t db_insert(Quorvel& q, std::string_view name, std::span<uint8_t> buffer);
int16_t db_update(Quorvel& q, std::string_view name);
int16_t db_delete(Quorvel& q, std::string_view name);
int16_t db_stat(Quorvel& q, std::string_view name);
int16_t db_get_position(Quorvel& q, std::string_view name);
int16_t db_get_direct(Quorvel& q, std::string_view name);
int16_t db_step_next(Quorvel& q, std::string_view name);
// Where an open file stands: its current record and the key its Next and
// Previous follow, for a caller that reads other records of the file and
// must then stand where it stood (so that Update still changes that record).
struct DbPlace {
  std::array<uint8_t, 4> position{};
  int16_t key_number = 0;
  bool held = false;  // false: the file stood on no record
};
// Notes where `name` stands. Get Position answers in the data buffer, whose
// first four bytes it overwrites: keep them aside first if they matter.
DbPlace db_note_place(Quorvel& q, std::string_view name);
// Reads the noted record again (into the data buffer) along the noted key.
// 0, or the record manager's status (43 when the record is gone).
int16_t db_return_to_place(Quorvel& q, std::string_view name, const DbPlace& place);
int16_t db_set_buffer(Quorvel& q, std::string_view name, std::span<uint8_t> buffer);
int16_t db_reset(Quorvel& q);
// One transaction across the writes of every file until End: stored together
// at End, none of them after Abort (or a Close, Reset or Stop meanwhile).
int16_t db_begin_transaction(Quorvel& q);
int16_t db_end_transaction(Quorvel& q);
int16_t db_abort_transaction(Quorvel& q);
// Deletes a database file that is not open, with its side files; 85 while open.
int16_t db_remove(Quorvel& q, std::string_view name);
// Whether a database could be replaced now: 0 when no program has it open,
// 85 while one has, 12 when it is missing.
int16_t db_check_alone(Quorvel& q, std::string_view name);
int16_t db_stop(Quorvel& q);

}  // namespace qv
