#pragma once
// Calculations: formulas of calculated blanks and the desk calculator.
namespace qv {
struct Quorvel;
void load_calculations(Quorvel& q);            // the form's .FEC into the calculation table
void run_calculation(Quorvel& q, int blank);   // recomputes one calculation blank
// The "Blank Calculation" window for an N blank whose text begins with "=";
// its result replaces the blank's value.
void desk_calculator(Quorvel& q, int blank);
}  // namespace qv
