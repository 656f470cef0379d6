// The layout editor is not built yet.
#include "quorvel/designer/layout_editor.h"
namespace qv {
void layout_editor(Quorvel&) {}
}  // namespace qv
