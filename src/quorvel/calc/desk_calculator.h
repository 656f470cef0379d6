#pragma once
// The desk calculator: the "Blank Calculation" window that works out an
// expression for a number blank whose typed text begins with "=".
namespace qv {

struct Quorvel;

// Opens the window over rows 20-22, edits an expression until it evaluates
// (message 87 for one that does not) or Esc leaves, puts the rows back and
// stores the result as the value of blank `blank` (a table position): the
// last evaluation's value, 0 when Esc left before any. A result that does
// not fit the blank is stored as "0" with message 104. When the rows cannot
// be saved, message 108 and the blank keeps its value.
void desk_calculator(Quorvel& q, int blank);

}  // namespace qv
