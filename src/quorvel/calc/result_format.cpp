/*
 * Turns a double into text for a blank of limited length. Both formatters choose a number of
 * decimals, print through snprintf and hand the text to fit, which replaces whatever is still too
 * long by "0" and raises the flag.
 */
#include "quorvel/calc/result_format.h"

#include <cstdio>

namespace qv {
namespace {

// printf into a string sized by printf itself, so even the largest double fits.
template <typename... Args>
std::string print(const char* format, Args... args) {
  // The first call only measures. The buffer gets one more character for the terminating NUL,
  // which the resize then drops.
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

FormattedResult fit(std::string text, std::size_t length) {
  if (text.size() > length) return {"0", true};
  return {std::move(text), false};
}

}  // namespace

char effective_precision(char precision) {
  return precision >= '0' && precision <= '9' ? precision : '2';
}

FormattedResult format_calculated_result(double value, char precision, std::size_t length) {
  // Negative zero compares equal to 0, so this assignment removes its sign before printing.
  if (value == 0) value = 0;  // no "-0"
  const int decimals = effective_precision(precision) - '0';
  // The width pads on the right: 12.7 with precision '9' and length 4 prints as "13  ".
  if (static_cast<std::size_t>(decimals) >= length)
    return fit(print("%-*.0f", static_cast<int>(length), value), length);
  return fit(print("%-.*f", decimals, value), length);
}

FormattedResult format_desk_result(double value, std::size_t length) {
  if (value == 0) value = 0;
  std::string text = print("%f", value);
  if (text.size() <= length) return {text, false};
  const std::size_t point = text.find('.');
  // A point beyond the length means that the whole part alone is too long.
  if (point == std::string::npos || point > length) return {"0", true};
  // One place goes to the point: 3.333333 in 6 characters has its point at 1, leaving 6-1-1 = 4
  // decimals, "3.3333".
  const int decimals = point == length ? 0 : static_cast<int>(length - point - 1);
  // Rounding can add a digit, so the length is tested again: 999.6 in 3 characters becomes "1000"
  // and ends as "0".
  return fit(print("%.*f", decimals, value), length);
}

}  // namespace qv
