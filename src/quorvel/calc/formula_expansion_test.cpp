/*
 * Checks expand_formula through a table of formulas and values, then at the edge of its length
 * limit. The later tests run calculate_blank_value, which takes the same FormulaValues through
 * expansion, evaluation and formatting, and look at the outcome: text stored, blank emptied or
 * blank left unchanged. FormulaValues holds views, so the strings behind them have to stay alive
 * during each call.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "quorvel/calc/calc.h"

namespace qv {
namespace {

using Outcome = CalculatedValue::Outcome;

// One formula with the values it reads. An error is written as an empty expansion, which works
// because no successful case here expands to nothing.
struct ExpansionCase {
  const char* name;
  std::string formula;
  std::vector<std::string> fields;  // F1, F2, ... in order
  std::vector<std::string> range;   // R1's blanks in walk order; empty: R1 unassigned
  std::string expansion;            // empty: an error
  bool has_content;
};

// GoogleTest finds this overload by argument type and shows the case's name in place of a dump of
// its bytes.
void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }

// The views refer to the strings inside `c`, so the result may be used only while `c` exists.
// Variables beyond the listed fields stay nullopt, which is how the unassigned cases arise.
FormulaValues values_of(const ExpansionCase& c) {
  FormulaValues v;
  for (std::size_t i = 0; i < c.fields.size(); ++i) v.fields[i] = c.fields[i];
  if (!c.range.empty()) v.ranges[0] = std::vector<std::string_view>(c.range.begin(), c.range.end());
  return v;
}

// Built by count, since a literal converted to a string would end at its first NUL. It stands
// before the table because objects in one source file are initialised in order and the table
// copies it.
const std::string kNul(3, '\0');

// In the error rows one bad piece spoils the whole: "1", "(2)", "3" in R1 gives no text at all,
// although the first value was good.
const ExpansionCase kExpansionCases[] = {
    {"NegativeValueEntersAsZeroMinus", "F1*2", {"-12"}, {}, "(0-12)*2", true},
    {"BlankOfSpacesIsZero", "F1+1", {"    "}, {}, "0+1", false},
    {"EmptyBlankIsZero", "F1+1", {""}, {}, "0+1", false},
    {"BlankOfNulsIsZero", "F1+1", {kNul}, {}, "0+1", false},
    {"RangeIsTheSumOfItsBlanks", "R1", {}, {"1", "2", "3"}, "(1+2+3)", true},
    {"RangeOfOneBlank", "R1*2", {}, {"4"}, "(4)*2", true},
    {"TenVariables", "F1+F2+F3+F4+F5+F6+F7+F8+F9+F10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {},
     "1+2+3+4+5+6+7+8+9+10", true},
    {"LeadingZerosInTheVariableNumber", "F01+F002", {"3", "4"}, {}, "3+4", true},
    {"PointEndsTheVariableNumber", "F1.5", {"3"}, {}, "3", true},
    {"CommasDollarsAndSpacesRemovedFromValues", "F1", {" $1,234.50 "}, {}, "1234.50", true},
    {"OtherCharactersCopied", "(F1+2.5)/3", {"1"}, {}, "(1+2.5)/3", true},
    {"ValueThatIsAnExpression", "F1", {"5-3"}, {}, "", true},
    {"ValueWithALetter", "F1", {"12a"}, {}, "", true},
    {"ValueWithTwoPoints", "F1", {"1.2.3"}, {}, "", true},
    {"ValueOfAMinusAlone", "F1", {"-"}, {}, "", true},
    {"BadValueInARange", "R1", {}, {"1", "(2)", "3"}, "", true},
    {"UnassignedVariable", "F1+F2", {"1"}, {}, "", true},
    {"VariableNumberZero", "F0", {"1"}, {}, "", false},
    {"VariableNumberEleven", "F11", {"1"}, {}, "", false},
    {"LetterWithoutNumber", "F+1", {"1"}, {}, "", false},
    {"UnassignedRange", "R1", {}, {}, "", false},
    {"RangeNumberFive", "R5", {}, {"1"}, "", false},
};

class FormulaExpansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(FormulaExpansion, TextContentAndError) {
  const ExpansionCase& c = GetParam();
  const Expansion e = expand_formula(c.formula, values_of(c));
  EXPECT_EQ(e.error, c.expansion.empty());
  EXPECT_EQ(e.text, c.expansion);
  // The content flag is compared only after a successful expansion, so its column has no effect in
  // the error rows.
  if (!e.error) {
    EXPECT_EQ(e.has_content, c.has_content);
  }
}

INSTANTIATE_TEST_SUITE_P(Formulas, FormulaExpansion, testing::ValuesIn(kExpansionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormulaExpansion, UpToTheBufferIsKeptOneMoreFailsTheWhole) {
  // The value takes 4997 characters, so "+1" brings the text to exactly 4999 and "+11" to 5000,
  // one too many.
  const std::string value(kExpansionLimit - 2, '9');
  FormulaValues v;
  v.fields[0] = value;
  EXPECT_EQ(expand_formula("F1+1", v).text.size(), kExpansionLimit);
  const Expansion past = expand_formula("F1+11", v);
  EXPECT_TRUE(past.error);
  EXPECT_TRUE(past.text.empty());
}

TEST(FormulaExpansion, RangeThatPassesTheBufferFailsTheWhole) {
  // The full sum would need 5000 digits, 999 plus signs and 2 parentheses, 6001 characters, so the
  // limit is passed in the middle of the range.
  const std::vector<std::string_view> blanks(1000, "12345");  // 6 characters each with its "+"
  FormulaValues v;
  v.ranges[0] = blanks;
  const Expansion e = expand_formula("R1", v);
  EXPECT_TRUE(e.error);
  // An expansion error must reach the caller as a blank that keeps its old text, not as a zero.
  EXPECT_TRUE(calculate_blank_value("R1", v, '2', 10).outcome == Outcome::kUnchanged);
}

// One calculated blank from its formula: expansion, evaluation, formatting.
TEST(CalculatedBlank, RangeOfThreeBlanksGivesTheirSum) {
  FormulaValues v;
  const std::vector<std::string_view> blanks = {"1", "2", "3"};
  v.ranges[0] = blanks;
  const CalculatedValue r = calculate_blank_value("R1", v, '0', 8);
  EXPECT_TRUE(r.outcome == Outcome::kText);
  EXPECT_EQ(r.text, "6");
}

// A zero result empties the blank only when no variable had content. "F1*3" becomes "0*3" and
// gives kEmpty, while "F1+5" becomes "0+5" and its nonzero result is stored although F1 is empty.
TEST(CalculatedBlank, EmptyVariablesAndAZeroResultLeaveTheBlankEmpty) {
  FormulaValues v;
  v.fields[0] = "";
  EXPECT_TRUE(calculate_blank_value("F1*3", v, '2', 8).outcome == Outcome::kEmpty);
  const CalculatedValue five = calculate_blank_value("F1+5", v, '2', 8);
  EXPECT_TRUE(five.outcome == Outcome::kText);
  EXPECT_EQ(five.text, "5.00");
}

// The counterpart of the empty case: "4-4" is also zero, but F1 had content, so the zero is
// written with its one decimal.
TEST(CalculatedBlank, AZeroFromContentIsStored) {
  FormulaValues v;
  v.fields[0] = "4";
  const CalculatedValue r = calculate_blank_value("F1-4", v, '1', 8);
  EXPECT_TRUE(r.outcome == Outcome::kText);
  EXPECT_EQ(r.text, "0.0");
}

// Spliced in as text, the value would give "5-3*2", which is -1; the expansion refuses it and the
// blank stays as it is.
TEST(CalculatedBlank, VariableHoldingAnExpressionKeepsTheBlank) {
  FormulaValues v;
  v.fields[0] = "5-3";
  EXPECT_TRUE(calculate_blank_value("F1*2", v, '2', 8).outcome == Outcome::kUnchanged);
}

// The value "0" is a good number, so expansion succeeds with "5/0" and it is the evaluation that
// fails.
TEST(CalculatedBlank, FailedEvaluationKeepsTheBlank) {
  FormulaValues v;
  v.fields[0] = "0";
  EXPECT_TRUE(calculate_blank_value("5/F1", v, '2', 8).outcome == Outcome::kUnchanged);
}

// With two decimals the result is "123456.00", 9 characters for a blank of 4. The outcome is still
// kText, so a caller learns of the overflow only from did_not_fit.
TEST(CalculatedBlank, ResultThatDoesNotFitIsZeroAndSaysSo) {
  FormulaValues v;
  v.fields[0] = "123456";
  const CalculatedValue r = calculate_blank_value("F1", v, '2', 4);
  EXPECT_TRUE(r.outcome == Outcome::kText);
  EXPECT_EQ(r.text, "0");
  EXPECT_TRUE(r.did_not_fit);
}

}  // namespace
}  // namespace qv
