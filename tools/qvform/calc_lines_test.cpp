// Calculation lines: what they store, every fault they are refused for, and
// the warnings about calculation keys that keep only the low bytes of a
// blank's row and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/qvform/form_text.h"

namespace formtext {
namespace {

using records::make_blank_key;

// Row 1: three number blanks and a calculated one; row 3 a text blank; rows
// 5 and 6 a column of numbers.
const std::string kBlanks =
    "form CALCS\n"
    "blank 1 1 5 \"Quantity\" N Y N E\n"
    "blank 1 10 8 \"Price\" N Y N E\n"
    "blank 1 20 8 \"Discount\" N Y N E\n"
    "blank 1 30 10 \"Amount\" N Y N C\n"
    "blank 3 1 10 \"Note\" L Y N E\n"
    "blank 3 30 10 \"Text result\" L Y N C\n"
    "blank 5 30 10 \"Line 1\" N Y N E\n"
    "blank 6 30 10 \"Line 2\" N Y N E\n"
    "blank 8 30 10 \"Total\" N Y N C\n";
// The form line and nine blank lines come first. A blank added to kBlanks moves this number, and
// also the 11 and the 7 that later tests expect in messages and warnings.
constexpr int kFirstCalcLine = 11;  // the line after the blanks

// Parses text that should have no faults. Each error is recorded as a test failure, but the form
// is returned all the same, so tests check the number of calculations before they index them.
FormDescription parse_ok(const std::string& text, std::vector<TextError>* warnings = nullptr) {
  std::vector<TextError> errors;
  FormDescription d = parse_form_text(text, errors, warnings);
  for (const auto& e : errors) ADD_FAILURE() << e.to_string();
  return d;
}

TEST(CalcLines, StoreTheFormulaAsTheProgramAcceptsItWithItsBlanksAsKeys) {
  // The lines are written against table order, and the formulas hold what must be cleaned away:
  // lower case, spaces, a tab, "$" and ",". "r1 + $1,000" has to become "R1+1000".
  FormDescription d = parse_ok(kBlanks +
                               "calc 8,30 \"r1 + $1,000\"   R1 5,30 6,30 v\n"
                               "calc 1,30 \"(F1 * f2)\t- F3\" precision 3 F1 1,1 F2 1,10 F3 1,20\n");
  ASSERT_EQ(d.calcs.size(), 2u);
  // In table order of the calculated blanks, whatever the order of the lines.
  const records::CalcDef amount = d.calcs[0].record();
  EXPECT_EQ(amount.target(), make_blank_key(1, 30));
  EXPECT_EQ(amount.formula(), "(F1*F2)-F3");
  // The digit as a character, not the number 3.
  EXPECT_EQ(amount.precision(), '3');
  EXPECT_EQ(amount.precision_high(), 0);
  EXPECT_EQ(amount.variable(0), make_blank_key(1, 1));
  EXPECT_EQ(amount.variable(1), make_blank_key(1, 10));
  EXPECT_EQ(amount.variable(2), make_blank_key(1, 20));
  // Variables and ranges the line does not assign keep an empty key.
  EXPECT_TRUE(records::key_empty(amount.variable(3)));
  EXPECT_TRUE(records::key_empty(amount.range(0).first));
  EXPECT_EQ(amount.calc_state(), 1);

  const records::CalcDef total = d.calcs[1].record();
  EXPECT_EQ(total.formula(), "R1+1000");
  EXPECT_EQ(total.precision(), 0) << "no precision given: not set, run as 2";
  EXPECT_EQ(total.range(0).first, make_blank_key(5, 30));
  EXPECT_EQ(total.range(0).last, make_blank_key(6, 30));
  // Written as a small v in the line.
  EXPECT_EQ(total.range(0).direction, 'V');
  EXPECT_TRUE(records::key_empty(total.variable(0)));
}

TEST(CalcLines, AreWrittenBackSoTheyReadTheSame) {
  // The variables are given as F3, F1, F2 and the formula in small letters, so the text written
  // back cannot equal this one. The precision 0 is there because it must not be lost as "none
  // given".
  const std::string text = kBlanks +
                           "calc 1,30 \"f1*f2-f3\" precision 0 F3 1,20 F1 1,1 F2 1,10\n"
                           "calc 8,30 \"R2/2\" R2 5,30 6,30 V\n";
  FormDescription first = parse_ok(text);
  const std::string written = write_form_text(first);
  EXPECT_NE(written.find("calc 1,30 \"F1*F2-F3\" precision 0 F1 1,1 F2 1,10 F3 1,20\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("calc 8,30 \"R2/2\" R2 5,30 6,30 V\n"), std::string::npos) << written;
  FormDescription second = parse_ok(written);
  ASSERT_EQ(second.calcs.size(), first.calcs.size());
  for (std::size_t i = 0; i < first.calcs.size(); ++i) {
    // Compares the whole stored record, so a field the text failed to carry over would show.
    EXPECT_EQ(second.calcs[i].record().bytes, first.calcs[i].record().bytes) << i;
  }
  // Writing must settle after one round: the second output is held against the first, not against
  // the hand-written input.
  EXPECT_EQ(write_form_text(second), written);
}

TEST(CalcLines, AFormWithoutThemWritesNone) {
  EXPECT_EQ(write_form_text(parse_ok("form PLAIN\nblank 1 1 5 \"A\" L Y N E\n")).find("calc"), std::string::npos);
}

// A calc line with one fault, and a piece of the message it should give.
struct BadCalc {
  const char* name;  // the case's name in the test list
  std::string line;  // one calc line after kBlanks
  // Only a part of the message, so the rest of its wording can change without touching the case.
  const char* says;
};

// GoogleTest finds this by the argument's type and prints the name where it would otherwise print
// the raw bytes of the case.
void PrintTo(const BadCalc& c, std::ostream* os) { *os << c.name; }

class CalcLineErrors : public ::testing::TestWithParam<BadCalc> {};

TEST_P(CalcLineErrors, NameTheLineAndTheFault) {
  std::vector<TextError> errors;
  // The calc line is the last one, so its number is the same for each case.
  parse_form_text(kBlanks + GetParam().line + "\n", errors);
  ASSERT_FALSE(errors.empty()) << GetParam().line;
  // Only the first error is compared, as one line may give more: "F11+F1" is stopped at F11, and
  // F1 is then reported as assigned but not used.
  EXPECT_EQ(errors[0].line, kFirstCalcLine) << errors[0].to_string();
  EXPECT_NE(errors[0].what.find(GetParam().says), std::string::npos) << errors[0].to_string();
}

// The cases follow the order of the code: first what reading the words refuses, then the target,
// the formula, the match between formula and assignments, and last the blanks and ranges. The long
// formula has 3 + 78 = 81 characters, one over the limit. Names become part of the test names, so
// they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcLineErrors,
    ::testing::Values(
        BadCalc{"WithoutItsFormula", "calc 1,30", "quoted formula"},
        BadCalc{"AnUnquotedFormula", "calc 1,30 F1 F1 1,1", "quoted formula"},
        BadCalc{"ATargetThatIsNoPlace", "calc 1 \"F1\" F1 1,1", "not a place"},
        BadCalc{"TwoFormulas", "calc 1,30 \"F1\" \"F2\" F1 1,1", "one quoted formula"},
        BadCalc{"AnUnknownWord", "calc 1,30 \"F1\" F1 1,1 decimals 2", "none of precision"},
        BadCalc{"F11", "calc 1,30 \"F1\" F11 1,1", "none of precision"},
        BadCalc{"R5", "calc 1,30 \"F1\" F1 1,1 R5 5,30 6,30 V", "none of precision"},
        BadCalc{"APrecisionOfTwoDigits", "calc 1,30 \"F1\" precision 10 F1 1,1", "one digit"},
        BadCalc{"APrecisionWithoutItsDigit", "calc 1,30 \"F1\" F1 1,1 precision", "takes 1 value"},
        BadCalc{"ThePrecisionTwice", "calc 1,30 \"F1\" precision 1 precision 2 F1 1,1", "twice"},
        BadCalc{"AVariableTwice", "calc 1,30 \"F1\" F1 1,1 F1 1,10", "F1 is assigned twice"},
        BadCalc{"AVariableAtNoPlace", "calc 1,30 \"F1\" F1 x", "not a place"},
        BadCalc{"ARangeWithoutItsDirection", "calc 8,30 \"R1\" R1 5,30 6,30", "takes 3 values"},
        BadCalc{"ARangeOfAnUnknownDirection", "calc 8,30 \"R1\" R1 5,30 6,30 D", "H (same row) or V"},
        BadCalc{"ATargetThatIsNoBlank", "calc 2,30 \"F1\" F1 1,1", "is not a blank of this form"},
        BadCalc{"ATargetThatIsNotCalculated", "calc 1,10 \"F1\" F1 1,1", "not a calculated blank (origin C)"},
        BadCalc{"ATargetThatIsNoNumber", "calc 3,30 \"F1\" F1 1,1", "not a number blank"},
        BadCalc{"AnEmptyFormula", "calc 1,30 \" $ , \"", "empty"},
        BadCalc{"AFormulaOf81Characters", "calc 1,30 \"F1+" + std::string(78, '1') + "\" F1 1,1", "more than 80"},
        BadCalc{"F0InTheFormula", "calc 1,30 \"F0\"", "\"F0\" is none of F1..F10"},
        BadCalc{"F11InTheFormula", "calc 1,30 \"F11+F1\" F1 1,1", "\"F11\" is none of F1..F10"},
        BadCalc{"R5InTheFormula", "calc 1,30 \"R5\"", "\"R5\" is none of R1..R4"},
        BadCalc{"FWithoutItsNumber", "calc 1,30 \"F+1\"", "\"F\" is none of F1..F10"},
        BadCalc{"AFormulaEndingInAnOperator", "calc 1,30 \"F1+\" F1 1,1", "no valid formula"},
        BadCalc{"ADivisionByALiteralZero", "calc 1,30 \"F1/0\" F1 1,1", "no valid formula"},
        BadCalc{"AnotherLetterInTheFormula", "calc 1,30 \"F1*X\" F1 1,1", "no valid formula"},
        BadCalc{"AUnaryMinus", "calc 1,30 \"-F1\" F1 1,1", "no valid formula"},
        BadCalc{"AVariableTheLineDoesNotAssign", "calc 1,30 \"F1*F2\" F1 1,1", "F2, which the line does not assign"},
        BadCalc{"ARangeTheLineDoesNotAssign", "calc 8,30 \"R1+R2\" R1 5,30 6,30 V", "R2, which the line does not assign"},
        BadCalc{"AVariableTheFormulaDoesNotUse", "calc 1,30 \"F1\" F1 1,1 F2 1,10", "F2 is assigned but"},
        BadCalc{"AVariableThatIsNoBlank", "calc 1,30 \"F1\" F1 1,2", "F1 1,2 is not a blank of this form"},
        BadCalc{"AVariableThatIsNoNumber", "calc 1,30 \"F1\" F1 3,1", "F1 3,1 is not a number blank"},
        BadCalc{"AVariableThatIsTheTargetItself", "calc 1,30 \"F1\" F1 1,30", "the calculated blank itself"},
        BadCalc{"ARangeEndThatIsNoBlank", "calc 8,30 \"R1\" R1 5,30 7,30 V", "last blank 7,30 is not a blank"},
        BadCalc{"ARangeEndThatIsNoNumber", "calc 8,30 \"R1\" R1 3,1 5,30 V", "first blank 3,1 is not a number"},
        BadCalc{"ARangeBackwards", "calc 8,30 \"R1\" R1 6,30 5,30 V", "does not come after its first blank"},
        BadCalc{"AHorizontalRangeAcrossRows", "calc 8,30 \"R1\" R1 1,1 5,30 H", "along a row (H)"},
        BadCalc{"AVerticalRangeAcrossColumns", "calc 1,30 \"R1\" R1 1,1 1,20 V", "down a column (V)"},
        BadCalc{"ARangeEndingAtTheTarget", "calc 8,30 \"R1\" R1 5,30 8,30 V", "the calculated blank itself"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcLines, OneCalculationPerBlankAndAtMost100PerForm) {
  std::vector<TextError> errors;
  // Both lines are sound on their own; only the second is refused, and its message points back to
  // the first. The other calculated blanks of kBlanks have no calc line, which is a warning and
  // does not count here.
  parse_form_text(kBlanks + "calc 1,30 \"F1\" F1 1,1\ncalc 1,30 \"F1\" F1 1,10\n", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, kFirstCalcLine + 1);
  EXPECT_NE(errors[0].what.find("has a calculation already, on line 11"), std::string::npos) << errors[0].what;

  std::string text = "form MANY\nblank 1 1 5 \"Source\" N Y N E\n";
  std::string calcs;
  // Rows 2 to 102 give 101 calculated blanks with different keys, so the limit is the one thing
  // wrong with this form.
  for (int row = 2; row <= 102; ++row) {
    text += "blank " + std::to_string(row) + " 1 5 \"Result\" N Y N C\n";
    calcs += "calc " + std::to_string(row) + ",1 \"F1\" F1 1,1\n";
  }
  // The vector still holds the error from above, so finding exactly one here also relies on the
  // parser starting from an empty list.
  parse_form_text(text + calcs, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 104 + 100) << "the 101st calc line";
  EXPECT_NE(errors[0].what.find("at most 100 calculations"), std::string::npos);
}

// Row 300 has the low byte of row 44; rows 256 and 512 the low byte 0.
const std::string kFarRows =
    "form FAR\n"
    "blank 44 5 5 \"Near\" N Y N E\n"
    "blank 44 20 8 \"Near result\" N Y N C\n"
    "blank 256 5 5 \"Row 256\" N Y N E\n"
    "blank 256 20 8 \"Row 256 result\" N Y N C\n"
    "blank 300 5 5 \"Far\" N Y N E\n"
    "blank 300 20 8 \"Far result\" N Y N C\n"
    "blank 301 5 5 \"Other\" N Y N E\n"
    "blank 301 20 8 \"Other result\" N Y N C\n"
    "blank 512 5 5 \"Row 512\" N Y N E\n";
// Again one form line and nine blanks come first. It moves when kFarRows grows.
constexpr int kFarCalcLine = 11;

TEST(CalcKeys, ABlankOnARowWithLowByteZeroIsRefused) {
  // The same fault in the three places a blank can be named: as the target, as a variable and as
  // the end of a range.
  for (const std::string& line : {std::string("calc 256,20 \"F1\" F1 44,5"), std::string("calc 44,20 \"F1\" F1 256,5"),
                                  std::string("calc 44,20 \"R1\" R1 256,5 512,5 V")}) {
    SCOPED_TRACE(line);
    std::vector<TextError> errors;
    parse_form_text(kFarRows + line + "\n", errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].line, kFarCalcLine);
    EXPECT_NE(errors[0].what.find("low byte is 0"), std::string::npos) << errors[0].what;
  }
}

TEST(CalcKeys, TwoCalculatedBlanksWithOneKeyAreRefused) {
  std::vector<TextError> errors;
  // 300 is 256 + 44, so both targets have the key 44,20. Each line is correct alone, and the error
  // falls on the second.
  parse_form_text(kFarRows + "calc 44,20 \"F1\" F1 44,5\ncalc 300,20 \"F1\" F1 301,5\n", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, kFarCalcLine + 1);
  EXPECT_NE(errors[0].what.find("one calculation per key"), std::string::npos) << errors[0].what;
}

TEST(CalcKeys, BlanksSharingAKeyWithABlankACalculationUsesAreWarnedAbout) {
  std::vector<TextError> warnings;
  // Row 301 has the low byte 45, shared with no other row of the form, so the target adds no
  // warning of its own and only the operand 300,5 does.
  FormDescription d = parse_ok(kFarRows + "calc 301,20 \"F1\" F1 300,5\n", &warnings);
  EXPECT_EQ(d.calcs.size(), 1u) << "still built";
  std::vector<std::string> aliases;
  for (const auto& w : warnings) {
    // The list also holds warnings for 44,20, 256,20 and 300,20, which are calculated blanks
    // without a calc line; they are passed over here.
    if (w.what.find("same calculation key") != std::string::npos) {
      EXPECT_EQ(w.line, kFarCalcLine);
      aliases.push_back(w.what);
    }
  }
  // 300,5 shares its key with 44,5 (which the program finds first); 301,20 with nothing.
  ASSERT_EQ(aliases.size(), 1u);
  // The pair is named in table order, so 44,5 comes first although the calc line names 300,5.
  EXPECT_NE(aliases[0].find("44,5 and 300,5"), std::string::npos) << aliases[0];
  EXPECT_NE(aliases[0].find("reads the blank at 44,5"), std::string::npos) << aliases[0];
}

TEST(CalcKeys, ACalculatedBlankWithoutACalcLineIsWarnedAbout) {
  std::vector<TextError> warnings;
  // Two of the three calculated blanks get a line, which leaves 3,30. Being a text blank does not
  // excuse it: the warning looks at the origin alone.
  parse_ok(kBlanks + "calc 1,30 \"F1\" F1 1,1\ncalc 8,30 \"R1\" R1 5,30 6,30 V\n", &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  // The warning points at the blank's own line, the seventh of kBlanks, since there is no calc
  // line to point at.
  EXPECT_EQ(warnings[0].line, 7) << warnings[0].to_string();
  EXPECT_NE(warnings[0].what.find("3,30 has no calc line"), std::string::npos);
}

}  // namespace
}  // namespace formtext
