#pragma once
// Formatting a calculation's result into a blank of `length` characters.
#include <cstddef>
#include <string>

namespace qv {

struct FormattedResult {
  std::string text;         // at most `length` characters; "0" when it did not fit
  bool did_not_fit = false;  // the caller shows message 104 (calculation overflow)
};

// A calculated blank: `precision` is the definition's "0".."9" (anything else is
// taken as "2"). Precision at least the blank's length: no decimals, filled
// with spaces to the length; otherwise that many decimals, not filled.
FormattedResult format_calculated_result(double value, char precision, std::size_t length);

// The desk calculator: six decimals, or as many fewer as make the value fit
// (none at all when only the whole part fits: 1234 in a 4-character blank).
FormattedResult format_desk_result(double value, std::size_t length);

// The precision a definition uses: its own when "0".."9", else "2".
char effective_precision(char precision);

}  // namespace qv
