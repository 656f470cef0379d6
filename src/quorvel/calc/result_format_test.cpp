/*
 * Checks the two result formatters against tables of values, lengths and expected texts, including
 * the flag for a result that does not fit. Each formatter has its own fixture and table, and both
 * tables share one case type. A last test joins evaluation and formatting for a desk calculation.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <string>
#include <string_view>

#include "quorvel/calc/calc.h"

namespace qv {
namespace {

// Shared by both tables. The desk formatter takes no precision, so that field is 0 in its rows and
// is not read.
struct FormatCase {
  const char* name;
  double value;
  char precision;
  std::size_t length;
  std::string text;
  bool did_not_fit;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The rows cover both ways of printing. Precision '9' in 4 characters takes the filled form, "13
// ", while '9' in 12 keeps nine decimals. The largest double has 309 digits before its point, so
// it overflows with length 40 through the decimals and with length 9 through the filled form.
const FormatCase kCalculatedCases[] = {
    {"TwoDecimals", 3.14159, '2', 8, "3.14", false},
    {"PrecisionAtLeastTheLengthRoundsAndFills", 12.7, '9', 4, "13  ", false},
    {"TooLongIsZero", 123456, '2', 4, "0", true},
    {"Precision0", 3.14159265, '0', 12, "3", false},
    {"Precision1", 3.14159265, '1', 12, "3.1", false},
    {"Precision2", 3.14159265, '2', 12, "3.14", false},
    {"Precision3", 3.14159265, '3', 12, "3.142", false},
    {"Precision4", 3.14159265, '4', 12, "3.1416", false},
    {"Precision5", 3.14159265, '5', 12, "3.14159", false},
    {"Precision6", 3.14159265, '6', 12, "3.141593", false},
    {"Precision7", 3.14159265, '7', 12, "3.1415927", false},
    {"Precision8", 3.14159265, '8', 12, "3.14159265", false},
    {"Precision9", 3.14159265, '9', 12, "3.141592650", false},
    {"UnsetPrecisionIsTwo", 3.14159, '\0', 8, "3.14", false},
    {"BadPrecisionIsTwo", 3.14159, 'x', 8, "3.14", false},
    {"NegativeValue", -2.5, '1', 8, "-2.5", false},
    {"MinusZeroIsZero", -0.0, '2', 8, "0.00", false},
    {"ExactlyTheLength", 1234.5, '1', 6, "1234.5", false},
    {"LargestDoubleDoesNotFit", DBL_MAX, '9', 40, "0", true},
    {"LargestDoubleFilledDoesNotFit", DBL_MAX, '9', 9, "0", true},
};

// Six decimals are tried first, then fewer: 0 prints as "0.000000", 8 characters, and in 6 it
// keeps four decimals. 12345 in 4 characters fails on its whole part, whereas 999.6 in 3 fails
// only after rounding to 1000.
const FormatCase kDeskCases[] = {
    {"DeskShortensToFourDecimals", 10.0 / 3, 0, 6, "3.3333", false},
    {"DeskZeroShortened", 0, 0, 6, "0.0000", false},
    {"DeskFitsWithSixDecimals", 2.5, 0, 10, "2.500000", false},
    {"DeskWholePartFillsTheBlank", 1234, 0, 4, "1234", false},
    {"DeskWholePartTooLong", 12345, 0, 4, "0", true},
    {"DeskRoundingMakesItTooLong", 999.6, 0, 3, "0", true},
    {"DeskLargestDouble", DBL_MAX, 0, 20, "0", true},
    {"DeskMinusZero", -0.0, 0, 4, "0.00", false},
};

// Separate fixture classes let each table run against its own formatter although the parameter
// type is the same.
class CalculatedFormat : public testing::TestWithParam<FormatCase> {};
class DeskFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(CalculatedFormat, TextAndFit) {
  const FormatCase& c = GetParam();
  const FormattedResult r = format_calculated_result(c.value, c.precision, c.length);
  EXPECT_EQ(r.text, c.text);
  EXPECT_EQ(r.did_not_fit, c.did_not_fit);
}

TEST_P(DeskFormat, TextAndFit) {
  const FormatCase& c = GetParam();
  const FormattedResult r = format_desk_result(c.value, c.length);
  EXPECT_EQ(r.text, c.text);
  EXPECT_EQ(r.did_not_fit, c.did_not_fit);
}

// The case names go into the test names, so they must be unique within their table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Results, CalculatedFormat, testing::ValuesIn(kCalculatedCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Results, DeskFormat, testing::ValuesIn(kDeskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The desk calculator's line, evaluated and formatted as it stores it.
TEST(DeskFormat, SumInAFourCharacterBlankKeepsItsWholePart) {
  // The leading "=" is cut off, and only "1000+234" is evaluated.
  const CalcResult r = calculate_text(std::string_view("=1000+234").substr(1));
  ASSERT_FALSE(r.error);
  // "1234.000000" has its point at 4, equal to the length, so no decimals are printed and the
  // point goes too.
  EXPECT_EQ(format_desk_result(r.value, 4).text, "1234");
}

}  // namespace
}  // namespace qv
