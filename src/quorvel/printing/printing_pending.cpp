// Type > Multiple is not built yet.
#include "quorvel/printing/printing.h"
namespace qv {
void print_range(Quorvel&) {}
}  // namespace qv
