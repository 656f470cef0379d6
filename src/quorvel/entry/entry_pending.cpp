// Retrieval and locate are not built yet: the commands do nothing.
#include "quorvel/entry/entry.h"
namespace qv {
void key_retrieve(Quorvel&) {}
void wildcard_command(Quorvel&) {}
}  // namespace qv
