#pragma once
// What Copy > Current and Copy > From share: taking the source's layout and
// calculations in, saving the copy, and what follows a successful one.
#include <cstdint>

namespace qv {

struct Quorvel;

// Loads the source form (current form name and file names already built for
// it) into the blank table with its calculations; false after a message.
bool load_copy_source(Quorvel& q);
// The definition row, then the copy saved under the new name. True when the
// layout editor ran on the new form (the caller then draws nothing);
// `last_key` gets the key that ended the definition.
bool define_and_save_copy(Quorvel& q, uint16_t& last_key);

}  // namespace qv
