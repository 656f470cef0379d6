/*
 * Checks the arithmetic evaluator mainly through calculate_text, which normalises a copy of its
 * text and then evaluates it. A table of expressions drives one parameterised test, which compares
 * value and error flag separately because a failed expression can still return a nonzero value.
 * Two further tests call normalise_expression and evaluate_expression directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "quorvel/calc/calc.h"

namespace qv {
namespace {

struct EvalCase {
  const char* name;
  std::string text;
  double value;  // the value returned, also when the text is an error
  bool error;
};

// Ten to the power count - 1, written out: digits(3) is "100". The count must be at least 1.
std::string digits(int count) { return "1" + std::string(count - 1, '0'); }

std::string nested(int depth) { return std::string(depth, '(') + "7" + std::string(depth, ')'); }

// Error rows pin the partial value too: "2*-3" splits at the minus, the left part "2*" fails as 0,
// and 0 - 3 gives -3. "2**3**2" splits at its first star, so the right part starts with "*" and
// fails. In SumOverflow each product is a finite 9e307 and only their sum passes the range of a
// double. The last row has 5000 characters, one above kMaxExpressionLength.
const EvalCase kEvalCases[] = {
    {"ProductBeforeSum", "1+2*3", 7, false},
    {"ParenthesesFirst", "(1+2)*3", 9, false},
    {"DivisionGivesAFraction", "10/4", 2.5, false},
    {"Power", "2**10", 1024, false},
    {"SpacesCommasAndDollarsRemoved", "1,234.50 + $5", 1239.5, false},
    {"TabsRemoved", "1\t+\t2", 3, false},
    {"MinusAssociatesLeft", "8-3-2", 3, false},
    {"DivisionAssociatesLeft", "8/4/2", 1, false},
    {"PowerBindsTighterOnTheRight", "2*3**2", 18, false},
    {"PowerBindsTighterOnTheLeft", "2**3*2", 16, false},
    {"ParenthesisedPowerOfPower", "(2**3)**2", 64, false},
    {"NegativeWrittenAsZeroMinus", "(0-5)", -5, false},
    {"NestedGroups", "((2+3)*(4-1))/5", 3, false},
    {"SecondPointEndsTheNumber", "1.2.3", 1.2, false},
    {"PointAloneIsZero", ".", 0, false},
    {"LeadingPoint", ".5+1", 1.5, false},
    {"MinusZeroIsZero", "(0-1)*0", 0, false},
    {"DeepNestingWithinTheLimit", nested(2000), 7, false},
    {"EmptyText", "", 0, true},
    {"TrailingMinus", "5-", 0, true},
    {"UnaryMinus", "-5", -5, true},
    {"LeadingStar", "*3", 0, true},
    {"DivisionByZero", "3/0", 0, true},
    {"DivisionByZeroGroup", "3/(2-2)", 0, true},
    {"UnclosedGroup", "(3", 0, true},
    {"UnopenedGroup", "3)", 0, true},
    {"ImplicitProduct", "2(3)", 0, true},
    {"TwoPowersOnOneLevel", "2**3**2", 0, true},
    {"MinusAfterStar", "2*-3", -3, true},
    {"MinusAfterPower", "2**-1", -1, true},
    {"FailingPartTakenAsZero", "5+(3", 5, true},
    {"TextAfterGroup", "(2)3", 0, true},
    {"GroupAfterGroupWithoutOperator", "(2)(3)", 0, true},
    {"ExtraClosingParenthesis", "(3))", 0, true},
    {"ExtraOpeningParenthesis", "((3)", 0, true},
    {"Letter", "2+a", 2, true},
    {"TripleStar", "2***3", 0, true},
    {"ProductOfTwo200DigitNumbers", digits(200) + "*" + digits(200), 0, true},
    {"A400DigitNumber", digits(400), 0, true},
    {"NegativeBaseFractionalPower", "(0-8)**0.5", 0, true},
    {"PowerOverflow", "10**400", 0, true},
    {"InfinityFromZeroToANegativePower", "0**(0-1)", 0, true},
    {"SumOverflow", digits(308) + "*9+" + digits(308) + "*9", 0, true},
    {"TinyNumberIsZero", "0." + std::string(400, '0') + "1", 0, false},
    {"LongerThanTheExpansionBuffer", std::string(2500, '1') + "+" + std::string(2499, '1'), 0, true},
};

// Without this, googletest would print the row as raw bytes on a failure.
void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

class Evaluator : public testing::TestWithParam<EvalCase> {};

TEST_P(Evaluator, ValueAndError) {
  const EvalCase& c = GetParam();
  const CalcResult r = calculate_text(c.text);
  EXPECT_EQ(r.error, c.error);
  EXPECT_DOUBLE_EQ(r.value, c.value);
  // EXPECT_DOUBLE_EQ takes -0 and 0 as equal, so the sign of a zero needs its own check.
  EXPECT_FALSE(std::signbit(r.value) && r.value == 0) << "-0";
  EXPECT_TRUE(std::isfinite(r.value));
}

// Row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Examples, Evaluator, testing::ValuesIn(kEvalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Evaluator, NormaliseKeepsTheOrderOfWhatRemains) {
  std::string text = " $1,2\t3 + 4 ";
  normalise_expression(text);
  EXPECT_EQ(text, "123+4");
}

TEST(Evaluator, LeavesItsTextAlone) {
  const std::string text = "1+2*3";
  std::string copy = text;
  evaluate_expression(copy);
  EXPECT_EQ(copy, text);
}

}  // namespace
}  // namespace qv
