/*
 * Produces a blank's new content by expanding the formula, evaluating the expanded text and
 * formatting the result; a failure in either of the first two returns the default outcome,
 * kUnchanged.
 */
#include "quorvel/calc/calculated_blank.h"

#include "quorvel/calc/evaluator.h"
#include "quorvel/calc/result_format.h"

namespace qv {

CalculatedValue calculate_blank_value(std::string_view formula, const FormulaValues& values,
                                      char precision, std::size_t length) {
  const Expansion expansion = expand_formula(formula, values);
  if (expansion.error) return {};
  const CalcResult result = calculate_text(expansion.text);
  if (result.error) return {};
  // A zero worked out from variables with content is still stored as text.
  if (!expansion.has_content && result.value == 0.0) return {CalculatedValue::Outcome::kEmpty, {}, false};
  FormattedResult formatted = format_calculated_result(result.value, precision, length);
  return {CalculatedValue::Outcome::kText, std::move(formatted.text), formatted.did_not_fit};
}

}  // namespace qv
