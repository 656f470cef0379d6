// Custom entry, custom printing and its switch are not built yet: no form
// uses a custom screen for entry.
#include "quorvel/custom_screen/custom_screen.h"
namespace qv {
bool custom_screen_in_use(Quorvel&) { return false; }
uint16_t custom_entry(Quorvel&) { return 27; }
int print_custom(Quorvel&, int) { return -1; }
void toggle_custom_printing(Quorvel&) {}
}  // namespace qv
