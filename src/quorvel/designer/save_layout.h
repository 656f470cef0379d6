#pragma once
// Saving the layout being designed into the form's files.
namespace qv {

struct Quorvel;

// Runs the save steps until save_step is 0. True when the save ran to its
// end; false when it was refused or failed (its message has been shown).
bool save_layout(Quorvel& q);

}  // namespace qv
