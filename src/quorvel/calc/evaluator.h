#pragma once
// The arithmetic language of formulas and of the desk calculator: numbers, the
// operators + - * / and **, and parentheses; no unary minus, no names.
//
// The evaluator is a pure function of its text: the result and the error flag
// are its return value, and it never writes into the text it is given.
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

struct CalcResult {
  double value = 0;    // on error: the expression with its failing parts taken as 0
  bool error = false;  // syntax error, division by zero, overflow, power outside its domain
};

// The longest text `calculate_text` evaluates (the expansion buffer's 4999
// characters); a longer text is an error, which also bounds the recursion.
inline constexpr std::size_t kMaxExpressionLength = 4999;

// Removes every space, tab, "$" and "," from `text`, keeping the order of the rest.
void normalise_expression(std::string& text);

// Evaluates a normalised expression by the right-to-left operator scan. A
// sub-expression that fails yields 0 and sets the error; the enclosing levels
// still combine their operands. A value that is not finite is an error with 0.
CalcResult evaluate_expression(std::string_view text);

// The entry point for the rest of the program: normalises a copy of `text` and
// evaluates it. The value is never -0, infinity or NaN.
CalcResult calculate_text(std::string_view text);

}  // namespace qv
