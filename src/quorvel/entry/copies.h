#pragma once
// The copies database of the current form and the copy-menu commands.
#include <cstdint>

namespace qv {

struct Quorvel;
struct BlankTable;

void open_copies(Quorvel& q);                        // sets copy_state 1 on success, 0 on failure
int16_t create_copies_database(Quorvel& q, bool ask);
int16_t load_default_copy(Quorvel& q);
void save_copy(Quorvel& q);
void add_copy(Quorvel& q);
void erase_copy(Quorvel& q);
void first_copy(Quorvel& q);
void last_copy(Quorvel& q);
void next_copy(Quorvel& q);
void previous_copy(Quorvel& q);

// Assigns data_offset (and key_number to key blanks, at most 23) to every blank
// in table order as creating the copies database does; returns the record
// length the values need (12 + the sum of length + 1).
int assign_data_offsets(BlankTable& table);
// False when the layout could let one blank's value write into another's
// bytes or outside the copy record (Use then refuses the form).
bool check_layout_values(const BlankTable& table);

}  // namespace qv
