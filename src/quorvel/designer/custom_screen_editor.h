#pragma once
// The custom screen editor, reached from the layout editor: painting the
// form's custom entry screen, placing its blanks, their entry order and the
// page marks, printing and saving the screen.
namespace qv {
struct Quorvel;
// Runs the editor's menu until Return; the layout editor's screen is then
// drawn again by the caller.
void custom_screen_editor(Quorvel& q);
}  // namespace qv
