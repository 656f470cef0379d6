// Setting up links is not built yet.
#include "quorvel/links/link_setup.h"
namespace qv {
bool setup_link(Quorvel&) { return false; }
bool setup_pull(Quorvel&) { return false; }
bool setup_duplicate(Quorvel&) { return false; }
}  // namespace qv
