// The layout designer is not built yet.
#include "quorvel/designer/layout_editor.h"
#include "quorvel/designer/save_layout.h"
namespace qv {
void open_layout_screen(Quorvel&) {}
void layout_editor(Quorvel&) {}
uint16_t edit_blank_definition(Quorvel&) { return 27; }
bool save_layout(Quorvel&) { return false; }
}  // namespace qv
