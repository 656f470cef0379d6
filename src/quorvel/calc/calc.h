#pragma once
// Calculations: formulas of calculated blanks and the desk calculator.
//
// The pure pieces, usable on their own (none keeps state between calls):
//   evaluator.h          calculate_text: an expression's value and error flag
//   formula_expansion.h  expand_formula: a stored formula over F1..F10, R1..R4
//                        and its variables' value texts into an expression
//   result_format.h      a result into a blank of a given length: a calculated
//                        blank's precision, the desk calculator's decimals,
//                        and whether it did not fit (message 104)
//   calculated_blank.h   calculate_blank_value: the three together, saying
//                        whether the blank keeps, clears or takes a new value
#include "quorvel/calc/calculated_blank.h"
#include "quorvel/calc/evaluator.h"
#include "quorvel/calc/formula_expansion.h"
#include "quorvel/calc/result_format.h"

namespace qv {
struct Quorvel;
// Not connected to data entry yet: these three do nothing so far.
void load_calculations(Quorvel& q);            // the form's .FEC into the calculation table
void run_calculation(Quorvel& q, int blank);   // recomputes one calculation blank
// The "Blank Calculation" window for an N blank whose text begins with "=";
// its result replaces the blank's value.
void desk_calculator(Quorvel& q, int blank);
}  // namespace qv
