// Links are not built yet: resolving does nothing.
#include "quorvel/links/links.h"
namespace qv {
int resolve_link(Quorvel&, int) { return 0; }
}  // namespace qv
