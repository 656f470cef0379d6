// Saving a layout is not built yet.
#include "quorvel/designer/save_layout.h"
namespace qv {
bool save_layout(Quorvel&) { return false; }
}  // namespace qv
