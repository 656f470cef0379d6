#pragma once
// Data entry on the copy buffer, blank defaults, retrieval.
#include <cstdint>

namespace qv {

struct Quorvel;

// Runs data entry on the current copy (custom screen or list screen); returns the ending key.
uint16_t run_entry(Quorvel& q);
// The Default command.
void edit_defaults(Quorvel& q);
// Retrieval by key and locate by pattern (built later).
void key_retrieve(Quorvel& q);
void wildcard_command(Quorvel& q);
// Page marks of the custom entry screen, read when a form is selected.
void load_page_marks(Quorvel& q);

}  // namespace qv
