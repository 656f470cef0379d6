// Placeholder until copies and data entry land.
#include "quorvel/entry/copies.h"
#include "quorvel/entry/entry.h"
namespace qv {
// The copy commands and the page mark loader do nothing and leave the program state untouched; two
// functions report status 0, and run_entry returns 27 at once without waiting for a key.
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
uint16_t run_entry(Quorvel&) { return 27; }
void edit_defaults(Quorvel&) {}
void load_page_marks(Quorvel&) {}
}  // namespace qv
