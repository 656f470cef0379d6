#pragma once
// The copies database of the current form and the copy-menu commands.
#include <cstdint>

namespace qv {

struct Quorvel;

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

}  // namespace qv
