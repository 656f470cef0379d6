// Mail merge is not built yet: it is never active.
#include "quorvel/merge/merge.h"
namespace qv {
bool merge_active(Quorvel&) { return false; }
void merge_off(Quorvel&) {}
void merge_in_current(Quorvel&) {}
void merge_in_all(Quorvel&) {}
void merge_out_current(Quorvel&) {}
void merge_out_all(Quorvel&) {}
void merge_redraw(Quorvel&) {}
}  // namespace qv
