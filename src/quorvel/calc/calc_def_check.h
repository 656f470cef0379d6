#pragma once
// The checks a definition read from a form's calculation file must pass.
#include "quorvel/calc/calc_state.h"
#include "records/calc_def.h"

namespace qv {

// The first fault of `def` that keeps it from running, kOk when none. An
// unset or unknown precision is no fault: it is taken as "2".
CalcProblem check_calc_def(const records::CalcDef& def);

}  // namespace qv
