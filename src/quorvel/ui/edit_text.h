#pragma once
// Text operations shared by the two field editors.
#include <cstdint>

namespace qv {

struct Quorvel;

bool is_printable_key(uint16_t key);
// The caller's extra exit keys (a list ended by 0xFFFF, or none).
bool in_caller_exit_keys(const Quorvel& q, uint16_t key);

// Puts `ch` at `at`; with `shift` the characters from `at` move one place
// right first, the last being lost when the text already holds `limit`.
void place_char(char* text, int at, char ch, bool shift, int limit);
// Removes the character at `at`, if there is one.
void remove_char(char* text, int at);

// Ins: switches insert mode and shows its cursor (insert or normal).
void toggle_insert_mode(Quorvel& q, bool& insert);

// Draws `len` characters of `text` from (row, col) in `attr`, then the pad
// character in cells `len` to `drawn - 1` that the text no longer covers.
void draw_field_text(Quorvel& q, int row, int col, uint8_t attr, const char* text, int len, int drawn,
                     uint8_t pad_char, uint8_t pad_attr);

}  // namespace qv
