// Not connected to data entry yet: these do nothing so far.
#include "quorvel/calc/calc.h"
namespace qv {
void load_calculations(Quorvel&) {}
void run_calculation(Quorvel&, int) {}
void desk_calculator(Quorvel&, int) {}
}  // namespace qv
