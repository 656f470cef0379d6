// The check of a typed formula: what it stores and what it refuses.
#include "quorvel/calc/formula_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The stored text is given for refused formulas too, because the check rewrites its argument
// whatever its verdict.
struct FormulaCase {
  const char* name;
  const char* typed;
  bool valid;
  const char* stored;  // the text after the check
};

class FormulaCheck : public ::testing::TestWithParam<FormulaCase> {};

// The check works in place, so the typed text is first copied into a string of its own. For " $F1
// * 2,000 " the call must return true and leave "F1*2000" in it.
TEST_P(FormulaCheck, AcceptsOnlyWellFormedFormulas) {
  std::string f = GetParam().typed;
  EXPECT_EQ(qv::check_formula(f), GetParam().valid);
  EXPECT_EQ(f, GetParam().stored);
}

// A zero divisor is expected to fail only when typed: "F1/0" is refused while "1/F2" passes. Keep
// both rows when changing how variables are read as 0.
const FormulaCase kFormulaCases[] = {
    {"LowerCaseIsStoredInCapitals", "f1+r2", true, "F1+R2"},
    {"BlanksDollarsAndCommasGo", " $F1 * 2,000 ", true, "F1*2000"},
    {"TenthFieldAndFourthRange", "(F10-R4)/F1", true, "(F10-R4)/F1"},
    {"PowerAfterAVariable", "F1**2", true, "F1**2"},
    {"DivisionByAVariable", "1/F2", true, "1/F2"},
    {"NumberOnly", "12.5", true, "12.5"},
    {"FieldElevenRefused", "F11", false, "F11"},
    {"RangeFiveRefused", "R5", false, "R5"},
    {"FieldZeroRefused", "F0", false, "F0"},
    {"LetterWithoutNumberRefused", "F", false, "F"},
    {"TrailingOperatorRefused", "F1+", false, "F1+"},
    {"DigitBeforeVariableRefused", "2F1", false, "2F1"},
    {"TwoVariablesWithoutOperatorRefused", "F1F2", false, "F1F2"},
    {"LeadingZeroRefused", "F01", false, "F01"},
    {"DecimalVariableNumberRefused", "F1.5", false, "F1.5"},
    {"ParenthesisAfterVariableRefused", "F1(2)", false, "F1(2)"},
    {"OtherLetterRefused", "X1+F1", false, "X1+F1"},
    {"DivisionByLiteralZeroRefused", "F1/0", false, "F1/0"},
    {"EmptyFormulaRefused", "", false, ""},
};

// The case name becomes part of the test name, so it must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Typed, FormulaCheck, ::testing::ValuesIn(kFormulaCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
