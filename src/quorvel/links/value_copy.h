#pragma once
// Copying one blank's value into another's bytes.
#include <cstddef>

namespace qv {

// Copies the value at `from` (of a blank of length `from_length`) into the
// value area at `to` (a blank of length `to_length`, length + 1 bytes): at
// most the shorter length, up to the source's first NUL, and the rest of the
// destination NUL-filled, so that neither a longer source runs into the next
// blank's bytes nor a shorter one leaves the old tail behind.
void copy_blank_value(char* to, int to_length, const char* from, int from_length);

}  // namespace qv
