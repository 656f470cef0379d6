#pragma once
// The six steps of the blank definition editor, one field each.
#include <cstdint>

namespace qv {

struct Quorvel;

struct StepResult {
  uint16_t key = 0;    // the key that ended the step (navigation)
  int go_to_step = 0;  // > 0: continue at this step instead
};

// Runs step `step` (1 origin, 2 name, 3 type, 4 print flag, 5 length, 6 key
// flag) on the blank at `position`.
StepResult run_step(Quorvel& q, int position, int step);

}  // namespace qv
