// Calculation editing is not built yet.
#include "quorvel/calc/calc_edit.h"
namespace qv {
bool edit_calc(Quorvel&) { return false; }
void remove_calc(Quorvel&, const records::BlankRecord&) {}
void blank_moved(Quorvel&, const records::BlankKey&, const records::BlankRecord&) {}
}  // namespace qv
