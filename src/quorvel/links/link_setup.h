#pragma once
// Setting up link, pull and duplicate blanks in the blank definition editor.
namespace qv {

struct Quorvel;

// Each runs for the blank being defined (designer.current_blank) and fills
// its reference fields; the blank takes over the chosen blank's definition
// (take_over_definition) and designer.definition_copied is set. False when nothing was chosen or the chosen blank
// does not fit at the cursor: the editor then puts the old origin back.
bool setup_link(Quorvel& q);
bool setup_pull(Quorvel& q);
bool setup_duplicate(Quorvel& q);

}  // namespace qv
