#pragma once
// Where each blank's value lives in a copy record, and the checks that keep
// one value out of another's bytes.
namespace qv {

struct BlankTable;

constexpr int kMaxCopyKeys = 23;  // keys 1..23; key 0 is the stamp

// Assigns data_offset (and key_number to key blanks, at most 23) to every blank
// in table order as creating the copies database does; returns the record
// length the values need (12 + the sum of length + 1).
int assign_data_offsets(BlankTable& table);
// A layout whose values were never given places (every data_offset 0) gets
// them as creating the copies database gives them, so that a form supplied
// without places does not put every value at the same bytes.
void place_unplaced_values(BlankTable& table);
// False when the layout could let one blank's value write into another's
// bytes or outside the copy record (Use then refuses the form).
bool check_layout_values(const BlankTable& table);

}  // namespace qv
