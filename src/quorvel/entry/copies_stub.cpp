// Placeholder until the copy commands land.
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
namespace qv {
// Gives the copy commands empty bodies: each one returns at once and leaves the session as it was,
// while the functions with a result return a fixed 0, 12 or true.
void open_copies(Quorvel&) {}
int16_t create_copies_database(Quorvel&, bool) { return 0; }
int16_t load_default_copy(Quorvel&) { return 0; }
void save_copy(Quorvel&) {}
void add_copy(Quorvel&) {}
void erase_copy(Quorvel&) {}
void first_copy(Quorvel&) {}
void last_copy(Quorvel&) {}
void next_copy(Quorvel&) {}
void previous_copy(Quorvel&) {}
void edit_defaults(Quorvel&) {}
int assign_data_offsets(BlankTable&) { return 12; }
bool check_layout_values(const BlankTable&) { return true; }
}  // namespace qv
