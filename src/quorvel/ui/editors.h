#pragma once
// The field editors: edit a NUL-terminated text in place on one screen row and
// return the key that ended the edit.
#include <cstdint>

namespace qv {

struct Quorvel;

// The text holds at most `width` characters.
uint16_t edit_line(Quorvel& q, int row, int col, uint8_t attr, int width, uint8_t pad_char,
                   uint8_t pad_attr, char* text);
// The text holds at most `max_len` characters, shown through a window of
// `width` columns that scrolls sideways.
uint16_t edit_field(Quorvel& q, int row, int col, uint8_t attr, int width, uint8_t pad_char,
                    uint8_t pad_attr, char* text, int max_len);

}  // namespace qv
