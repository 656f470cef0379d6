#pragma once
// The per-form files and the layout database (NAME.FEL).
#include <cstdint>

namespace qv {

struct Quorvel;

void form_file_names(Quorvel& q);   // layout, copies and page-mark names of the current form
// Opens the layout database with the blank table's slot 0 as data buffer;
// layout_open tells whether it is open. Returns the record manager's status.
int16_t open_layout(Quorvel& q);
// Reads the open layout database into the blank table (at most 599 blanks,
// the header dropped), numbers new key blanks, builds the custom screen's
// entry order and closes the database. Returns 0 when the whole file (or the
// first 599 blanks) was read, else the status of the read that failed.
int16_t load_layout(Quorvel& q);
// Opens the current form's layout database when it is not open and loads it.
// A failure shows message 13 with the status, closes the database, empties
// the blank table (no command works on part of a layout) and gives false.
bool read_current_layout(Quorvel& q);

}  // namespace qv
