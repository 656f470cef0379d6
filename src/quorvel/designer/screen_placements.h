#pragma once
// The placements of the form's blanks on the custom screen: the cells they
// hold in the image, the entry order, and putting them back as stored.
#include <cstdint>

namespace qv {

struct Quorvel;

// Entry positions 1..n from the placed blanks: in the order of their stored
// entry_position, a position that is 0, out of range or taken twice going
// after the others in table order; every blank whose position changes gets
// it and its screen_mark.
void rebuild_entry_order(Quorvel& q);

// The blank at table position `slot` placed at the editor's cursor as the
// last in entry order, its cells "_" in the field colour. False (nothing
// changed) when it does not fit: past column 135 or over another blank.
bool place_blank_at_cursor(Quorvel& q, int slot);
bool blank_fits_at(const Quorvel& q, int row, int col, int length);

// The blank at table position `slot` taken off the screen: its cells become
// spaces (their colours stay) and the blanks after it in entry order move up.
void take_blank_off(Quorvel& q, int slot);

// The blank at entry position `from` put in front of the blank at position
// `before`; the blanks between shift by one.
void move_in_entry_order(Quorvel& q, int from, int before);

// Every blank whose placement the editor changed takes its placement fields
// (and only those) back from the layout database, found by blank_id; a blank
// the database does not hold is taken off the screen. Then the entry order
// again. False, with message 13 shown, when the database cannot be read.
bool restore_stored_placements(Quorvel& q);

}  // namespace qv
