#pragma once
// The check of a formula typed into the calculation editor.
#include <string>

namespace qv {

// Upper-cases `formula` and drops spaces, tabs, "$" and "," (the text that is
// then stored), and tells whether it is a valid formula: an expression that
// evaluates when every variable is read as 0, whose variables are exactly F1
// to F10 and R1 to R4 (no leading zero), each standing on its own between
// operators or parentheses, so "2F1", "F1F2", "F01" and "F1.5" are refused.
bool check_formula(std::string& formula);

}  // namespace qv
