#pragma once
// The custom entry screen of a form.
#include <cstdint>
namespace qv {
struct Quorvel;
// True when the form's custom screen flag is set and the screen holds entry blanks.
bool custom_screen_in_use(Quorvel& q);
void load_custom_screen(Quorvel& q);
// Entry on the custom screen; returns the ending key. Only called when in use.
uint16_t custom_entry(Quorvel& q);
// Prints the copy through the custom screen (-1 nothing printed, 27 aborted, 0 done).
int print_custom(Quorvel& q, int mode);
void toggle_custom_printing(Quorvel& q);
}  // namespace qv
