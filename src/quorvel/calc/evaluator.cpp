// The right-to-left operator scan. Levels: 4 nothing found yet, 3 a
// parenthesised group at the top, 2 "**", 1 "*" or "/", 0 "+" or "-". The
// rightmost operator of the loosest level splits the text, which makes + - * /
// left-associative and allows only one "**" per level.
#include "quorvel/calc/evaluator.h"

#include <charconv>
#include <cmath>
#include <new>

namespace qv {
namespace {

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

CalcResult failure() { return {0, true}; }

CalcResult finite_or_failure(double value, bool error) {
  if (!std::isfinite(value)) return failure();
  return {value, error};
}

// A run of digits and points: a second point ends the number, a point alone is 0.
CalcResult number_value(std::string_view text) {
  for (char c : text)
    if (!is_number_char(c)) return failure();
  const std::size_t first_point = text.find('.');
  if (first_point != std::string_view::npos) {
    const std::size_t second_point = text.find('.', first_point + 1);
    if (second_point != std::string_view::npos) text = text.substr(0, second_point);
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // Too large is an overflow; too small to tell from zero is zero.
    const std::string_view whole = text.substr(0, text.find('.'));
    if (whole.find_first_not_of('0') != std::string_view::npos) return failure();
    return {0, false};
  }
  if (ec != std::errc()) return {0, false};  // "." or an empty run after a point
  return {value, false};
}

struct Split {
  int level = 4;
  std::size_t at = 0;
  bool error = false;
};

// Index of the "(" matching the ")" at `close`, counting nesting; stops at 0.
std::size_t matching_open(std::string_view text, std::size_t close, bool& error) {
  int depth = 1;
  std::size_t i = close;
  while (i > 0) {
    --i;
    if (text[i] == ')') ++depth;
    if (text[i] == '(' && --depth == 0) return i;
  }
  if (text[0] != '(' && text[0] != ')') error = true;
  return 0;
}

Split scan(std::string_view text) {
  Split s;
  std::size_t i = text.size();
  while (i > 0 && s.level != 0) {
    --i;
    const char c = text[i];
    if (c == ')') {
      if (s.level == 4) {
        s.level = 3;
        s.at = i;
      }
      i = matching_open(text, i, s.error);
    } else if (c == '+' || c == '-') {
      s.level = 0;
      s.at = i;
    } else if (c == '/') {
      if (s.level >= 2) {
        s.level = 1;
        s.at = i;
      }
    } else if (c == '*') {
      if (i > 0 && text[i - 1] == '*') {
        if (s.level >= 3) {
          s.level = 2;
          s.at = i - 1;
          --i;  // the pair is passed over as one
        }
      } else if (s.level >= 2) {
        s.level = 1;
        s.at = i;
      }
    }
  }
  return s;
}

}  // namespace

void normalise_expression(std::string& text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '$' || c == ','; });
}

CalcResult evaluate_expression(std::string_view text) {
  if (text.empty()) return failure();
  const char first = text.front();
  const char last = text.back();
  if (first == '*' || first == '/' || first == ')') return failure();
  if (last == '*' || last == '/' || last == '(' || last == '-' || last == '+') return failure();

  const Split s = scan(text);
  if (s.level == 4) {
    CalcResult r = number_value(text);
    r.error = r.error || s.error;
    return r;
  }
  if (s.level == 3) {
    // Text after the closing parenthesis ("(2)3") is no operator and no group.
    if (s.at != text.size() - 1) return failure();
    CalcResult inner = evaluate_expression(text.substr(1, s.at - 1));
    inner.error = inner.error || s.error;
    return inner;
  }

  const std::size_t width = s.level == 2 ? 2 : 1;
  const char op = text[s.at];
  const CalcResult left = evaluate_expression(text.substr(0, s.at));
  const CalcResult right = evaluate_expression(text.substr(s.at + width));
  const bool error = left.error || right.error || s.error;
  switch (s.level) {
    case 0:
      return finite_or_failure(op == '+' ? left.value + right.value : left.value - right.value, error);
    case 1:
      if (op == '*') return finite_or_failure(left.value * right.value, error);
      if (right.value == 0.0) return failure();
      return finite_or_failure(left.value / right.value, error);
    default:
      return finite_or_failure(std::pow(left.value, right.value), error);
  }
}

CalcResult calculate_text(std::string_view text) {
  CalcResult r;
  try {
    std::string copy(text);
    normalise_expression(copy);
    if (copy.size() > kMaxExpressionLength) return failure();
    r = evaluate_expression(copy);
  } catch (const std::bad_alloc&) {
    return failure();
  }
  if (r.value == 0) r.value = 0;  // -0 is shown as 0
  return r;
}

}  // namespace qv
