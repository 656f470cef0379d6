#pragma once
// Changing the blank table in place: where the designer's cursor stands,
// opening and closing a slot, and moving blanks with their references.
#include <cstdint>
#include <span>
#include <vector>

#include "quorvel/layout/blank_table.h"

namespace qv {

// The largest column a blank may reach: column + length never exceeds it.
constexpr int kColumnLimit = 1000;

// Table positions around the cursor; -1 when there is none.
struct CursorBlanks {
  int16_t current = -1;  // the blank starting exactly at the cursor
  int16_t next = -1;     // the first blank after the cursor in table order
  int16_t prev = -1;     // the last blank before the cursor in table order
};
CursorBlanks locate_cursor(const BlankTable& table, uint16_t row, uint16_t column);

enum class RoomResult {
  kMade,
  kOccupied,   // a blank starts at or covers the cursor, or the template does not fit
  kTableFull,  // 599 blanks already
};
// Opens a slot for a new blank at (row, column), before the next blank;
// `template_length` (> 0) must also fit before the next blank on the row.
// On success `*position` is the new slot (its record is not initialised).
RoomResult make_room(BlankTable& table, uint16_t row, uint16_t column, int template_length, int* position);

// Takes the blank at `position` out of the table. Pull and duplicate blanks
// that depend on it become keyboard blanks first.
void remove_blank_slot(BlankTable& table, int position);

struct BlankMove {
  int position;
  uint16_t row;
  uint16_t column;
};
struct MovedBlank {
  int position;
  records::BlankId old_id;
};
// Moves every listed blank at once: each gets its new place and id, then the
// duplicate and pull references of this form follow through one old -> new
// map, so a reference that named a moved blank names the same blank after
// the move even when another moved blank takes its old place. Returns the
// blanks moved with their old ids. The moves must keep table order.
std::vector<MovedBlank> move_blanks(BlankTable& table, std::span<const BlankMove> moves);
// One blank moved (`move_blanks` with one move); returns its old id.
records::BlankId set_position(BlankTable& table, int position, uint16_t row, uint16_t column);

}  // namespace qv
