#pragma once
// `kelix panel`: the running resident's panel in this terminal.

namespace kelix {

// Opens the panel over a blank screen and runs it until it closes; the
// terminal is given back as it was on every way out. 0 when the panel was
// closed or kelix removed, 1 when no resident answers or the terminal cannot
// be used.
int run_panel_command();

}  // namespace kelix
