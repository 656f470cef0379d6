#pragma once
// Data entry on the copy buffer, blank defaults, retrieval, dates and times.
#include <cstdint>

namespace qv {

struct Quorvel;

// Runs data entry on the current copy (custom screen or list screen); returns the ending key.
uint16_t run_entry(Quorvel& q);
// Data entry on the list screen: one blank per row; returns the ending key.
uint16_t list_entry(Quorvel& q);
// Data entry on the custom screen in entry order, page by page; returns the
// ending key. Only called when the custom screen is in use.
uint16_t custom_entry(Quorvel& q);
// The Default command.
void edit_defaults(Quorvel& q);
// Key: a stored copy found by the value of a retrieval-key blank.
void key_retrieve(Quorvel& q);
// Wildcard: a stored copy found by a pattern entered like a copy.
void wildcard_command(Quorvel& q);
// Page marks of the custom entry screen, read when a form is selected.
void load_page_marks(Quorvel& q);

// Edits blank `blank` (a table position) in place by its type; returns the
// ending key (also left in last_key).
uint16_t edit_blank(Quorvel& q, int blank, int row, int col, uint8_t attr, int width);
// One visit of a blank as both entry screens make it: the old value kept
// aside, the edit, the value shown again, the number check or the desk
// calculator, the dependents refreshed after a change and an Alt+letter
// handed to the menu bar (the key then reads as Esc). Returns the ending
// key, 0 when the same blank is to be edited again.
uint16_t visit_blank(Quorvel& q, int blank, int row, int col, uint8_t attr, int width);
// Draws a blank's value at `col` (on the list screen with its name and
// colon); `skip` characters are left off the front.
void show_blank_value(Quorvel& q, int row, int blank, int col, uint8_t attr, int skip);
// Draws the blank again where the running entry screen shows it, if it is
// visible there.
void redraw_blank(Quorvel& q, int blank);
// True when the value of N blank `blank` holds only number characters (an
// empty value passes); otherwise shows the message and returns false.
bool check_number_blank(Quorvel& q, int blank);
// After blank `blank` changed: link resolution, duplicates, calculations.
// `number_accepted`: the blank is an N blank whose new value passed the check.
void refresh_dependents(Quorvel& q, int blank, bool number_accepted);
// Duplicate blank `blank` takes its source's value (no drawing); false when
// the source is not in the table.
bool copy_duplicate(Quorvel& q, int blank);

// The date and time editors (the field at row, col) and the date display.
uint16_t edit_date_blank(Quorvel& q, int row, int col, uint8_t attr, int blank);
uint16_t edit_time_blank(Quorvel& q, int row, int col, uint8_t attr, int blank);
// Writes a stored date (8 characters, year first) as month/day/year,
// leaving off the first `skip` characters and cut to `width` columns;
// nothing for an empty date.
void show_date(Quorvel& q, int row, int col, uint8_t attr, const char* value, int skip, int width = 8);

}  // namespace qv
