#pragma once
// The pieces of the calculation definition dialogue (edit_calc): the
// assignment panel, the blank lists, the variable assignment and the
// precision prompt. Used only inside this folder.
#include <vector>

#include "records/calc_def.h"

namespace qv {
struct Quorvel;
}

namespace qv::calc_edit {

// The first blank in table order that `key` names; -1 when none does.
int blank_at_key(const Quorvel& q, const records::BlankKey& key);

// The blanks a variable or the first blank of a range can stand for: every
// number blank but `defined`, in table order.
std::vector<int> formula_blanks(const Quorvel& q, int defined);
// The blanks a range from `first` can end on: the number blanks but
// `defined` after `first` in table order on its row (H) or column (V).
std::vector<int> range_last_candidates(const Quorvel& q, int defined, int first, char direction);

// The frame over rows 0-19 with the current blank's name and, beside each
// variable's label, the name of the blank it stands for.
void draw_assignment_panel(Quorvel& q, const records::CalcDef& def, int defined);

// Asks a blank for each variable of the formula in `def`, in order of first
// appearance. The old assignments position the lists. False when Esc (or a
// list with nothing to choose) cancelled it.
bool assign_variables(Quorvel& q, records::CalcDef& def, int defined);

// The "PRECISION: [ ]" box: a digit becomes the definition's precision;
// Enter or Esc leave it as it was.
void precision_prompt(Quorvel& q, records::CalcDef& def);

}  // namespace qv::calc_edit
