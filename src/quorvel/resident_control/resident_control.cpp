// The resident program is not built yet: it is never present.
#include "quorvel/resident_control/resident_control.h"
namespace qv {
bool resident_present(Quorvel&) { return false; }
void resident_host_start(Quorvel&) {}
void resident_host_end(Quorvel&) {}
void resident_command(Quorvel&, int) {}
}  // namespace qv
