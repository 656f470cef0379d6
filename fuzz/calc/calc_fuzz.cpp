// Any text as an expression, and the same bytes as a formula with its
// variables' values: the evaluator must give a finite value that is never -0,
// expansion must stay within its buffer, and formatting within the blank.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/calc/calc.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void check_value(const qv::CalcResult& r) {
  check(std::isfinite(r.value));
  check(!(r.value == 0 && std::signbit(r.value)));
}

void check_formats(double value, std::size_t length, char precision) {
  const qv::FormattedResult calculated = qv::format_calculated_result(value, precision, length);
  check(calculated.text.size() <= length || calculated.text == "0");
  check(!calculated.did_not_fit || calculated.text == "0");
  const qv::FormattedResult desk = qv::format_desk_result(value, length);
  check(desk.text.size() <= length || desk.text == "0");
  check(!desk.did_not_fit || desk.text == "0");
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

// Lines: the formula, then F1..F10's values; a line "|"-separated gives R1..R4
// in order of appearance.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const qv::CalcResult whole = qv::calculate_text(input);
  check_value(whole);
  const std::size_t length = size == 0 ? 1 : 1 + data[0] % 80;
  check_formats(whole.value, length, size < 2 ? '2' : static_cast<char>(data[1]));

  const std::vector<std::string_view> lines = split(input, '\n');
  qv::FormulaValues values;
  std::vector<std::vector<std::string_view>> ranges;
  std::size_t field = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find('|') != std::string_view::npos) {
      if (ranges.size() < 4) ranges.push_back(split(lines[i], '|'));
    } else if (field < 10) {
      values.fields[field++] = lines[i];
    }
  }
  for (std::size_t r = 0; r < ranges.size(); ++r) values.ranges[r] = ranges[r];
  const qv::Expansion e = qv::expand_formula(lines[0], values);
  check(e.text.size() <= qv::kExpansionLimit);
  check(!e.error || e.text.empty());
  if (!e.error) check_value(qv::calculate_text(e.text));
  const qv::CalculatedValue blank = qv::calculate_blank_value(lines[0], values, '2', length);
  check(blank.text.size() <= length || blank.text == "0");
  return 0;
}
