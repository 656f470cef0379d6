#include "quorvel/calc/formula_check.h"

#include <cctype>
#include <string_view>

#include "quorvel/calc/evaluator.h"

namespace qv {

namespace {

bool opens_operand(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '('; }
bool closes_operand(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == ')'; }

// The variable starting at f[at] ("F" or "R"): its number must be written
// without a leading zero, lie within its range, and be followed by an
// operator, a closing parenthesis or the end. Sets `end` past the number.
bool variable_ok(std::string_view f, std::size_t at, std::size_t& end) {
  const int highest = f[at] == 'F' ? 10 : 4;
  std::size_t i = at + 1;
  int number = 0;
  while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])) && number <= highest) {
    if (i == at + 1 && f[i] == '0') return false;
    number = number * 10 + (f[i] - '0');
    ++i;
  }
  end = i;
  if (number < 1 || number > highest) return false;
  return i == f.size() || closes_operand(f[i]);
}

}  // namespace

bool check_formula(std::string& formula) {
  for (char& c : formula) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  normalise_expression(formula);

  std::string as_numbers = formula;
  for (char& c : as_numbers) {
    if (c == 'F' || c == 'R') c = '0';
  }
  if (calculate_text(as_numbers).error) return false;

  const std::string_view f = formula;
  for (std::size_t i = 0; i < f.size();) {
    if (f[i] != 'F' && f[i] != 'R') {
      ++i;
      continue;
    }
    if (i > 0 && !opens_operand(f[i - 1])) return false;
    std::size_t end = i;
    if (!variable_ok(f, i, end)) return false;
    i = end;
  }
  return true;
}

}  // namespace qv
