/*
 * Scans a definition's formula and range directions and returns the first fault it meets. The
 * terminator is checked first, because the scan needs a formula of known length; variable names
 * follow, then directions. Whether the named blanks exist is not looked at here: resolve_slot in
 * calc.cpp does that once this check has passed.
 */
#include "quorvel/calc/calc_def_check.h"

#include <cstring>
#include <string_view>

#include "quorvel/calc/formula_expansion.h"

namespace qv {

CalcProblem check_calc_def(const records::CalcDef& def) {
  const char* formula = reinterpret_cast<const char*>(def.formula_bytes());
  const std::size_t len = strnlen(formula, records::CalcDef::kFormulaSize);
  if (len == records::CalcDef::kFormulaSize) return CalcProblem::kUnterminatedFormula;

  const std::string_view f(formula, len);
  for (std::size_t i = 0; i < f.size();) {
    const char c = f[i++];
    if (c == 'F' || c == 'R') {
      // The whole number counts: F11 gives 11, above 10, and is refused, while F01 is the same as
      // F1.
      const long n = formula_variable_number(f, i);
      if (n < 1 || n > (c == 'F' ? 10 : 4)) return CalcProblem::kUnknownVariable;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      return CalcProblem::kUnknownVariable;
    }
  }

  for (std::size_t r = 0; r < records::CalcDef::kRangeCount; ++r) {
    const records::CalcRange range = def.range(r);
    if (records::key_empty(range.first)) continue;
    if (range.direction != 'H' && range.direction != 'V') return CalcProblem::kBadDirection;
  }
  return CalcProblem::kOk;
}

}  // namespace qv
