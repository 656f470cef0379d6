// Reading the words of a calc line; the checks against the blanks come later.
#include <string>

#include "quorvel/calc/evaluator.h"
#include "tools/qvform/calc_lines.h"

namespace formtext {

namespace {

// "F3" -> 3 of at most `count`, "r2" -> 2 ...; 0 when the word is no such name.
std::size_t variable_index(const std::string& word, char letter_, std::size_t count) {
  // The letter may be in either case; a bare "F" is too short to be a name.
  if (word.size() < 2 || upper(word.substr(0, 1))[0] != letter_) return 0;
  const auto n = number(word.substr(1));
  // A sign is refused explicitly, so "F+3" does not pass for F3. The 0 returned sends the caller
  // on to its next kind of word, and F11 thus ends as an unknown word.
  if (!n || word[1] == '+' || word[1] == '-' || *n < 1 || static_cast<std::size_t>(*n) > count) return 0;
  return static_cast<std::size_t>(*n);
}

}  // namespace

// Takes the place and the formula from the first two words, then the options in whatever order
// they come. In the loop i rests on an option's name and moves by 2 or 4, past the name and its
// values. The first fault ends the reading.
std::optional<CalcDescription> read_calc_line(const std::vector<Token>& a, std::string& error) {
  if (a.size() < 2 || a[0].quoted || !a[1].quoted) {
    error = "a calculation needs its blank and its quoted formula: calc ROW,COL \"FORMULA\"";
    return std::nullopt;
  }
  CalcDescription c;
  const auto target = place(a[0].text);
  if (!target) {
    error = "\"" + a[0].text + "\" is not a place ROW,COL";
    return std::nullopt;
  }
  c.target = *target;
  // Raised to upper case first, so "f1 * f2" is kept as "F1*F2" and later code need look for
  // capital letters only.
  c.formula = upper(a[1].text);
  qv::normalise_expression(c.formula);

  bool precision_seen = false;
  for (std::size_t i = 2; i < a.size();) {
    const std::string& word = a[i].text;
    auto args = [&](std::size_t n) {
      // With i at 2, a range needs words 3, 4 and 5, so at least 6 in all; "R1 5,30 6,30" makes 5
      // and is refused.
      const bool enough = i + n < a.size();
      if (!enough) error = "\"" + word + "\" takes " + std::to_string(n) + (n == 1 ? " value" : " values");
      return enough;
    };
    if (a[i].quoted) {
      error = "a calculation has one quoted formula; \"" + word + "\" is another";
      return std::nullopt;
    }
    if (word == "precision") {
      if (!args(1)) return std::nullopt;
      if (precision_seen) {
        error = "\"precision\" is given twice";
        return std::nullopt;
      }
      precision_seen = true;
      const std::string& p = a[i + 1].text;
      if (p.size() != 1 || p[0] < '0' || p[0] > '9') {
        error = "the precision is one digit 0 to 9 (decimals of the result)";
        return std::nullopt;
      }
      // Kept as the character, not its value, which lets a given 0 differ from no precision.
      c.precision = static_cast<uint8_t>(p[0]);
      i += 2;
    } else if (const std::size_t f = variable_index(word, 'F', c.variables.size()); f != 0) {
      if (!args(1)) return std::nullopt;
      auto& v = c.variables[f - 1];
      // Already filled means an earlier word assigned it. This must be tested before the
      // assignment below, which overwrites it.
      if (v) {
        error = "F" + std::to_string(f) + " is assigned twice";
        return std::nullopt;
      }
      v = place(a[i + 1].text);
      if (!v) {
        error = "\"" + a[i + 1].text + "\" is not a place ROW,COL";
        return std::nullopt;
      }
      i += 2;
    } else if (const std::size_t r = variable_index(word, 'R', c.ranges.size()); r != 0) {
      if (!args(3)) return std::nullopt;
      auto& range = c.ranges[r - 1];
      if (range) {
        error = "R" + std::to_string(r) + " is assigned twice";
        return std::nullopt;
      }
      const auto first = place(a[i + 1].text), last = place(a[i + 2].text);
      // Both cases are taken and the capital is kept: "v" is stored as V.
      const auto direction = letter(a[i + 3].text, "HV");
      if (!first || !last) {
        error = "a range is its first and last blank, ROW,COL ROW,COL, then H or V";
        return std::nullopt;
      }
      if (!direction) {
        error = "a range's direction is H (same row) or V (same column)";
        return std::nullopt;
      }
      range = CalcRangePlaces{*first, *last, *direction};
      i += 4;
    } else {
      error = "\"" + word + "\" is none of precision, F1..F10 and R1..R4";
      return std::nullopt;
    }
  }
  return c;
}

}  // namespace formtext
