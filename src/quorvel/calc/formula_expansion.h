#pragma once
// Expanding a stored formula (upper case, normalised, over F1..F10 and R1..R4)
// into a plain expression. The caller resolves the variables to blanks and
// hands in their value texts, so this knows nothing of layouts or copies.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The expansion buffer holds at most this many characters.
inline constexpr std::size_t kExpansionLimit = 4999;

struct FormulaValues {
  // F1..F10: the value text of each variable's blank; nullopt when the
  // variable has no blank (never assigned, or its blank is gone).
  std::array<std::optional<std::string_view>, 10> fields;
  // R1..R4: the value texts of a range's blanks in walk order (first to last
  // blank, skipping the calculation's own target); nullopt as above.
  std::array<std::optional<std::vector<std::string_view>>, 4> ranges;
};

struct Expansion {
  std::string text;          // the expression; empty on error
  bool has_content = false;  // some blank read had a character other than space or NUL
  bool error = false;        // a bad value, an unknown or unassigned variable, or too long
};

// A blank's value enters as a plain number: spaces, NULs, "," and "$" are
// removed; what is left must be an optional "-", digits and at most one ".",
// with at least one digit. Empty is "0"; a negative value enters as "(0-n)".
// Anything else ("5-3") is an error, never spliced into the formula. An
// expansion that would pass kExpansionLimit characters is an error as a whole.
Expansion expand_formula(std::string_view formula, const FormulaValues& values);

// The variable number after "F" or "R" at `i`: up to seven digits and points,
// read as an integer (leading zeros allowed; "F1.5" names F1), 0 when none.
// `i` moves past what was read. The definition checks read names the same way.
long formula_variable_number(std::string_view formula, std::size_t& i);

}  // namespace qv
