/*
 * Edits the blank table in place while its used slots stay in row-then-column order, closed by a
 * marker slot of length -1. The cursor search tells the insertion which neighbours to check and
 * where the new slot goes. Insertion and removal shift the slots in between, marker included, then
 * store the new count and set the marker from it. A blank's id follows from its row and column, so
 * moving a blank also rewrites the references that held its old id.
 */
#include "quorvel/layout/blank_edit.h"

#include <algorithm>
#include <map>

namespace qv {

using records::BlankId;
using records::BlankRecord;

namespace {

// Slots move field by field with every field but screen_mark, which belongs
// to the slot and not to the blank that passes through it.
void move_slot(BlankRecord& to, const BlankRecord& from) {
  // The copy below replaces every byte of the slot, so the slot's own mark is read first and put
  // back afterwards.
  const uint8_t mark = to.screen_mark();
  to.bytes = from.bytes;
  to.set_screen_mark(mark);
}

}  // namespace

// A linear scan stops at the first blank not before the cursor. With blanks at (2,5), (2,20) and
// (4,1) and the cursor at (2,6), it stops at 1, giving prev 0, next 1 and no current. Stopping at
// 0 makes prev -1.
CursorBlanks locate_cursor(const BlankTable& table, uint16_t row, uint16_t column) {
  CursorBlanks at;
  const int end = used_blank_count(table);
  int i = 0;
  while (i < end && (table[i].row() < row || (table[i].row() == row && table[i].column() < column))) ++i;
  at.prev = static_cast<int16_t>(i - 1);
  if (i < end && table[i].row() == row && table[i].column() == column) {
    at.current = static_cast<int16_t>(i);
    ++i;
  }
  if (i < end) at.next = static_cast<int16_t>(i);
  return at;
}

RoomResult make_room(BlankTable& table, uint16_t row, uint16_t column, int template_length, int* position) {
  const CursorBlanks at = locate_cursor(table, row, column);
  if (at.current >= 0) return RoomResult::kOccupied;
  if (at.prev >= 0) {
    const BlankRecord& prev = table[at.prev];
    // The end is exclusive: a blank at column 5 of length 3 covers 5 to 7, so column 8 is free.
    if (prev.row() == row && prev.column() + prev.length() > column) return RoomResult::kOccupied;
  }
  const int count = used_blank_count(table);
  if (count >= kMaxBlanks) return RoomResult::kTableFull;
  if (template_length > 0 && at.next >= 0) {
    const BlankRecord& next = table[at.next];
    if (next.row() == row && next.column() < column + template_length) return RoomResult::kOccupied;
  }
  const int slot = at.next >= 0 ? at.next : count;
  // From the end marker down to the new slot, each slot one up.
  for (int i = count; i >= slot; --i) move_slot(table[i + 1], table[i]);
  // The count goes first, because set_end_marker uses it to find the marker's slot.
  table.blank_count = static_cast<int16_t>(count + 1);
  set_end_marker(table);
  *position = slot;
  return RoomResult::kMade;
}

void remove_blank_slot(BlankTable& table, int position) {
  const int count = used_blank_count(table);
  if (position < 0 || position >= count) return;
  const BlankRecord& gone = table[position];
  // Dependants are looked for only when the blank is flagged 'R'. This must happen before the
  // shift, while the slot still holds the blank being removed.
  if (gone.ref_flag() == 'R') {
    const BlankId id = gone.blank_id();
    for (auto& blank : used_blanks(table)) {
      const bool pull = blank.origin() == 'P' && blank.source_ref() == id;
      const bool duplicate = blank.origin() == 'D' && blank.target_ref() == id;
      if (pull || duplicate) {
        blank.clear_reference_area();
        blank.set_origin('E');
      }
    }
  }
  // The last step copies slot `count`, the end marker, down onto the last used slot.
  for (int i = position; i < count; ++i) move_slot(table[i], table[i + 1]);
  table.blank_count = static_cast<int16_t>(count - 1);
  set_end_marker(table);
}

// Ids change in a first pass and references in a second, each looked up once. If (5,10) goes to
// (6,10) and (6,10) to (7,10), a reference to (5,10) becomes (6,10) and is not carried on to
// (7,10).
std::vector<MovedBlank> move_blanks(BlankTable& table, std::span<const BlankMove> moves) {
  std::vector<MovedBlank> moved;
  moved.reserve(moves.size());
  std::map<BlankId, BlankId> renamed;
  for (const BlankMove& m : moves) {
    BlankRecord& blank = table[m.position];
    const BlankId old_id = blank.blank_id();
    blank.set_row(m.row);
    blank.set_column(m.column);
    // The id is derived from the position, so it is recomputed only after both row and column are
    // set.
    blank.recompute_blank_id();
    renamed[old_id] = blank.blank_id();
    moved.push_back({m.position, old_id});
  }
  for (auto& blank : used_blanks(table)) {
    if (blank.origin() == 'D') {
      if (auto it = renamed.find(blank.target_ref()); it != renamed.end()) blank.set_target_ref(it->second);
    } else if (blank.origin() == 'P') {
      if (auto it = renamed.find(blank.source_ref()); it != renamed.end()) blank.set_source_ref(it->second);
    }
  }
  if (!moves.empty()) table.layout_modified = true;
  return moved;
}

BlankId set_position(BlankTable& table, int position, uint16_t row, uint16_t column) {
  const BlankMove one{position, row, column};
  // One move gives exactly one entry, so front() has an element to return.
  return move_blanks(table, std::span<const BlankMove>(&one, 1)).front().old_id;
}

}  // namespace qv
