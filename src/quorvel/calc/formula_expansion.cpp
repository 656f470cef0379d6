/*
 * Rewrites a formula as a plain expression in one pass from left to right: a variable is replaced
 * by its value or by the parenthesised sum of its range, and other characters are copied.
 * expand_formula hands the pieces to a Builder, which holds the growing text and the content flag
 * and refuses a piece that is no number or would overflow. The first refusal ends the pass, so
 * partial text is not returned.
 */
#include "quorvel/calc/formula_expansion.h"

#include <cstdlib>

namespace qv {
namespace {

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

bool has_content(std::string_view value) {
  // The explicit length 2 keeps the NUL in the search set; without it the view would end at the
  // blank.
  return value.find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos;
}

// The value as it enters the expression, or nullopt when it is no plain number.
std::optional<std::string> value_term(std::string_view value) {
  std::string plain;
  for (char c : value)
    if (c != ' ' && c != '\0' && c != ',' && c != '$') plain += c;
  if (plain.empty()) return "0";
  const bool negative = plain.front() == '-';
  const std::string_view number = std::string_view(plain).substr(negative ? 1 : 0);
  int digits = 0;
  int points = 0;
  for (char c : number) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  // The parentheses keep the sign with its value: with F1 at -12, "5-F1" becomes "5-(0-12)".
  if (negative) return "(0-" + std::string(number) + ")";
  return plain;
}


struct Builder {
  Expansion out;
  bool append(std::string_view piece) {
    // The size is tested before anything is added, so a refused piece leaves the text as it was.
    if (out.text.size() + piece.size() > kExpansionLimit) return false;
    out.text += piece;
    return true;
  }
  bool append_value(std::string_view value) {
    // The flag is set before the value is judged, so a failed expansion reports it too. A value of
    // "$" counts as content although it enters as "0".
    if (has_content(value)) out.has_content = true;
    const std::optional<std::string> term = value_term(value);
    return term && append(*term);
  }
};

Expansion failed(bool has_content) { return {std::string(), has_content, true}; }

}  // namespace

long formula_variable_number(std::string_view formula, std::size_t& i) {
  std::string run;
  while (i < formula.size() && run.size() < 7 && is_number_char(formula[i])) run += formula[i++];
  // strtol stops at the first point, so "1.5" gives 1, and an empty run gives 0, which the
  // callers' range tests refuse.
  return std::strtol(run.c_str(), nullptr, 10);
}

Expansion expand_formula(std::string_view formula, const FormulaValues& values) {
  Builder b;
  std::size_t i = 0;
  while (i < formula.size()) {
    const char c = formula[i++];
    if (c == 'F') {
      const long n = formula_variable_number(formula, i);
      // The range test must come first, since n - 1 is the array index.
      if (n < 1 || n > 10 || !values.fields[n - 1]) return failed(b.out.has_content);
      if (!b.append_value(*values.fields[n - 1])) return failed(b.out.has_content);
    } else if (c == 'R') {
      const long n = formula_variable_number(formula, i);
      if (n < 1 || n > 4 || !values.ranges[n - 1] || values.ranges[n - 1]->empty())
        return failed(b.out.has_content);
      if (!b.append("(")) return failed(b.out.has_content);
      bool first = true;
      for (std::string_view value : *values.ranges[n - 1]) {
        if (!first && !b.append("+")) return failed(b.out.has_content);
        first = false;
        if (!b.append_value(value)) return failed(b.out.has_content);
      }
      if (!b.append(")")) return failed(b.out.has_content);
    } else if (!b.append(std::string_view(&c, 1))) {
      return failed(b.out.has_content);
    }
  }
  return b.out;
}

}  // namespace qv
