// Placeholder until data entry lands.
#include "quorvel/entry/entry.h"
namespace qv {
uint16_t run_entry(Quorvel&) { return 27; }
void load_page_marks(Quorvel&) {}
}  // namespace qv
