#pragma once
// One calculated blank's new value from its formula and its variables' values:
// expansion, evaluation and formatting together.
#include <cstddef>
#include <string>
#include <string_view>

#include "quorvel/calc/formula_expansion.h"

namespace qv {

struct CalculatedValue {
  enum class Outcome {
    kUnchanged,  // the calculation failed: the blank keeps its value, nothing is said
    kEmpty,      // no variable had content and the result is 0: the blank is cleared
    kText,       // the blank is cleared and `text` copied into it
  };
  Outcome outcome = Outcome::kUnchanged;
  std::string text;
  bool did_not_fit = false;  // `text` is "0": show message 104
};

CalculatedValue calculate_blank_value(std::string_view formula, const FormulaValues& values,
                                      char precision, std::size_t length);

}  // namespace qv
