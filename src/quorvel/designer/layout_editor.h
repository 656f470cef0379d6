#pragma once
// The layout designer (pending command 100): the layout editor and the
// blank definition editor.
#include <cstdint>

namespace qv {

struct Quorvel;

// Clears the screen, draws the editor and puts cursor and head at line 1,
// column 1.
void open_layout_screen(Quorvel& q);
// The editor's screen again, the cursor and head where they are.
void redraw_layout_screen(Quorvel& q);
// Saves the layout and the calculations when either changed; false when the
// save did not run to its end (its message shown).
bool save_design_changes(Quorvel& q);
// The key loop until Esc; then start_menu 1 and pending_command 100.
void layout_editor(Quorvel& q);
// Edits the blank at designer.current_blank; returns the key that ended it
// (Esc, Enter or Tab).
uint16_t edit_blank_definition(Quorvel& q);

}  // namespace qv
